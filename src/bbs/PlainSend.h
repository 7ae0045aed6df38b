#pragma once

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
class PlainSend final : public ProcedureHandler {
public:
    // `addCrlf` tells whether the user wants the text wrapped at 80 columns right now.
    PlainSend(QsoChannel &channel, MessageStore &store, const Settings &settings,
              std::function<bool()> addCrlf);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    void atPrompt();
    void sendNext();
    void readText();
    void textSent();
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    std::function<bool()> addCrlf_;
    TransferNotices notices_;
    ChunkedSender text_;
    QByteArray localNumber_;
};

} // namespace krx
