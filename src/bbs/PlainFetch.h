#pragma once

#include "bbs/AnswerReader.h"
#include "bbs/IncomingMessageFile.h"
#include "bbs/TransferNotices.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The plain message fetch on one channel (procedures 4 and 5): at the BBS's first prompt it
// asks for the first queued message with the read command and writes every line that follows,
// as received, to the message file, up to the BBS's prompt; then the next message, until the
// queue, rebuilt after the last one, is empty and the link is closed. The end of a message is
// the BBS's prompt after which nothing more comes (see AnswerReader): a bulletin line that
// looks like the prompt is text. A read the BBS refuses (its answer begins with an error line
// "*** ...") fetches nothing and marks the header failed.
class PlainFetch final : public ProcedureHandler {
public:
    PlainFetch(QsoChannel &channel, MessageStore &store, const Settings &settings);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    bool handleLine(const QByteArray &line);
    void atPrompt();
    // Starts the next queued message; ends the fetch when none can be started.
    void startNextMessage();
    bool startMessage();
    void messageEnded();
    void reportDone();
    void fileError();
    // Closes the link, then ends the round.
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    TransferNotices notices_;
    AnswerReader answer_;
    IncomingMessageFile file_;
    int bytes_ = 0;
    bool textBegun_ = false; // a line with text has come since the read command
    bool refused_ = false;   // and it was an error line
};

} // namespace krx
