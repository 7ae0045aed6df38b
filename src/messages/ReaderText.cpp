/*
 * Places the reader's caret and scroll for a raw message text, and rewrites its bytes for the
 * character-set keys. Both placements split the text once into line records with linesOf and turn
 * a byte offset into a line with lineHolding, so line and column agree with the text pane's own
 * line split.
 */
#include "messages/ReaderText.h"

#include "foundation/CodePage.h"

#include <QString>
#include <vector>

namespace krx::readertext {

namespace {

constexpr qsizetype routingSearchLimit = 160;
const QByteArray routingMark("R:");

struct Line {
    qsizetype start = 0;
    qsizetype next = 0; // where the following line starts
    bool terminated = false;
};

// A CR LF pair counts as one ending, so "a\r\nb" gives {0,3,true} and {3,4,false}; a text that
// ends in a line break gets no empty last record.
std::vector<Line> linesOf(const QByteArray &text) {
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char byte = text.at(i);
        if (byte != '\r' && byte != '\n')
            continue;
        if (byte == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        lines.push_back({start, i + 1, true});
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back({start, text.size(), false});
    return lines;
}

// Returns the first line whose successor starts past the offset; an offset at or past the end of
// the text gives lines.size().
int lineHolding(const std::vector<Line> &lines, qsizetype offset) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (offset < lines[i].next)
            return static_cast<int>(i);
    return static_cast<int>(lines.size());
}

} // namespace

RoutingPlacement placeBelowRouting(const QByteArray &text) {
    const qsizetype first = text.indexOf(routingMark);
    if (first < 0 || first >= routingSearchLimit)
        return {};
    const std::vector<Line> lines = linesOf(text);
    const int firstLine = lineHolding(lines, first);
    int last = firstLine;
    // The run grows only while the current line was terminated, and it compares the next line's
    // first two bytes with the mark.
    while (last + 1 < static_cast<int>(lines.size()) && lines[last].terminated &&
           text.mid(lines[last + 1].start, routingMark.size()) == routingMark)
        ++last;
    RoutingPlacement placement;
    placement.routingLines = last - firstLine + 1;
    placement.caretLine = last + 1;
    placement.scrollLines = placement.caretLine;
    return placement;
}

FoundPlacement findInMessage(const QByteArray &text, const QByteArray &searched) {
    if (searched.isEmpty())
        return {};
    // Windows-1252 gives one character per byte, so offsets stay byte offsets.
    const qsizetype at = ansiToString(text).indexOf(ansiToString(searched), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const std::vector<Line> lines = linesOf(text);
    const int line = lineHolding(lines, at);
    constexpr int rowsAbove = 3;
    return {true, line, static_cast<int>(at - lines[line].start),
            line > rowsAbove ? line - rowsAbove : 0};
}

QByteArray sevenBitToEightBit(const QByteArray &text) {
    // The rewrite goes byte for byte on a copy, so the length and every other byte are kept.
    QByteArray converted = text;
    for (char &byte : converted) {
        switch (byte) {
        case '[':
            byte = '\xC4';
            break;
        case '\\':
            byte = '\xD6';
            break;
        case ']':
            byte = '\xC5';
            break;
        case '{':
            byte = '\xE4';
            break;
        case '|':
            byte = '\xF6';
            break;
        case '}':
            byte = '\xE5';
            break;
        default:
            break;
        }
    }
    return converted;
}

QByteArray convertCharacterSet(const QByteArray &text, const OemConversion &conversion) {
    return conversion.outgoingToOem(text);
}

} // namespace krx::readertext
