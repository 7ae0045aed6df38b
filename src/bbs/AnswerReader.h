#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

namespace krx {

class QsoChannel;
class Timer;

// A prompt line as two prompts of one mailbox are compared: trimmed, in upper case, each run of
// digits one '#'. LinFBB counts the users on line in its prompt ("(1) QQ2BBS BBS (H for help) >"
// becomes "(3) ..."); other mailboxes show the time or a message number there.
QByteArray promptShape(const QByteArray &line);

// LinFBB's paging questions, sent without a line end after each page of output: one in a
// listing, one elsewhere. The mailbox waits for an answer; a CR continues the output.
inline constexpr char listingPagingQuestion[] =
    "ENTER = continue, A = Abort, R/V # = Read message # ->";
inline constexpr char pagingQuestion[] =
    "ENTER = continue, A = Abort, N = Next, C = remove paging -->";

// What a mailbox sends on a channel during a mail dialogue, taken line by line (up to each CR;
// an LF after it goes with it, also from the next record), and when an answer of the mailbox is
// whole: nothing more has come on the channel for the link's quiet time (see AnswerQuiet.h).
// A paging question that ends what came is answered with a CR at once and dropped.
class AnswerReader {
public:
    enum class PromptRule {
        // The prompt ends a text anyone may have written (a message, a listing): a line that
        // passes the prompt test, is the last thing received, is followed by the quiet time
        // and, once the mailbox's prompt is known (the first one taken), has its shape.
        Guarded,
        // The prompt ends the mailbox's own short answers (to the send command, the title,
        // "/EX"): a line that passes the prompt test and is the last thing received.
        AtOnce,
    };

    struct Handlers {
        // A line of the answer that is not taken as the prompt. False when the dialogue took
        // the rest of the record away (the lines after it are not handled).
        std::function<bool(const QByteArray &line)> line;
        // The mailbox is back at its prompt; `prompt` is that line.
        std::function<void(const QByteArray &prompt)> prompt;
        // The mailbox has said nothing for the quiet time and is not at its prompt: it waits for
        // the answer to a question. `last` is what it said last (a line, or text without a line
        // end). Empty when nothing has come since the last command.
        std::function<void(const QByteArray &last)> waiting;
    };

    AnswerReader(QsoChannel &channel, PromptRule rule, Handlers handlers);
    ~AnswerReader();

    // The data of one received text record.
    void receive(const QByteArray &data);
    // A command went out: what came before it is no part of the answer to come.
    void commandSent();
    // The dialogue ended: nothing is held, nothing is waited for; the mailbox's prompt is
    // learned anew the next time.
    void stop();
    // A prompt line came last and waits for the quiet time to confirm it.
    bool holdsPrompt() const { return held_.has_value(); }

private:
    void takeLines();
    void answerPagingQuestion();
    bool endsAnswer(const QByteArray &line, bool prompt) const;
    void quiet();

    QsoChannel &channel_;
    PromptRule rule_;
    Handlers handlers_;
    std::unique_ptr<Timer> quiet_;
    QByteArray buffer_;
    std::optional<QByteArray> held_;
    QByteArray last_;
    QByteArray promptShape_; // empty until the mailbox's prompt has been seen
    bool lineEndAtRecordEnd_ = false;
};

} // namespace krx
