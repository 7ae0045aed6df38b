#pragma once

#include "bbs/TransferNotices.h"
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
    static constexpr int wrapWidth = 80;

    // `addCrlf` tells whether the user wants the text wrapped at 80 columns right now.
    PlainSend(QsoChannel &channel, MessageStore &store, const Settings &settings,
              std::function<bool()> addCrlf);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

    // The text as it goes out: a text with sections (7plus, info, text) exactly as stored,
    // any other converted to OEM when the conversion is on and wrapped when asked.
    QByteArray outgoingText(const QByteArray &stored) const;
    // Whether the TNC has room for the first chunk, from the room figure `room` and the
    // channel's frames not yet sent.
    static bool hasRoom(int room, int unsentFrames);
    // Whether to stop after `chunks` chunks sent on one poll answer.
    static bool stopsAfter(int room, int chunks);

private:
    void atPrompt();
    void sendNext();
    void readText();
    void sendChunks();
    void textSent();
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    std::function<bool()> addCrlf_;
    TransferNotices notices_;
    QByteArray text_;
    int sent_ = 0;
    int chunkSize_ = 0;
    QByteArray localNumber_;
};

} // namespace krx
