/*
 * Cuts one file into 7plus part files in the working folder. `encode` reads the whole input into
 * memory and uses `blockBytes` to choose how many 62-byte source lines go into each part. For each
 * part it builds a header line, a long-name line on part 1 only, the code lines and a stop line.
 * It then writes the part with `writeOutputFile`. The stem and header name come from `stemOf` and
 * `headerNameOf`, and the stop line carries the `dosTime` stamp. Size and part-count checks all
 * run before the first write; a failed write stops at once, and `writtenFiles` keeps the parts
 * already written.
 */
#include "sevenplus/SevenPlusEncoder.h"

#include "sevenplus/OutputFile.h"
#include "sevenplus/SevenPlusLine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace krx {

namespace {

constexpr int bytesPerLine = 62;
constexpr int maxLinesPerPart = 512;
constexpr int maxParts = 255;
constexpr int standardLines = 138;
constexpr int bytesPerSizeLine = 71; // 69 + CR LF, the unit of -sb
constexpr int maxLongName = 60;
constexpr char headerFlagLongName = '*';
constexpr char stopFlag = char(0xDB);
const QByteArray lineEnd = QByteArrayLiteral("\r\n");
constexpr qsizetype codeLineBytes = sevenplusline::lineLength + 2;

// Control characters, bytes outside printable ASCII and the listed punctuation all become '_' in
// 8.3 names.
bool isReplaced(unsigned char c) {
    static const QByteArray replaced = QByteArrayLiteral(" <>=,';:*?&[]{}|^()/.\\\"~+@");
    return c < 0x20 || c > 0x7E || replaced.contains(char(c));
}

// Replaces before it truncates, so a width of 8 turns "My File" into "my_file". An extension
// "Text" with a width of 3 gives "tex".
QByteArray mangled(const QByteArray &part, int width) {
    QByteArray out;
    for (char c : part)
        out.append(isReplaced(quint8(c)) ? '_' : char(std::tolower(quint8(c))));
    return out.left(width);
}

// Base and extension split at the last dot.
std::pair<QByteArray, QByteArray> splitName(const QByteArray &fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return {fileName, {}};
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

// Names longer than 60 bytes keep up to 56 bytes of base plus the dot and at most three extension
// bytes. For example, 56 bytes + ".xyzw".left(4) gives exactly 60.
QByteArray longNameOf(const QByteArray &fileName) {
    if (fileName.size() <= maxLongName)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return fileName.left(maxLongName);
    return fileName.left(std::min<qsizetype>(dot, 56)) + fileName.mid(dot).left(4);
}

} // namespace

// Packs the time as year-1980 in bits 25 to 31, the month from bit 21, the day from bit 16, the
// hour from bit 11 and the minute from bit 5. Seconds are halved into the low 5 bits, so 59 s is
// stored as 29. The 7-bit year field only holds 1980 to 2107, which is why other years and invalid
// times give 0.
quint32 dosTime(const QDateTime &modified) {
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    if (!local.isValid() || date.year() < 1980 || date.year() > 2107)
        return 0;
    return quint32(date.year() - 1980) << 25 | quint32(date.month()) << 21 |
           quint32(date.day()) << 16 | quint32(time.hour()) << 11 | quint32(time.minute()) << 5 |
           quint32(time.second() / 2);
}

namespace {

// Bytes per part as the reference computes it; negative when -sb is too small for any line.
qint64 blockBytes(const SplitOptions &split, qint64 size) {
    // Example with the standard mode and a 10000-byte file: 162 lines, and a block of 138 * 62 =
    // 8556 bytes.
    const qint64 lines = (size + bytesPerLine - 1) / bytesPerLine;
    qint64 block = 0;
    switch (split.mode) {
    case SplitMode::standard:
        block = qint64(standardLines) * bytesPerLine;
        break;
    case SplitMode::partBytes:
        // Takes whole 71-byte units minus 2. A value of 5000 gives (70 - 2) * 62 = 4216 bytes.
        // Values below 142 go negative and are rejected by `encode`, but exactly 142 yields 0 and
        // so a single part.
        block = (qint64(split.value) / bytesPerSizeLine - 2) * bytesPerLine;
        break;
    case SplitMode::partCount:
        // Rounds the line count up per part: 162 lines with a value of 3 gives 54 lines, or 3348
        // bytes. A value of zero or less falls through to one part.
        block = split.value > 0 ? (lines + split.value - 1) / split.value * bytesPerLine : 0;
        break;
    case SplitMode::partLines:
        block = qint64(split.value) * bytesPerLine;
        break;
    }
    // A zero block or one larger than the file means the whole file goes in one part. The cap of
    // 512 lines still applies afterwards.
    if (block == 0 || block > size)
        block = size;
    return std::min<qint64>(block, qint64(maxLinesPerPart) * bytesPerLine);
}

// Uppercase hex, zero-padded on the left; values wider than `width` are not cut.
QByteArray hex(qint64 value, int width) {
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

} // namespace

SevenPlusEncoder::SevenPlusEncoder(QString workFolder) : workFolder_(std::move(workFolder)) {}

QByteArray SevenPlusEncoder::stemOf(const QByteArray &fileName) {
    const QByteArray base = mangled(splitName(fileName).first, 8);
    // A name like ".profile" has no base; the reference would write ".7pl".
    return base.isEmpty() ? QByteArrayLiteral("_") : base;
}

QByteArray SevenPlusEncoder::headerNameOf(const QByteArray &fileName) {
    const QByteArray extension = mangled(splitName(fileName).second, 3);
    const QByteArray name =
        extension.isEmpty() ? stemOf(fileName) : stemOf(fileName) + '.' + extension;
    return name.toUpper();
}

EncodeResult SevenPlusEncoder::encode(const QString &inputPath, const SplitOptions &split) const {
    EncodeResult result;
    const QFileInfo info(QDir(workFolder_), inputPath);
    QFile input(info.absoluteFilePath());
    // A directory or unreadable path is reported as not found, the same as a missing file.
    if (!info.isFile() || !input.open(QIODevice::ReadOnly)) {
        result.exitCode = sevenplusexit::fileNotFound;
        return result;
    }
    const QByteArray data = input.readAll();
    input.close();
    const qint64 size = data.size();
    if (size == 0) {
        result.exitCode = sevenplusexit::emptyFile;
        return result;
    }
    const qint64 block = blockBytes(split, size);
    if (block <= 0) {
        result.exitCode = sevenplusexit::writeError; // the reference: "can't encode part 1 of 0"
        return result;
    }
    const qint64 totalLines = (size + bytesPerLine - 1) / bytesPerLine;
    const qint64 blockLines = (block + bytesPerLine - 1) / bytesPerLine;
    // Parts are counted from the byte block: 10000 bytes in blocks of 8556 give 2 parts. The
    // second part then holds 162 - 138 = 24 lines.
    const qint64 parts = (size + block - 1) / block;
    // This check runs before any part is written, so a file needing more than 255 parts leaves
    // nothing behind.
    if (parts > maxParts) {
        result.exitCode = sevenplusexit::tooManyParts;
        return result;
    }

    const QByteArray fileName = QFile::encodeName(info.fileName());
    const QByteArray stem = stemOf(fileName);
    const QByteArray headerName = headerNameOf(fileName);
    const QByteArray stamp =
        '[' + QByteArray::number(dosTime(info.lastModified()), 16).toUpper() + ']';
    const QDir folder(workFolder_);

    for (qint64 part = 1; part <= parts; ++part) {
        const qint64 firstLine = (part - 1) * blockLines;
        const qint64 lines = std::min(blockLines, totalLines - firstLine);
        // Fixed-width fields: the part number and part count take three digits, the header name is
        // padded to 12, and the size takes seven digits. The last two values are in hex.
        QByteArray text = " go_7+. " + QByteArray::number(part).rightJustified(3, '0') + " of " +
                          QByteArray::number(parts).rightJustified(3, '0') + ' ' +
                          headerName.leftJustified(12, ' ') + ' ' +
                          QByteArray::number(size).rightJustified(7, '0') + ' ' +
                          hex(lines * 64, 4) + ' ' + hex(blockLines, 3) + " (7PLUS v2.2) ";
        QByteArray out = sevenplusline::markedLine(text, headerFlagLongName) + lineEnd;
        if (part == 1)
            out += sevenplusline::markedLine('/' + longNameOf(fileName).leftJustified(61, '/'),
                                             headerFlagLongName) +
                   lineEnd;
        const qsizetype codeStart = out.size();
        // The buffer grows once for all code lines, and the loop writes into it through `at`.
        out.resize(codeStart + lines * codeLineBytes);
        char *at = out.data() + codeStart;
        for (qint64 line = 0; line < lines; ++line, at += codeLineBytes) {
            const qint64 offset = (firstLine + line) * bytesPerLine;
            const char *block = data.constData() + offset;
            // When the file ends inside a line, the remaining bytes are copied into this zeroed
            // buffer. This keeps `writeCodeLine` from reading past the end of `data`.
            std::array<char, bytesPerLine> last{}; // the file's end, padded with zero bytes
            if (offset + bytesPerLine > size) {
                std::copy_n(block, size - offset, last.data());
                block = last.data();
            }
            // The line index restarts at 0 in every part.
            sevenplusline::writeCodeLine(block, int(line), at);
            std::copy(lineEnd.cbegin(), lineEnd.cend(), at + sevenplusline::lineLength);
        }
        // The part number is in hex, so part 10 of 12 is "stem.p0a", and its stop name reads
        // "STEM.P0A/0C".
        const QByteArray outName =
            parts == 1 ? stem + ".7pl"
                       : stem + ".p" + QByteArray::number(part, 16).rightJustified(2, '0');
        const QByteArray stopName =
            parts == 1 ? outName.toUpper() : outName.toUpper() + '/' + hex(parts, 2);
        out +=
            sevenplusline::markedLine(" stop_7+. (" + stopName + ") " + stamp, stopFlag) + lineEnd;

        const QString name = QString::fromLatin1(outName);
        if (!writeOutputFile(folder.filePath(name), out)) {
            result.exitCode = sevenplusexit::writeError;
            return result;
        }
        result.writtenFiles.append(name);
    }
    return result;
}

} // namespace krx
