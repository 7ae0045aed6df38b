#pragma once

#include "bbs/TransferNotices.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The compressed message fetch on one channel (procedures 10, 11 and 12): at the BBS's first
// prompt it identifies itself, then asks for each queued message with "F<" + number and takes
// the compressed block that comes back, byte by byte into a buffer sized from the header's
// size, until the block is whole; the message file is written only then. A refused block ends
// the fetch; a message the BBS does not have is marked failed and the next one asked for.
class CompressedFetch final : public ProcedureHandler {
public:
    static constexpr char identifier[] = "[prbykrx-1.0]";

    CompressedFetch(QsoChannel &channel, MessageStore &store, const Settings &settings);

    // The receive buffer for a message of `size` bytes: room for the block with its framing.
    static int bufferSize(qint32 size);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    void handleLines();
    void receive(const QByteArray &data);
    // Acts on the block received so far.
    void checkBlock();
    // Drops what the mailbox printed before the block (its prompt after the last message).
    bool skipTextBeforeBlock();
    bool refusedByMailbox();
    void messageComplete(const QByteArray &title);
    void requestNext();
    void fail(const QString &text);
    void restartTauko();
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    const Settings &settings_;
    TransferNotices notices_;
    QByteArray buffer_;
    int capacity_ = 0;
    bool firstResult_ = false;
};

} // namespace krx
