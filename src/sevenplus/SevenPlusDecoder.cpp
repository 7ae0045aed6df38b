/*
 * Turns 7plus parts and correction files in one folder back into the original file. decode chooses
 * by extension: parts and bare names go through decodeOrCorrect, which either reads a new series
 * part by part in decodeSeries or, when a metafile of that stem exists, reloads the saved state in
 * correct and fills its missing lines from re-sent parts and correction files. Both ways end in
 * finish, which writes the file once no line is missing, or else saves the state as NAME.7mf and
 * NAME.7ix with a NAME.err report. Every lookup and change goes through a FolderNames, updated by
 * added and removed after each write, delete or rename.
 */
#include "sevenplus/SevenPlusDecoder.h"

#include "sevenplus/OutputFile.h"
#include "sevenplus/SevenPlusFileName.h"
#include "sevenplus/SevenPlusPartReader.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace krx {

namespace {

namespace exitcode = sevenplusexit;

// A correction file is cut at about 10 KB by its maker; its lines are held as a list.
constexpr qint64 maxCorrectionBytes = 1024 * 1024;
// With .cor and .c01 present and .c02 to .c0b absent, the search stops after .c0b.
constexpr int numberedGap = 10;  // numbered files are looked for until this many are missing
constexpr int maxNumbered = 255; // .c01 ... .cff
constexpr int maxSetAside = 999; // NAME$1 ... NAME$999

// An unreadable file yields an empty array, the same as an empty file.
QByteArray readBounded(const QString &path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asked for no more than the file holds, the read allocates no more either.
    return file.read(std::min(file.size(), limit));
}

// The MS-DOS packed local time back to a date; invalid for 0 or nonsense.
QDateTime fromDosTime(quint32 packed) {
    // The year from 1980 sits in bits 25 to 31, month in 21 to 24, day in 16 to 20, hour in 11 to
    // 15, minute in 5 to 10 and seconds halved in 0 to 4; 0 has month 0 and so gives an invalid
    // date.
    const QDate date(int(packed >> 25) + 1980, int(packed >> 21 & 0xF), int(packed >> 16 & 0x1F));
    const QTime time(int(packed >> 11 & 0x1F), int(packed >> 5 & 0x3F), int(packed & 0x1F) * 2);
    return QDateTime(date, time); // local time; invalid when a field is out of range
}

// Rebuilds a part header from the saved series so that a re-sent part can be checked against it.
PartHeader headerOf(const SevenPlusSeries &series) {
    PartHeader header;
    header.parts = series.parts();
    header.name83 = series.name83();
    header.size = series.size();
    header.blockLines = series.blockLines();
    return header;
}

// ('p', 10) gives "p0a", always two small hex digits.
QString hexSuffix(QChar letter, int number) {
    return QString(letter) + QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0'));
}

} // namespace

// names_ refers to the FolderNames this decoder owns, which lives as long as the decoder.
SevenPlusDecoder::SevenPlusDecoder(QString workFolder)
    : ownNames_(std::make_unique<FolderNames>(std::move(workFolder))), names_(*ownNames_),
      workFolder_(names_.folder()) {}

// Shares the caller's FolderNames, so files this decoder writes, deletes or renames show in the
// caller's view too, as SevenPlusCollection relies on across series.
SevenPlusDecoder::SevenPlusDecoder(FolderNames &names)
    : names_(names), workFolder_(names.folder()) {}

SevenPlusDecoder::~SevenPlusDecoder() = default;

QByteArray SevenPlusDecoder::read(const QString &name, qint64 limit) const {
    return readBounded(QDir(workFolder_).filePath(name), limit);
}

// A name is recorded only after its file was written.
bool SevenPlusDecoder::write(const QString &name, const QByteArray &bytes) const {
    if (!writeOutputFile(QDir(workFolder_).filePath(name), bytes))
        return false;
    names_.added(name);
    return true;
}

void SevenPlusDecoder::remove(const QString &name) const {
    if (QDir(workFolder_).remove(name))
        names_.removed(name);
}

DecodeResult SevenPlusDecoder::decode(const QString &fileName, const DecodeOptions &options) const {
    const QFileInfo given(QDir(workFolder_), fileName);
    // A file in another folder is handled by a new decoder for that folder with its own
    // FolderNames, so this decoder's names are not updated.
    if (given.absolutePath() != QFileInfo(workFolder_).absoluteFilePath())
        return SevenPlusDecoder(given.absolutePath()).decode(given.fileName(), options);
    const QString name = given.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    static const QRegularExpression part(QStringLiteral("^(p[0-9a-f]{2}|7pl)$"));
    static const QRegularExpression correction(QStringLiteral("^(cor|c[0-9a-f]{2})$"));
    // Any part starts decoding from part 1 of its stem, so "tst.p03" decodes from "tst.p01"; .7pl
    // is a whole single-part series.
    if (part.match(extension).hasMatch())
        return decodeOrCorrect(
            extension == QLatin1String("7pl") ? name : stem + QLatin1String(".p01"), stem, options);
    if (correction.match(extension).hasMatch())
        return correct(stem, Sources::corrections, options);
    if (extension == QLatin1String("7ix") || extension == QLatin1String("7mf"))
        return recreateReport(stem);
    // Just a name: go on with a series already begun, or decode a new one.
    const QString first = !names_.find(name + QLatin1String(".p01")).isEmpty()
                              ? name + QLatin1String(".p01")
                              : name + QLatin1String(".7pl");
    return decodeOrCorrect(first, name, options);
}

DecodeResult SevenPlusDecoder::decodeOrCorrect(const QString &firstPart, const QString &stem,
                                               const DecodeOptions &options) const {
    // A saved state is resumed unless part 1 turns out to start another file, in which case that
    // state has been set aside and the series is decoded anew.
    if (!names_.find(stem + QLatin1String(".7mf")).isEmpty() && !startsAnotherFile(firstPart, stem))
        return correct(stem, Sources::partsAndCorrections, options);
    return decodeSeries(firstPart, stem, options);
}

// Whether part 1 announces another file than the series begun under the same name (or that
// series' state is unusable); its state is then moved aside.
bool SevenPlusDecoder::startsAnotherFile(const QString &firstPart, const QString &stem) const {
    const QString found = names_.find(firstPart);
    // With part 1 absent or unreadable there is nothing to compare, so the saved state is kept.
    if (found.isEmpty())
        return false;
    const ReadPart first = readPart(read(found), 1, nullptr);
    if (first.exitCode != exitcode::ok)
        return false;
    int unusable = exitcode::ok;
    const std::optional<SevenPlusSeries> pending = loadSeries(stem, unusable);
    // Same series when the headers agree and the timestamps match or either is missing or zero.
    if (pending && first.header.sameSeries(headerOf(*pending)) &&
        (!first.timestamp || *first.timestamp == 0 || pending->timestamp() == 0 ||
         *first.timestamp == pending->timestamp()))
        return false;
    setAside(stem);
    return true;
}

// The metafile, index and error report of a series go to NAME$n.* with the first n that is
// free for all three; nothing is deleted.
void SevenPlusDecoder::setAside(const QString &stem) const {
    // The first n for which none of the three names exists is used, and only the files present are
    // renamed; a failed rename leaves that file in place. When all numbers to 999 are taken
    // nothing moves.
    const QStringList extensions{QStringLiteral(".7mf"), QStringLiteral(".7ix"),
                                 QStringLiteral(".err")};
    for (int n = 1; n <= maxSetAside; ++n) {
        const QString aside = stem + QLatin1Char('$') + QString::number(n);
        if (std::any_of(extensions.cbegin(), extensions.cend(), [&](const QString &extension) {
                return !names_.find(aside + extension).isEmpty();
            }))
            continue;
        for (const QString &extension : extensions) {
            const QString found = names_.find(stem + extension);
            if (!found.isEmpty() && QDir(workFolder_).rename(found, aside + extension)) {
                names_.removed(found);
                names_.added(aside + extension);
            }
        }
        return;
    }
}

// A single-part series is always .7pl: ("tst", 3, 5) gives "tst.p03", ("tst", 1, 1) "tst.7pl".
QString SevenPlusDecoder::partName(const QString &stem, int part, int parts) const {
    return stem + QLatin1Char('.') +
           (parts == 1 ? QStringLiteral("7pl") : hexSuffix(QLatin1Char('p'), part));
}

DecodeResult SevenPlusDecoder::decodeSeries(const QString &firstPart, const QString &stem,
                                            const DecodeOptions &options) const {
    DecodeResult result;
    std::optional<SevenPlusSeries> series;
    PartHeader first;
    // Part 1 runs before the part count is known; its header then sets the bound, so a header
    // announcing 3 parts reads parts 2 and 3 after it.
    for (int part = 1; part == 1 || part <= first.parts; ++part) {
        const QString wanted = part == 1 ? firstPart : partName(stem, part, first.parts);
        const QString found = names_.find(wanted);
        if (found.isEmpty()) {
            // Only later parts may be skipped with sysop; their lines stay missing, so finish
            // writes a report. A missing part 1 always fails.
            if (part > 1 && options.sysop)
                continue; // its lines stay missing
            result.exitCode = exitcode::fileNotFound;
            return result;
        }
        // Later parts are checked against part 1's header.
        const ReadPart read = readPart(this->read(found), part, part == 1 ? nullptr : &first);
        if (read.exitCode != 0) {
            result.exitCode = read.exitCode;
            return result;
        }
        if (part == 1) {
            first = read.header;
            // Without a long name the lower-case 8.3 name is used.
            series.emplace(first.name83, read.longName.value_or(first.name83.toLower()), first.size,
                           first.blockLines);
        }
        for (const sevenplusline::CodeLine &line : read.lines)
            series->fill(qint64(part - 1) * first.blockLines + line.number, line.data);
        // The first non-zero timestamp seen becomes the series'.
        if (read.timestamp && series->timestamp() == 0)
            series->setTimestamp(*read.timestamp);
    }
    // Not correcting, so with killObsolete the parts are deleted even when lines stay missing; the
    // metafile then holds their lines.
    return finish(*series, stem, options, false, exitcode::errorReportWritten);
}

std::optional<SevenPlusSeries> SevenPlusDecoder::loadSeries(const QString &stem,
                                                            int &exitCode) const {
    const QString metafile = names_.find(stem + QLatin1String(".7mf"));
    const QString index = names_.find(stem + QLatin1String(".7ix"));
    // Both state files must exist; one alone counts as not found.
    if (metafile.isEmpty() || index.isEmpty()) {
        exitCode = exitcode::fileNotFound;
        return std::nullopt;
    }
    std::optional<SevenPlusSeries> series = SevenPlusSeries::fromIndex(read(index), read(metafile));
    if (!series)
        exitCode = exitcode::badReport;
    return series;
}

DecodeResult SevenPlusDecoder::correct(const QString &stem, Sources sources,
                                       const DecodeOptions &options) const {
    DecodeResult result;
    std::optional<SevenPlusSeries> series = loadSeries(stem, result.exitCode);
    if (!series)
        return result;
    if (sources == Sources::partsAndCorrections) {
        // Only parts with a missing line are read again, and the pass stops once nothing is
        // missing.
        for (int part = 1; part <= series->parts() && series->missingCount() > 0; ++part) {
            const qint64 firstLine = qint64(part - 1) * series->blockLines();
            bool defective = false;
            for (qint64 line = firstLine;
                 line < std::min(series->lineCount(), firstLine + series->blockLines()); ++line)
                defective = defective || series->isMissing(line);
            const QString found = names_.find(partName(stem, part, series->parts()));
            if (defective && !found.isEmpty())
                applyPart(*series, part, found);
        }
    }
    bool anyCorrection = false;
    int skippedCode = exitcode::ok;
    // Corrections are tried as .cor, .c01 ... under the same gap rule, and the search ends once
    // nothing is missing. A timestamp mismatch ends the run with no state written; any other
    // failure skips that file and is remembered as the exit code, the last one winning.
    for (int number = 0, gap = 0;
         number <= maxNumbered && gap < numberedGap && series->missingCount() > 0; ++number) {
        const QString name = names_.find(
            stem + QLatin1Char('.') +
            (number == 0 ? QStringLiteral("cor") : hexSuffix(QLatin1Char('c'), number)));
        if (name.isEmpty()) {
            ++gap;
            continue;
        }
        gap = 0;
        anyCorrection = true;
        const int code = applyCorrectionFile(*series, name, options);
        if (code == exitcode::timestampDiffers) {
            result.exitCode = code;
            return result;
        }
        if (code != exitcode::ok)
            skippedCode = code;
    }
    // A call for corrections alone that finds none fails rather than rewriting the state.
    if (sources == Sources::corrections && !anyCorrection) {
        result.exitCode = exitcode::fileNotFound;
        return result;
    }
    // With only re-sent parts applied the code is errorReportWritten, with any correction file
    // correctionIncomplete; a skipped file's code replaces either.
    int incomplete = anyCorrection ? exitcode::correctionIncomplete : exitcode::errorReportWritten;
    if (skippedCode != exitcode::ok)
        incomplete = skippedCode;
    return finish(*series, stem, options, true, incomplete);
}

// Only missing lines are filled, so a re-sent copy never overwrites a line already held. correct
// ignores the returned code.
int SevenPlusDecoder::applyPart(SevenPlusSeries &series, int part, const QString &name) const {
    const PartHeader header = headerOf(series);
    const ReadPart read = readPart(this->read(name), part, &header);
    if (read.exitCode != 0)
        return read.exitCode; // a broken re-send is no reason to stop
    for (const sevenplusline::CodeLine &line : read.lines) {
        const qint64 absolute = qint64(part - 1) * series.blockLines() + line.number;
        if (series.isMissing(absolute))
            series.fill(absolute, line.data);
    }
    return exitcode::ok;
}

int SevenPlusDecoder::applyCorrectionFile(SevenPlusSeries &series, const QString &name,
                                          const DecodeOptions &options) const {
    const QByteArray bytes = read(name, maxCorrectionBytes);
    const QList<QByteArrayView> lines = partTextLines(bytes);
    qsizetype index = firstLineStartingWith(lines, "7PLUS correction:");
    if (index == lines.size())
        return exitcode::badReport;
    // Unless forced, the file needs a CRC line and a matching CRC.
    const ReportCheck check = checkReportCrc(lines, " P00:");
    if (!options.force && !check.crcLineFound)
        return exitcode::badReport; // the reference's "no CRC" turns into this when applying
    if (!options.force && !check.crcMatches)
        return exitcode::badReport;
    // sliced(17) drops the 17 characters of "7PLUS correction:"; the fields are the 8.3 name, the
    // size, the lines per part and an optional bracketed timestamp.
    const QList<QByteArray> fields = lines[index].sliced(17).toByteArray().simplified().split(' ');
    // The name is compared upper-cased with the series' 8.3 name and the size must match; the
    // lines-per-part field is not compared.
    if (fields.size() < 3 || fields[0].toUpper() != series.name83() ||
        fields[1].toLongLong() != series.size())
        return exitcode::badReport;
    const std::optional<quint32> stamp =
        fields.size() > 3 ? bracketedTimestamp(fields[3]) : std::nullopt;
    // Timestamps are compared only when both are present and non-zero.
    if (!options.force && stamp && *stamp != 0 && series.timestamp() != 0 &&
        *stamp != series.timestamp())
        return exitcode::timestampDiffers;

    int part = 0;
    for (++index; index < lines.size(); ++index) {
        const QByteArrayView line = lines[index].trimmed();
        if (!line.endsWith(':') || line.size() < 3)
            continue;
        bool ok = false;
        // The letter and the colon are stripped and the rest read as hex.
        const int number = line.sliced(1, line.size() - 2).toByteArray().toInt(&ok, 16);
        if (!ok)
            continue;
        if (line.startsWith('P')) {
            part = number;
            // "P00:" ends the correction data.
            if (part == 0)
                break;
            continue;
        }
        // A line marker is followed by its code line, which ++index consumes below.
        if (!line.startsWith('L') || index + 1 >= lines.size())
            continue;
        const std::optional<sevenplusline::CodeLine> code =
            sevenplusline::decodeCodeLine(lines[++index]);
        // A line is used only inside a known part, when its own number equals the marker's low
        // nine bits and the marker lies within that part's lines.
        if (!code || part < 1 || part > series.parts() || code->number != (number & 0x1FF) ||
            number >= headerOf(series).linesInPart(part))
            continue;
        const qint64 absolute = qint64(part - 1) * series.blockLines() + number;
        if (series.isMissing(absolute))
            series.fill(absolute, code->data);
    }
    return exitcode::ok;
}

// Rewrites the error report from the saved state alone; the metafile and index are left untouched.
DecodeResult SevenPlusDecoder::recreateReport(const QString &stem) const {
    DecodeResult result;
    const std::optional<SevenPlusSeries> series = loadSeries(stem, result.exitCode);
    if (!series)
        return result;
    const QString report = stem + QLatin1String(".err");
    if (!write(report, series->errorReport())) {
        result.exitCode = exitcode::writeError;
        return result;
    }
    result.producedFile = report;
    result.writtenFiles = {report};
    return result;
}

DecodeResult SevenPlusDecoder::finish(const SevenPlusSeries &series, const QString &stem,
                                      const DecodeOptions &options, bool correcting,
                                      int incompleteCode) const {
    DecodeResult result;
    if (series.missingCount() == 0) {
        const QString name = safeOutputName(series.longName(), series.name83());
        if (!write(name, series.data())) {
            result.exitCode = exitcode::writeError;
            return result;
        }
        // The written file takes the series' DOS timestamp when it is valid; a file that cannot be
        // opened keeps the current time.
        const QDateTime modified = fromDosTime(series.timestamp());
        if (modified.isValid()) {
            QFile file(QDir(workFolder_).filePath(name));
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(modified, QFileDevice::FileModificationTime);
        }
        // On success the saved state is deleted.
        for (const QString &state : {stem + QLatin1String(".7mf"), stem + QLatin1String(".7ix")})
            if (const QString found = names_.find(state); !found.isEmpty())
                remove(found);
        // With killObsolete, corrections and error reports of this stem go too.
        if (options.killObsolete) {
            removeNumbered(stem, QStringLiteral("cor"), QLatin1Char('c'));
            removeNumbered(stem, QStringLiteral("err"), QLatin1Char('e'));
        }
        result.producedFile = name;
        result.writtenFiles = {name};
    } else {
        const QString report = stem + QLatin1String(".err");
        // Written in this order; a failed write stops there and the files already written stay.
        const QList<std::pair<QString, QByteArray>> files{
            {stem + QLatin1String(".7mf"), series.data()},
            {stem + QLatin1String(".7ix"), series.indexBytes()},
            {report, series.errorReport()}};
        for (const auto &[name, bytes] : files) {
            if (!write(name, bytes)) {
                result.exitCode = exitcode::writeError;
                return result;
            }
            result.writtenFiles.append(name);
        }
        result.exitCode = incompleteCode;
        result.producedFile = report;
        if (correcting)
            return result; // the parts may still fill lines of a later correction run
    }
    // Reached on success, or for a new decode even when incomplete; a correcting run deletes parts
    // only once the file is whole.
    if (options.killObsolete) {
        for (int part = 1; part <= series.parts(); ++part)
            if (const QString found = names_.find(partName(stem, part, series.parts()));
                !found.isEmpty())
                remove(found);
    }
    return result;
}

// Deletes the unnumbered file and then letter01, letter02 ..., stopping after ten missing numbers
// in a row as correct searches.
void SevenPlusDecoder::removeNumbered(const QString &stem, const QString &first,
                                      QChar letter) const {
    for (int number = 0, gap = 0; number <= maxNumbered && gap < numberedGap; ++number) {
        const QString name = names_.find(stem + QLatin1Char('.') +
                                         (number == 0 ? first : hexSuffix(letter, number)));
        if (name.isEmpty()) {
            ++gap;
            continue;
        }
        gap = 0;
        remove(name);
    }
}

} // namespace krx
