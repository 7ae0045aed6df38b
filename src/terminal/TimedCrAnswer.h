#pragma once

#include <QByteArray>
#include <functional>

namespace krx {

// Tells the station's answer to the channel's own timed CR (the `tauko` timer) from a sign
// that the procedure moves on. A CR at a prompt draws the prompt again; were that counted as
// life, a mailbox that only ever answers our CRs would keep a procedure going for ever. So
// after our CR, text made only of line ends and prompts is that answer; anything else (a line
// of other text, binary data, a long run without a line end) is progress, and so is all that
// follows until our next CR.
class TimedCrAnswer {
public:
    // Text longer than this without a line end is no prompt.
    static constexpr qsizetype longestPrompt = 160;

    // `isPrompt` tests one line, trimmed, and has no side effects. A line ending in ">" (FBB's
    // short prompt after a station identifier) is a prompt too.
    explicit TimedCrAnswer(std::function<bool(const QByteArray &)> isPrompt);

    void crSent();
    // Whether `text`, just received, shows the procedure moving on.
    bool isProgress(const QByteArray &text);
    // The procedure ended: what was awaited is forgotten.
    void reset();

private:
    bool answersCr(const QByteArray &piece) const;

    std::function<bool(const QByteArray &)> isPrompt_;
    bool awaiting_ = false; // our CR has gone and nothing but its answer has come
    QByteArray pending_;    // the answer's last line, not yet ended
};

} // namespace krx
