#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <deque>
#include <vector>

namespace krx {

// How a style of a text pane is drawn: an RGB colour (0xRRGGBB) and the weight.
struct TextStyle {
    std::uint32_t rgb = 0;
    bool bold = false;

    bool operator==(const TextStyle &) const = default;
};

// The line-end rules of the windows: every CR becomes a line end (a text ending in CR gets an
// LF, every other CR not followed by LF gets one inserted after it) ...
QByteArray normaliseLineEnds(const QByteArray &text);
// ... and, besides that, a text that does not end in CR or LF gets CR LF.
QByteArray withLineEnds(const QByteArray &text);

// A stretch of one line in one style.
struct TextRun {
    int style = 0;
    int length = 0;
};

// A stretch of the whole text, line ends included, in one style.
struct StyledText {
    int style = 0;
    QByteArray text;
};

// The scroll-back of a text pane (a channel's RX pane, the monitor pane): styled text in
// lines, each ended by CR LF, a lone CR or a lone LF, kept within the scroll limit in lines
// and within a character limit, except while scroll lock is on. Styles are the owner's
// numbers; it draws them with its own colour rule. Procedures read the lines from here and a
// view mirrors the changes.
//
// A line is held without its line end; the last line is incomplete until its line end
// arrives. The line count includes an incomplete last line, so "the last line" is the newest
// complete line once a text has ended with a line end.
class TextPaneModel : public QObject {
    Q_OBJECT
public:
    // Beyond `characterLimit` characters (line ends included) the first `characterCut` go.
    struct Limits {
        int scrollLimit = 30;
        qsizetype characterLimit = 0;
        qsizetype characterCut = 0;
    };
    // The rule applied to every appended text; none keeps the text as given.
    using LineEndRule = QByteArray (*)(const QByteArray &);

    explicit TextPaneModel(Limits limits, LineEndRule rule = nullptr, QObject *parent = nullptr);

    // Appends a text in a style and trims the oldest text unless scroll lock is on.
    void append(const QByteArray &text, int style);

    int lineCount() const { return int(lines_.size()); }
    QByteArray line(int index) const;
    std::vector<TextRun> lineRuns(int index) const;
    bool lineComplete(int index) const { return !lines_.at(index).end.isEmpty(); }
    // The last line (empty when there is none) and whether its line end has arrived.
    QByteArray lastLine() const;
    bool lastLineComplete() const;
    // Characters of the whole text, line ends included (CR LF counts two).
    qsizetype characterCount() const { return characters_; }
    // The whole text as it is held, line ends included, and the same as runs of one style.
    QByteArray text() const;
    std::vector<StyledText> styledText() const;

    // The most lines kept; at least one, so the line still arriving is never dropped. It
    // applies from the next text on.
    int scrollLimit() const { return limits_.scrollLimit; }
    void setScrollLimit(int lines);

    // While scroll lock is on nothing is trimmed; the next text after it goes off trims.
    bool scrollLock() const { return scrollLock_; }
    void setScrollLock(bool on);

    // A line a reader keeps its place at (the channel's procedure-start line); it follows its
    // line when older lines are trimmed away.
    int markedLine() const { return markedLine_; }
    void setMarkedLine(int line) { markedLine_ = line; }
    void markNextLine() { markedLine_ = lineCount(); }

signals:
    // The text as appended, after the line-end rule, for views that mirror the model.
    void appended(const QByteArray &text, int style);
    // The first `lines` lines went (their line ends too), then `characters` characters from
    // the start of the line that is now the first.
    void frontRemoved(int lines, int characters);
    void scrollLockChanged(bool on);

private:
    struct Line {
        std::vector<StyledText> runs;
        QByteArray end; // empty while the line is still open
        int endStyle = 0;
        qsizetype textLength = 0;

        qsizetype length() const { return textLength + end.size(); }
        void add(const QByteArray &text, int style);
        void removeFront(qsizetype characters);
    };

    Line &openLine();
    void trim();
    void dropFirstLine();

    Limits limits_;
    LineEndRule rule_;
    std::deque<Line> lines_;
    qsizetype characters_ = 0;
    bool scrollLock_ = false;
    int markedLine_ = 0;
};

} // namespace krx
