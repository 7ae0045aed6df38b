/*
 * Reads one 7plus part file. TextLines walks the bytes line by line without copying; readPart
 * skips to the " go_7+." header, checks or repairs it, parses it with parseHeader and compares it
 * with the expected part and with part 1's header. It then hands each following line to
 * decodeCodeLine until a stop line, keeping only lines with rising numbers inside the part's
 * count.
 */
#include "sevenplus/SevenPlusPartReader.h"

#include "sevenplus/SevenPlusExitCodes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace krx {

namespace {

using namespace sevenplusline;

constexpr int maxParts = 255;
constexpr int maxLinesPerPart = 512;
constexpr int headerTokens = 10;
const QByteArray marker = QByteArrayLiteral("\xB0\xB1\xB2");

// Negative values count as malformed, so a "-1" token makes the header corrupt just like text
// does.
std::optional<int> decimal(const QByteArray &token) {
    bool ok = false;
    const int value = token.toInt(&ok, 10);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> hexadecimal(const QByteArray &token) {
    bool ok = false;
    const int value = token.toInt(&ok, 16);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// The header's tokens after " go_7+. ": part, of, parts, name, size, lines×64, blocklines,
// two words of version text and the marker token. Numbers out of the format's range, or a
// split that cannot hold the size, make the header corrupt.
std::optional<PartHeader> parseHeader(const QByteArray &line) {
    // mid(8) drops the 8-byte " go_7+. " prefix, and simplified() folds runs of blanks so padded
    // fields still split into exactly ten tokens.
    const QList<QByteArray> tokens = line.mid(8).simplified().split(' ');
    if (tokens.size() != headerTokens || !tokens[9].startsWith(marker))
        return std::nullopt;
    const auto part = decimal(tokens[0]);
    const auto parts = decimal(tokens[2]);
    const auto size = decimal(tokens[4]);
    const auto blockLines = hexadecimal(tokens[6]);
    if (!part || !parts || !size || !blockLines || tokens[1] != "of")
        return std::nullopt;
    // The header passed checkedMarkedLine, so index 65 exists; a '*' there announces a long-name
    // line.
    PartHeader header{*part, *parts, tokens[3], *size, *blockLines, line[flagPosition] == '*'};
    if (header.part < 1 || header.parts < 1 || header.parts > maxParts || header.size < 1 ||
        header.blockLines < 1 || header.blockLines > maxLinesPerPart)
        return std::nullopt;
    // The part count must be exactly what the size needs: 1000 bytes make 17 lines of 62, so with
    // blockLines 10 only parts == 2 passes (10 < 17 <= 20).
    const qint64 total = header.totalLines();
    if (total > qint64(header.parts) * header.blockLines ||
        total <= qint64(header.parts - 1) * header.blockLines)
        return std::nullopt;
    return header;
}

// Read without repair. The name runs from index 1 to the next '/', which must leave at least one
// byte and lie inside the 62-byte text field, so "/abc/" gives "abc" and "//" gives nullopt.
std::optional<QByteArray> longNameOf(QByteArrayView line) {
    const std::optional<QByteArray> checked = checkedMarkedLine(line, false);
    if (!checked)
        return std::nullopt;
    const qsizetype end = checked->indexOf('/', 1);
    if (end <= 1 || end > markerPosition)
        return std::nullopt;
    return checked->mid(1, end - 1);
}

} // namespace

// Each part before the last carries blockLines lines and the last the rest: 17 lines in blocks of
// 10 give part 2 seven lines.
int PartHeader::linesInPart(int number) const {
    if (number < parts)
        return blockLines;
    return int(totalLines() - qint64(parts - 1) * blockLines);
}

// The part number and long-name flag are left out, since they differ from part to part.
bool PartHeader::sameSeries(const PartHeader &other) const {
    return parts == other.parts && name83 == other.name83 && size == other.size &&
           blockLines == other.blockLines;
}

// The line ends at the earlier of the first LF and any CR before it; position_ then skips one
// break byte, or two for CR LF. "a\r\nb" gives "a" and then "b"; a break at the very end adds no
// empty line, but "\n\n" inside the text gives one.
std::optional<QByteArrayView> TextLines::next() {
    if (position_ >= text_.size())
        return std::nullopt;
    const qsizetype start = position_;
    const char *const from = text_.data() + start;
    const qsizetype left = text_.size() - start;
    const auto *lineFeed = static_cast<const char *>(std::memchr(from, '\n', size_t(left)));
    const qsizetype upTo = lineFeed ? lineFeed - from : left;
    const auto *carriageReturn = static_cast<const char *>(std::memchr(from, '\r', size_t(upTo)));
    const qsizetype end = start + (carriageReturn ? carriageReturn - from : upTo);
    position_ = end + 1;
    if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n')
        ++position_;
    return text_.sliced(start, end - start);
}

// The views point into `bytes`, which must outlive the list.
QList<QByteArrayView> partTextLines(const QByteArray &bytes) {
    QList<QByteArrayView> lines;
    TextLines text(bytes);
    while (const std::optional<QByteArrayView> line = text.next())
        lines.append(*line);
    return lines;
}

qsizetype firstLineStartingWith(const QList<QByteArrayView> &lines, QByteArrayView start) {
    qsizetype index = 0;
    while (index < lines.size() && !lines[index].startsWith(start))
        ++index;
    return index;
}

// Only the first '[' and the first ']' after it count. A 64-bit value truncated to 32 bits keeps
// the low bits, so "[1A2B3C4D5]" gives 0xA2B3C4D5; empty brackets or a non-hex digit give nullopt.
std::optional<quint32> bracketedTimestamp(QByteArrayView text) {
    const qsizetype open = text.indexOf('[');
    const qsizetype close = open < 0 ? -1 : text.indexOf(']', open);
    if (close < 0)
        return std::nullopt;
    const QByteArrayView digits = text.sliced(open + 1, close - open - 1);
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (char c : digits) {
        if (!std::isxdigit(quint8(c)))
            return std::nullopt;
        value = (value << 4) | quint64(QByteArray(1, c).toInt(nullptr, 16));
    }
    return quint32(value);
}

ReadPart readPart(const QByteArray &bytes, int expectedPart, const PartHeader *first) {
    ReadPart result;
    TextLines lines(bytes);
    std::optional<QByteArrayView> line;
    while ((line = lines.next()) && !line->startsWith(" go_7+."))
        ;
    if (!line) {
        result.exitCode = sevenplusexit::noHeader;
        return result;
    }
    const std::optional<QByteArray> header = checkedMarkedLine(*line, true);
    if (!header) {
        // A full-length header without the marker lost bit 8 on the way; anything else is damage.
        const bool stripped =
            line->size() >= lineLength && std::none_of(line->begin(), line->begin() + lineLength,
                                                       [](char c) { return quint8(c) & 0x80; });
        result.exitCode = stripped ? sevenplusexit::bit8Stripped : sevenplusexit::headerCorrupt;
        return result;
    }
    const std::optional<PartHeader> parsed = parseHeader(*header);
    if (!parsed) {
        result.exitCode = sevenplusexit::headerCorrupt;
        return result;
    }
    // Stored before the part and series checks, so a caller getting wrongPart still sees which
    // part the file holds.
    result.header = *parsed;
    if (result.header.part != expectedPart) {
        result.exitCode = sevenplusexit::wrongPart;
        return result;
    }
    if (first && !result.header.sameSeries(*first)) {
        result.exitCode = sevenplusexit::headerCorrupt;
        return result;
    }
    line = lines.next();
    // Looked for only in part 1 and only when flagged; the line is consumed even when its check
    // fails, leaving longName empty.
    if (expectedPart == 1 && result.header.longNameFollows && line && line->startsWith('/')) {
        result.longName = longNameOf(*line);
        line = lines.next();
    }
    const int expectedLines = result.header.linesInPart(expectedPart);
    for (; line; line = lines.next()) {
        if (line->startsWith(" stop_7+")) {
            // Taken only from the text field of a stop line that passes or is repaired; a damaged
            // stop line still ends the part.
            if (const auto stop = checkedMarkedLine(*line, true); stop)
                result.timestamp = bracketedTimestamp(QByteArrayView(*stop).first(markerPosition));
            break;
        }
        const std::optional<CodeLine> code = decodeCodeLine(*line);
        // Lines that fail, lie past the part's count or do not rise above the last accepted number
        // are dropped, so numbers 0, 1, 1, 3, 2 keep 0, 1 and 3.
        if (!code || code->number >= expectedLines ||
            (!result.lines.isEmpty() && code->number <= result.lines.last().number))
            continue;
        result.lines.append(*code);
    }
    return result;
}

} // namespace krx
