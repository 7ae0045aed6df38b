/*
 * Builds correction files from an error report. parseReport reads the report's header line and its
 * list of missing lines. make then finds the original file, checks its size against the report,
 * and passes each missing line, cut from the original and padded, to CorrectionWriter.
 * CorrectionWriter cuts the output into files of about sizeLimit bytes, each with the same two
 * header lines and its own closing CRC and stop line. The files are written as NAME.cor, NAME.c01
 * ... through QSaveFile in the working folder, and each failure ends the run with its exit code.
 */
#include "sevenplus/SevenPlusCorrectionMaker.h"

#include "sevenplus/SevenPlusDecoder.h"
#include "sevenplus/SevenPlusEncoder.h"
#include "sevenplus/SevenPlusFileName.h"
#include "sevenplus/SevenPlusLine.h"
#include "sevenplus/SevenPlusPartReader.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace krx {

namespace {

namespace exitcode = sevenplusexit;
using sevenplusline::bytesPerLine;

// Only this first part of a report is read and parsed.
constexpr qint64 maxReportBytes = 1024 * 1024;
const QByteArray crlf = QByteArrayLiteral("\r\n");

// part is the 1-based part number from the report; line counts from 0 within that part.
struct MissingLine {
    int part = 0;
    int line = 0;
};

// blockLines is the number of lines per part, read in hex; size is the original's length in bytes.
struct ErrorReport {
    QByteArray name83;
    QByteArray longName;
    int blockLines = 0;
    qint64 size = 0;
    QList<MissingLine> missing;
};

// Line 2 ("7PLUS error report: NAME83 BLK [/long name/] SIZE") and the part / line tokens.
std::optional<ErrorReport> parseReport(const QByteArray &bytes) {
    const QList<QByteArrayView> lines = partTextLines(bytes);
    qsizetype index = firstLineStartingWith(lines, "7PLUS error report:");
    if (index == lines.size())
        return std::nullopt;
    // A report without a CRC line is accepted; only one whose CRC line is present and wrong is
    // refused.
    const ReportCheck check = checkReportCrc(lines, "00");
    if (check.crcLineFound && !check.crcMatches)
        return std::nullopt;
    ErrorReport report;
    // sliced(19) drops the 19 characters of "7PLUS error report:".
    QByteArray head = lines[index].sliced(19).toByteArray().trimmed();
    // The long name between slashes is cut out so that exactly three fields remain: "TST.ZIP 1F
    // /my file.zip/ 4711" gives the long name "my file.zip", 31 lines per part and 4711 bytes. An
    // unclosed slash refuses the report.
    if (const qsizetype open = head.indexOf('/'); open >= 0) {
        const qsizetype close = head.indexOf('/', open + 1);
        if (close < 0)
            return std::nullopt;
        report.longName = head.mid(open + 1, close - open - 1);
        head = head.left(open) + head.mid(close + 1);
    }
    const QList<QByteArray> fields = head.simplified().split(' ');
    bool blockOk = false;
    bool sizeOk = false;
    if (fields.size() != 3)
        return std::nullopt;
    report.name83 = fields[0].toUpper();
    report.blockLines = fields[1].toInt(&blockOk, 16);
    report.size = fields[2].toLongLong(&sizeOk);
    // Lines per part must lie in 1..512 (hex 1..200) and the size must be at least 1.
    if (!blockOk || !sizeOk || report.blockLines < 1 || report.blockLines > 512 || report.size < 1)
        return std::nullopt;
    int part = -1;
    for (++index; index < lines.size(); ++index) {
        for (const QByteArray &token : lines[index].toByteArray().simplified().split(' ')) {
            if (token.isEmpty())
                continue;
            if (token.startsWith('[') || (part < 0 && token == "00"))
                return report;
            bool ok = false;
            const int number = token.toInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            if (part < 0)
                part = number;
            else if (number == 0xFFF)
                part = -1;
            else
                report.missing.append({part, number});
        }
    }
    // A report that ends without "00" or a bracket keeps the lines read so far.
    return report;
}

// Collects correction files of at most about sizeLimit bytes each.
class CorrectionWriter {
public:
    // head_ holds the two header lines that open every file.
    CorrectionWriter(QList<QByteArray> head, int sizeLimit)
        : head_(std::move(head)), sizeLimit_(sizeLimit) {}

    void add(int part, int line, const QByteArray &block) {
        // The limit is checked before a line is added, so a file may pass sizeLimit by one line
        // with its markers plus the closing lines. Clearing markedPart_ makes the next file repeat
        // its part marker.
        if (!current_.isEmpty() && bytes() > sizeLimit_) {
            close();
            markedPart_ = 0;
        }
        if (current_.isEmpty())
            current_ = head_;
        // A part marker is written only when the part changes, so a part's lines that follow one
        // another share one marker.
        if (part != markedPart_) {
            // The first marker of a set comes in small hex letters, as the DOS coder writes it.
            const QByteArray hex = QByteArray::number(part, 16).rightJustified(2, '0');
            // Only the first marker of the first file is written in small letters.
            current_.append(" P" + (files_.isEmpty() && firstMarker_ ? hex : hex.toUpper()) + ':');
            firstMarker_ = false;
            markedPart_ = part;
        }
        current_.append(" L" + QByteArray::number(line, 16).toUpper().rightJustified(3, '0') + ':');
        current_.append(sevenplusline::codeLine(block, line));
    }

    QList<QByteArray> finish() {
        if (!current_.isEmpty())
            close();
        return files_;
    }

private:
    qint64 bytes() const {
        qint64 total = 0;
        for (const QByteArray &line : current_)
            total += line.size() + crlf.size();
        return total;
    }

    // The closing " P00:" is counted in the CRC; the CRC line itself and the " go_text." line are
    // left out, and the CRC is written as four upper-case hex digits.
    void close() {
        current_.append(" P00:");
        QList<QByteArrayView> checked(current_.begin() + 1, current_.end());
        current_.append(
            "CRC " + QByteArray::number(reportCrc(checked), 16).toUpper().rightJustified(4, '0'));
        current_.append(" stop_text.");
        // Every line, the last included, ends in CR LF.
        files_.append(current_.join(crlf) + crlf);
        current_.clear();
    }

    QList<QByteArray> head_;
    int sizeLimit_;
    QList<QByteArray> current_;
    QList<QByteArray> files_;
    int markedPart_ = 0;
    bool firstMarker_ = true;
};

} // namespace

SevenPlusCorrectionMaker::SevenPlusCorrectionMaker(QString workFolder)
    : workFolder_(std::move(workFolder)) {}

MakeCorrectionResult SevenPlusCorrectionMaker::make(const QString &reportName,
                                                    const QString &original, int sizeLimit) const {
    MakeCorrectionResult result;
    const QDir folder(workFolder_);
    QFile reportFile(folder.filePath(reportName));
    // A report that cannot be opened counts as not found, like a missing original.
    if (!reportFile.open(QIODevice::ReadOnly)) {
        result.exitCode = exitcode::fileNotFound;
        return result;
    }
    const std::optional<ErrorReport> report = parseReport(reportFile.read(maxReportBytes));
    if (!report) {
        result.exitCode = exitcode::badReport;
        return result;
    }
    // With no original, or a folder given, the original is looked for there by name; otherwise the
    // argument itself is the file, relative to the working folder.
    QFileInfo source(folder, original);
    if (original.isEmpty() || source.isDir()) {
        const QString searched = original.isEmpty() ? workFolder_ : source.absoluteFilePath();
        const QByteArray wanted =
            report->longName.isEmpty() ? report->name83.toLower() : report->longName;
        const QString found = existingFileName(searched, QString::fromUtf8(wanted));
        // ".." is refused so that a name from the report never leads to the parent folder.
        if (found.isEmpty() || found == QLatin1String("..")) {
            result.exitCode = exitcode::fileNotFound;
            return result;
        }
        source = QFileInfo(QDir(searched), found);
    }
    QFile input(source.absoluteFilePath());
    if (!source.isFile() || !input.open(QIODevice::ReadOnly)) {
        result.exitCode = exitcode::fileNotFound;
        return result;
    }
    // The size must match the report exactly before anything is read.
    if (input.size() != report->size) {
        result.exitCode = exitcode::sizeMismatch;
        return result;
    }
    const QByteArray data = input.readAll();

    // The part before the first dot, so "TST.ZIP" gives "TST.COR" on the go line.
    const QByteArray stem83 = report->name83.left(
        report->name83.indexOf('.') < 0 ? report->name83.size() : report->name83.indexOf('.'));
    // The size is decimal and the lines per part three hex digits: 31 gives "01F".
    QByteArray title = "7PLUS correction: " + report->name83 + ' ' +
                       QByteArray::number(report->size) + ' ' +
                       QByteArray::number(report->blockLines, 16).toUpper().rightJustified(3, '0');
    // The DOS timestamp is added only when non-zero; the decoder compares it with the series' own.
    if (const quint32 stamp = dosTime(source.lastModified()); stamp != 0)
        title += " [" + QByteArray::number(stamp, 16).toUpper() + ']';
    CorrectionWriter writer({" go_text. " + stem83 + ".COR", title}, sizeLimit);
    // The file's line count, rounded up so a short last line counts.
    const qint64 lines = (report->size + bytesPerLine - 1) / bytesPerLine;
    for (const MissingLine &missing : report->missing) {
        const qint64 absolute = qint64(missing.part - 1) * report->blockLines + missing.line;
        if (missing.part < 1 || missing.line >= report->blockLines || absolute >= lines)
            continue; // not a line of this file
        QByteArray block = data.mid(absolute * bytesPerLine, bytesPerLine);
        // The short last line is padded with zero bytes to a full line.
        block.append(bytesPerLine - block.size(), '\0');
        writer.add(missing.part, missing.line, block);
    }
    const QList<QByteArray> files = writer.finish();
    const qsizetype dot = reportName.lastIndexOf(QLatin1Char('.'));
    // The files take the report's own stem with its folder dropped, so "sub/tst.err" writes
    // tst.cor in the working folder.
    const QString stem = QFileInfo(dot < 0 ? reportName : reportName.left(dot)).fileName();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name =
            stem + (i == 0 ? QStringLiteral(".cor")
                           : QStringLiteral(".c%1").arg(i, 2, 16, QLatin1Char('0')));
        // QSaveFile makes each file appear whole or not at all; files committed before a failure
        // stay.
        QSaveFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(files[i]) != files[i].size() ||
            !file.commit()) {
            result.exitCode = exitcode::writeError;
            return result;
        }
        result.writtenFiles.append(name);
    }
    return result;
}

} // namespace krx
