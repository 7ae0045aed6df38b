#pragma once

#include "bbs/TransferNotices.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>
#include <QFile>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The plain message fetch on one channel (procedures 4 and 5): at the BBS's first prompt it
// asks for the first queued message with the read command and writes every line that follows,
// as received, to the message file, up to the first prompt after the text has begun; then the
// next message, until the queue, rebuilt after the last one, is empty and the link is closed.
class PlainFetch final : public ProcedureHandler {
public:
    PlainFetch(QsoChannel &channel, MessageStore &store, const Settings &settings);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    // False when the line ended the message (the rest of the record is dropped).
    bool handleLine(const QByteArray &line);
    bool receiveLine(const QByteArray &line);
    // Starts the next queued message; ends the fetch when none can be started.
    void startNextMessage();
    bool startMessage();
    void messageEnded();
    void reportDone();
    // Closes the link, then ends the round.
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    TransferNotices notices_;
    QFile file_;
    int bytes_ = 0;
    bool bodyStarted_ = false;
    bool lineEndAtRecordEnd_ = false;
};

} // namespace krx
