#pragma once

#include "bbs/TransferNotices.h"
#include "sevenplus/FbbFrames.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>

namespace krx {

class MessageStore;
class QsoChannel;
struct Settings;

// The compressed message fetch on one channel (procedures 10, 11 and 12): at the BBS's first
// prompt it identifies itself, then asks for each queued message with "F<" + number and takes
// the compressed block that comes back into a buffer that grows as the block arrives, until
// the block is whole; the message file is written only then. The next message is asked for at
// the prompt that follows the block, so that whatever the BBS says before the next block
// answers that request. A broken block ends the fetch; a message the BBS does not have is
// marked failed and the next one asked for. An error line or a prompt instead of a block is
// the BBS refusing compressed messages to this user: that message is marked failed, the user
// is told, and the round ends.
class CompressedFetch final : public ProcedureHandler {
public:
    static constexpr char identifier[] = "[prbykrx-1.0]";
    // The most bytes one message's block may take. A mailbox's messages are kilobytes (a
    // 7plus part some tens of them), so this is far beyond any real one, and small enough
    // that a stream that never ends cannot fill the memory: a block that grows past it fails
    // as a broken block does.
    static constexpr int maxBlockBytes = 2 * 1024 * 1024;

    CompressedFetch(QsoChannel &channel, MessageStore &store, const Settings &settings);

    // The block expected for a message of `size` bytes, the meter's maximum: room for the
    // compressed text with its framing, at most maxBlockBytes. A block may still be bigger
    // (a text that does not compress), and the buffer grows for it.
    static int bufferSize(qint32 size);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    void handleLines();
    void receive(const QByteArray &data);
    // Acts on the block received so far.
    void checkBlock();
    // Looks at the mailbox's text before the block: false when it refused the request (and
    // the round has ended), else true with the text dropped.
    bool readTextBeforeBlock();
    // The bytes up to `blockEnd` were the block (or the cancel frame); what follows is text.
    void blockEnded(qsizetype blockEnd);
    void messageComplete(const QByteArray &title, qsizetype blockEnd);
    // The mailbox's `line` refused the request for the current message.
    void refused(const QByteArray &line);
    // The identifier was refused: the message that would have been asked for is failed.
    void identifierRefused(const QByteArray &line);
    bool takeNextHeader();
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
    fbb::FrameScanner scanner_;
    bool blockBegun_ = false; // an SOH or CAN has come for the current request
};

} // namespace krx
