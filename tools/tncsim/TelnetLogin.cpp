/*
 * Runs the FBB login as a sequence of stages over text gathered across reads. Each feed() appends
 * to a hidden buffer, then keeps matching the current stage's expected text, queuing a reply and
 * cutting the buffer up to the match. Once the blank lines after the logon line are gone, whatever
 * remains is handed on as passed text. After that, each later feed passes its text straight
 * through.
 */
#include "tncsim/TelnetLogin.h"

#include <utility>

namespace krx::tncsim {

namespace {

constexpr char callPrompt[] = "Callsign : ";
constexpr char passwordPrompt[] = "Password : ";
constexpr char logonLine[] = "Logon Ok";

} // namespace

TelnetLogin::TelnetLogin(const QByteArray &call, QByteArray password)
    : call_(binaryMark + call), password_(std::move(password)) {}

TelnetLogin::Step TelnetLogin::feed(const QByteArray &text) {
    Step step;
    hidden_ += text;
    // Each stage waits for its text; several may be done by one read.
    for (bool progressed = true; progressed && stage_ != Stage::Done;) {
        progressed = false;
        qsizetype end = -1;
        switch (stage_) {
        case Stage::Call:
        case Stage::Password: {
            const char *prompt = stage_ == Stage::Call ? callPrompt : passwordPrompt;
            // A prompt is found anywhere in the hidden text, so any banner before it is cut away
            // along with it.
            const qsizetype at = hidden_.indexOf(prompt);
            if (at < 0)
                break;
            end = at + qsizetype(qstrlen(prompt));
            step.reply += (stage_ == Stage::Call ? call_ : password_) + '\r';
            stage_ = stage_ == Stage::Call ? Stage::Password : Stage::Logon;
            break;
        }
        case Stage::Logon: {
            const qsizetype at = hidden_.indexOf(logonLine);
            // "Logon Ok" alone is not enough: the stage waits until the CR ending that line has
            // arrived.
            const qsizetype lineEnd = at < 0 ? -1 : hidden_.indexOf('\r', at);
            if (lineEnd < 0)
                break;
            end = lineEnd + 1;
            stage_ = Stage::BlankLines;
            break;
        }
        case Stage::BlankLines: {
            qsizetype blank = 0;
            while (blank < hidden_.size() &&
                   (hidden_.at(blank) == '\r' || hidden_.at(blank) == '\n'))
                ++blank;
            // All blank so far: drop it and stay in this stage, so blank lines split across reads
            // are all removed.
            if (blank == hidden_.size()) {
                hidden_.clear();
                break;
            }
            end = blank;
            stage_ = Stage::Done;
            break;
        }
        case Stage::Done:
            break;
        }
        if (end >= 0) {
            hidden_.remove(0, end);
            progressed = true;
        }
    }
    if (stage_ == Stage::Done)
        step.passed = std::exchange(hidden_, {});
    return step;
}

} // namespace krx::tncsim
