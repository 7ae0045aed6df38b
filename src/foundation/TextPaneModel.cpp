/*
 * Keeps a text pane's scroll-back as a deque of lines, each holding style runs and its own line
 * end. append passes each text through the line-end rule, then splits it at CR, LF or CR LF into
 * openLine() lines. It emits appended, then trims the front by line count and by characters,
 * reporting what it removed with frontRemoved. characters_ always equals the sum of the line
 * lengths, and markedLine_ is shifted down as lines are dropped.
 */
#include "foundation/TextPaneModel.h"

#include <algorithm>

namespace krx {

// "a\rb\r\n" becomes "a\r\nb\r\n" and "a\r" becomes "a\r\n"; each CR adds at most one byte, as the
// reserve allows.
QByteArray normaliseLineEnds(const QByteArray &text) {
    QByteArray normalised;
    normalised.reserve(text.size() + text.count('\r'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        normalised += text[i];
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            normalised += '\n';
    }
    return normalised;
}

// "abc" becomes "abc\r\n", while "abc\r" is already ended by the added LF and gets nothing more.
QByteArray withLineEnds(const QByteArray &text) {
    QByteArray ended = normaliseLineEnds(text);
    if (!ended.endsWith('\n'))
        ended += "\r\n";
    return ended;
}

// Text in the same style as the last run joins that run, so repeated appends in one style keep one
// run.
void TextPaneModel::Line::add(const QByteArray &text, int style) {
    if (!runs.empty() && runs.back().style == style)
        runs.back().text += text;
    else
        runs.push_back({style, text});
    textLength += text.size();
}

// Needs characters no larger than textLength. Fully used runs are erased from the front and the
// last one is shortened.
void TextPaneModel::Line::removeFront(qsizetype characters) {
    textLength -= characters;
    while (characters > 0) {
        StyledText &first = runs.front();
        if (characters < first.text.size()) {
            first.text.remove(0, characters);
            return;
        }
        characters -= first.text.size();
        runs.erase(runs.begin());
    }
}

TextPaneModel::TextPaneModel(Limits limits, LineEndRule rule, QObject *parent)
    : QObject(parent), limits_(limits), rule_(rule) {
    // Goes through setScrollLimit so that a limit below 1 becomes 1.
    setScrollLimit(limits.scrollLimit);
}

void TextPaneModel::setScrollLimit(int lines) {
    limits_.scrollLimit = std::max(lines, 1);
}

void TextPaneModel::setScrollLock(bool on) {
    if (on == scrollLock_)
        return;
    scrollLock_ = on;
    emit scrollLockChanged(on);
}

QByteArray TextPaneModel::line(int index) const {
    QByteArray text;
    for (const StyledText &run : lines_.at(index).runs)
        text += run.text;
    return text;
}

std::vector<TextRun> TextPaneModel::lineRuns(int index) const {
    std::vector<TextRun> runs;
    for (const StyledText &run : lines_.at(index).runs)
        runs.push_back({run.style, int(run.text.size())});
    return runs;
}

QByteArray TextPaneModel::lastLine() const {
    return lines_.empty() ? QByteArray() : line(lineCount() - 1);
}

bool TextPaneModel::lastLineComplete() const {
    return !lines_.empty() && !lines_.back().end.isEmpty();
}

// A new line is started only when there is none or the last one already has its line end.
TextPaneModel::Line &TextPaneModel::openLine() {
    if (lines_.empty() || !lines_.back().end.isEmpty())
        lines_.emplace_back();
    return lines_.back();
}

void TextPaneModel::append(const QByteArray &given, int style) {
    // The rule is skipped for empty input; an empty result appends nothing and emits nothing.
    const QByteArray text = rule_ && !given.isEmpty() ? rule_(given) : given;
    if (text.isEmpty())
        return;
    qsizetype at = 0;
    // For "ab\r\ncd" this adds "ab", ends that line with "\r\n", and leaves "cd" open. Only a CR
    // LF inside one text counts as a single line end.
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end > at)
            openLine().add(text.mid(at, end - at), style);
        if (end == text.size())
            break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const qsizetype endLength = crLf ? 2 : 1;
        // Comes after any text, so "\n\n" gives two empty complete lines.
        Line &line = openLine();
        line.end = text.mid(end, endLength);
        line.endStyle = style;
        at = end + endLength;
    }
    // Counted after the rule, so the count matches the stored line lengths.
    characters_ += text.size();
    emit appended(text, style);
    // Trimming runs after the signal, so a mirroring view applies the append before frontRemoved.
    trim();
}

void TextPaneModel::dropFirstLine() {
    characters_ -= lines_.front().length();
    lines_.pop_front();
    // Keeps the mark on the same line; a mark at 0 stays at 0.
    if (markedLine_ > 0)
        --markedLine_;
}

// With limit 30 and 31 lines, one line goes. With characterCut 200 and a first line of 150 text
// bytes plus CR LF, that line is dropped, leaving 48 to cut; those 48 are taken from the next
// line, giving frontRemoved(1, 48).
void TextPaneModel::trim() {
    if (scrollLock_)
        return;
    int droppedLines = 0;
    int cutCharacters = 0;
    while (lineCount() > limits_.scrollLimit) {
        dropFirstLine();
        ++droppedLines;
    }
    if (limits_.characterLimit > 0 && characters_ > limits_.characterLimit) {
        qsizetype toCut = limits_.characterCut;
        while (toCut > 0 && !lines_.empty()) {
            Line &first = lines_.front();
            if (toCut <= first.textLength) {
                // A cut that ends at the line's last character leaves the line, empty.
                first.removeFront(toCut);
                characters_ -= toCut;
                cutCharacters = int(toCut);
                break;
            }
            // A cut that reaches into the line end takes the whole line with it.
            toCut -= first.length();
            dropFirstLine();
            ++droppedLines;
        }
    }
    if (droppedLines > 0 || cutCharacters > 0)
        emit frontRemoved(droppedLines, cutCharacters);
}

QByteArray TextPaneModel::text() const {
    QByteArray whole;
    // characters_ is exactly the final size.
    whole.reserve(characters_);
    for (const Line &line : lines_) {
        for (const StyledText &run : line.runs)
            whole += run.text;
        whole += line.end;
    }
    return whole;
}

// Runs and line ends of the same style merge across line boundaries, so one style over many lines
// becomes one StyledText.
std::vector<StyledText> TextPaneModel::styledText() const {
    std::vector<StyledText> all;
    const auto add = [&all](const QByteArray &text, int style) {
        if (!all.empty() && all.back().style == style)
            all.back().text += text;
        else
            all.push_back({style, text});
    };
    for (const Line &line : lines_) {
        for (const StyledText &run : line.runs)
            add(run.text, run.style);
        if (!line.end.isEmpty())
            add(line.end, line.endStyle);
    }
    return all;
}

} // namespace krx
