#pragma once

#include "bbs/AnswerReader.h"
#include "bbs/TransferNotices.h"
#include "terminal/ChunkedSender.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>
#include <functional>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The plain message send on one channel (procedures 6, 7, 8, 9 and 37): at each prompt the
// next written message goes out with the send command, its title, its text in chunks paced by
// the room the TNC has, and "/EX"; after the last one the link is closed at the prompt.
// The title goes only when the BBS's whole answer to the send command ends in a line that is
// not its prompt (it asks for the title), the text only when its answer to the title does too.
// An answer that ends in the prompt, or holds an error line ("*** ..."), is a refusal: nothing
// more of that message goes, it becomes unfinished again with a notice quoting the BBS, and
// the next message goes at the prompt.
class PlainSend final : public ProcedureHandler {
public:
    // `addCrlf` tells whether the user wants the text wrapped at 80 columns right now.
    PlainSend(QsoChannel &channel, MessageStore &store, const Settings &settings,
              std::function<bool()> addCrlf);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    bool handleLine(const QByteArray &line);
    void atPrompt(const QByteArray &prompt);
    // The BBS waits for what it asked.
    void answerAsked();
    // A line of the dialogue to the BBS; what it said before is no part of the answer to come.
    void sendLine(const QByteArray &line);
    void nextMessage();
    void readText();
    void textSent();
    // The BBS did not take the message; `atPrompt` when it is back at its prompt already.
    void refused(bool atPrompt);
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    std::function<bool()> addCrlf_;
    TransferNotices notices_;
    ChunkedSender text_;
    AnswerReader answer_;
    QByteArray localNumber_;
    QByteArray firstLine_; // the first line with text of the BBS's answer
    QByteArray errorLine_; // the first error line of it
};

} // namespace krx
