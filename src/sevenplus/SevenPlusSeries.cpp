/*
 * Reassembles one series: a buffer of the file's bytes and one missing flag per 62-byte line,
 * filled line by line through fill. indexBytes and fromIndex store and restore that state as an
 * index kept beside the data bytes. errorReport lists the missing lines as a text report closed by
 * a CRC line that reportCrc computes and checkReportCrc verifies on a received report.
 */
#include "sevenplus/SevenPlusSeries.h"

#include "sevenplus/SevenPlusEncoder.h"
#include "sevenplus/SevenPlusLine.h"
#include "sevenplus/SevenPlusPartReader.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace krx {

namespace {

using sevenplusline::bytesPerLine;

const QByteArray indexMagic = QByteArrayLiteral("7PLUS-index\n");
constexpr quint32 rangesEnd = 0xFFFFFFFFu;
constexpr int numbersPerReportLine = 18;
constexpr int reportPiece = 80;
constexpr int maxNameLength = 255;
const QByteArray crlf = QByteArrayLiteral("\r\n");

// Zero-padded but never cut: hex(10, 3) is "00A" and hex(0x1234, 3) stays "1234".
QByteArray hex(qint64 value, int width) {
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

// Reads one LF-terminated name of the index; empty stays empty, nullopt when malformed.
std::optional<QByteArray> indexName(const QByteArray &index, qsizetype &position) {
    // A name without LF or longer than 255 bytes is rejected; position moves past the LF only on
    // success.
    const qsizetype end = index.indexOf('\n', position);
    if (end < 0 || end - position > maxNameLength)
        return std::nullopt;
    QByteArray name = index.mid(position, end - position);
    position = end + 1;
    return name;
}

} // namespace

// Data starts zero-filled and every line missing; 1000 bytes give ceil(1000 / 62) = 17 flags.
SevenPlusSeries::SevenPlusSeries(QByteArray name83, QByteArray longName, qint64 size,
                                 int blockLines)
    : name83_(std::move(name83)), longName_(std::move(longName)), blockLines_(blockLines),
      data_(size, '\0'), missing_(std::size_t((size + bytesPerLine - 1) / bytesPerLine), true) {}

int SevenPlusSeries::parts() const {
    // Rounds up, so 17 lines in blocks of 10 make 2 parts; blockLines must not be 0.
    return int((lineCount() + blockLines_ - 1) / blockLines_);
}

int SevenPlusSeries::missingCount() const {
    return int(std::count(missing_.begin(), missing_.end(), true));
}

void SevenPlusSeries::fill(qint64 line, const QByteArray &bytes) {
    const qint64 offset = line * bytesPerLine;
    const qint64 length = std::min<qint64>(bytesPerLine, data_.size() - offset);
    std::copy_n(bytes.constData(), length, data_.data() + offset);
    missing_[std::size_t(line)] = false;
}

QByteArray SevenPlusSeries::indexBytes() const {
    // Layout: magic, lower-case 8.3 name and long name each ending in LF, then little-endian
    // timestamp, blockLines in 16 bits and the missing count, each run of missing lines as a
    // half-open pair, then 0xFFFFFFFF and the size in 32 bits.
    QByteArray index = indexMagic + name83_.toLower() + '\n' + longName_ + '\n';
    QDataStream out(&index, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << timestamp_ << quint16(blockLines_) << quint32(missingCount());
    for (qint64 line = 0; line < lineCount();) {
        if (!isMissing(line)) {
            ++line;
            continue;
        }
        const qint64 first = line;
        while (line < lineCount() && isMissing(line))
            ++line;
        out << quint32(first) << quint32(line);
    }
    out << rangesEnd << quint32(size());
    return index;
}

std::optional<SevenPlusSeries> SevenPlusSeries::fromIndex(const QByteArray &index,
                                                          const QByteArray &metafile) {
    if (!index.startsWith(indexMagic))
        return std::nullopt;
    qsizetype position = indexMagic.size();
    const std::optional<QByteArray> name83 = indexName(index, position);
    const std::optional<QByteArray> longName = indexName(index, position);
    if (!name83 || !longName || name83->isEmpty())
        return std::nullopt;
    QDataStream in(index.mid(position));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 timestamp = 0;
    quint16 blockLines = 0;
    quint32 missingCount = 0;
    in >> timestamp >> blockLines >> missingCount;
    // blockLines of 0 would divide by zero in parts(); an empty metafile is rejected as well.
    if (in.status() != QDataStream::Ok || blockLines == 0 || metafile.isEmpty())
        return std::nullopt;
    // The metafile's size fixes the line count the ranges are checked against; all lines start
    // present and only the listed ranges become missing again.
    SevenPlusSeries series(name83->toUpper(), *longName, metafile.size(), blockLines);
    series.timestamp_ = timestamp;
    series.data_ = metafile;
    std::fill(series.missing_.begin(), series.missing_.end(), false);
    // Each range needs 8 bytes, so the loop ends with the data.
    for (;;) {
        quint32 first = 0;
        in >> first;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        if (first == rangesEnd)
            break;
        quint32 end = 0;
        in >> end;
        if (in.status() != QDataStream::Ok || first >= end || end > series.lineCount())
            return std::nullopt;
        std::fill(series.missing_.begin() + first, series.missing_.begin() + end, true);
    }
    quint32 size = 0;
    in >> size;
    // The trailing size and the recounted missing flags must both agree with what the index
    // stated, else the whole index is refused.
    if (in.status() != QDataStream::Ok || size != metafile.size() ||
        quint32(series.missingCount()) != missingCount)
        return std::nullopt;
    return series;
}

QByteArray SevenPlusSeries::errorReport() const {
    // The 8.3 name up to its first dot, which names the report STEM.ERR.
    const QByteArray stem =
        name83_.left(name83_.indexOf('.') < 0 ? name83_.size() : name83_.indexOf('.'));
    QByteArray second = "7PLUS error report: " + name83_ + ' ' + hex(blockLines_, 3);
    const QByteArray longPart = " /" + longName_ + '/';
    // A line longer than 79 bytes is misread by the reference; the 8.3 name and size suffice.
    const QByteArray sizeText = ' ' + QByteArray::number(size());
    // The long name is added only when it differs from the lower-case 8.3 name and the line with
    // the size stays below 80 bytes.
    if (longName_ != name83_.toLower() &&
        second.size() + longPart.size() + sizeText.size() < reportPiece)
        second += longPart;
    QList<QByteArray> lines{second + sizeText};
    for (int part = 1; part <= parts(); ++part) {
        QList<QByteArray> numbers;
        for (int line = 0; line < blockLines_; ++line) {
            const qint64 absolute = qint64(part - 1) * blockLines_ + line;
            if (absolute < lineCount() && isMissing(absolute))
                numbers.append(hex(line, 3));
        }
        if (numbers.isEmpty())
            continue;
        lines.append(hex(part, 2));
        numbers.append("FFF");
        for (qsizetype i = 0; i < numbers.size(); i += numbersPerReportLine)
            lines.append(numbers.mid(i, numbersPerReportLine).join(' '));
    }
    lines.append('[' + QByteArray::number(timestamp_, 16).toUpper() + ']');
    lines.append("00");
    // The CRC covers the report from its "7PLUS" line through "00", but not the go_text and
    // stop_text lines or itself.
    QList<QByteArrayView> views(lines.begin(), lines.end());
    lines.append("CRC " + hex(reportCrc(views), 4));
    return " go_text. " + stem + ".ERR" + crlf + lines.join(crlf) + crlf + " stop_text." + crlf;
}

quint16 reportCrc(const QList<QByteArrayView> &lines) {
    QByteArray fed;
    for (QByteArrayView line : lines) {
        // Long lines are fed as 79 bytes plus LF, skipping each 80th byte: an 85-byte line feeds
        // bytes 0..78, LF, then 80..84, LF.
        while (line.size() >= reportPiece) {
            fed += line.first(reportPiece - 1).toByteArray() + '\n';
            line = line.sliced(reportPiece);
        }
        fed += line.toByteArray() + '\n';
    }
    return sevenPlusCrc(fed);
}

ReportCheck checkReportCrc(const QList<QByteArrayView> &lines, QByteArrayView endMarker) {
    ReportCheck check;
    // The report runs from the first line starting "7P" through the line equal to endMarker after
    // trimming, and the CRC line must follow directly; when either is not found, end reaches the
    // list's end and the check returns without crcLineFound.
    const qsizetype first = firstLineStartingWith(lines, "7P");
    qsizetype end = first;
    while (end < lines.size() && lines[end].trimmed() != endMarker.trimmed())
        ++end;
    if (end + 1 >= lines.size() || !lines[end + 1].startsWith("CRC "))
        return check;
    check.crcLineFound = true;
    bool ok = false;
    // A hex value after "CRC " that does not parse leaves crcMatches false.
    const quint16 stored = lines[end + 1].sliced(4).trimmed().toByteArray().toUShort(&ok, 16);
    check.crcMatches = ok && stored == reportCrc(lines.mid(first, end - first + 1));
    return check;
}

} // namespace krx
