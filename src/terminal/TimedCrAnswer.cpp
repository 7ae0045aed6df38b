/*
 * Tells the station's answer to our timed CR apart from real progress. crSent arms the check, and
 * reset disarms it and drops any unfinished line. While the check is armed, isProgress gathers
 * received text into lines and tests each complete line with answersCr. The first line that is not
 * an answer, any binary byte, or an overlong line without an end disarms the check and reports
 * progress.
 */
#include "terminal/TimedCrAnswer.h"

#include <algorithm>

namespace krx {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// A control character other than a line end or a tab: data, not a prompt's text.
bool isBinary(char c) {
    return uchar(c) < ' ' && !isLineEnd(c) && c != '\t';
}

} // namespace

TimedCrAnswer::TimedCrAnswer(std::function<bool(const QByteArray &)> isPrompt)
    : isPrompt_(std::move(isPrompt)) {}

void TimedCrAnswer::crSent() {
    awaiting_ = true;
}

void TimedCrAnswer::reset() {
    awaiting_ = false;
    pending_.clear();
}

bool TimedCrAnswer::isProgress(const QByteArray &text) {
    if (!awaiting_)
        return true;
    pending_ += text;
    // A binary byte in the new text decides at once, without waiting for a line end.
    bool progress = std::ranges::any_of(text, isBinary);
    qsizetype start = 0;
    for (qsizetype at = 0; !progress && at < pending_.size(); ++at) {
        if (!isLineEnd(pending_.at(at)))
            continue;
        // Each complete line, from `start` up to its line end, is tested. A CR LF pair leaves an
        // empty piece between the two, and answersCr counts an empty piece as an answer. For
        // example, "\r\nBBS>\r\n" gives the pieces "", "BBS>" and "", which are all answers, so
        // nothing is left over and the call returns false.
        progress = !answersCr(pending_.mid(start, at - start));
        start = at + 1;
    }
    // Only the unfinished tail is kept for the next call. Once progress is found, reset clears the
    // tail anyway.
    pending_.remove(0, start);
    // With longestPrompt at 160, a tail of 161 bytes that has no line end counts as progress.
    if (progress || pending_.size() > longestPrompt) {
        reset();
        return true;
    }
    return false;
}

bool TimedCrAnswer::answersCr(const QByteArray &piece) const {
    const QByteArray line = piece.trimmed();
    // A line that is blank after trimming, a line the isPrompt test accepts, and a line ending in
    // '>' each count as the answer to our CR.
    return line.isEmpty() || isPrompt_(line) || line.endsWith('>');
}

} // namespace krx
