#pragma once

#include "bbs/TransferNotices.h"
#include "terminal/ChunkedSender.h"
#include "terminal/ProcedureTable.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace krx {

class MessageStore;
class QsoChannel;
class Timer;

// The compressed message send on one channel (procedures 13, 15, 18, 14, 16 and 17): at the
// BBS's first prompt it identifies itself as a forwarding station and proposes the first
// written message; an accepted one goes as a compressed block paced by the room the TNC has,
// one the BBS already has is marked sent at once, one it rejects goes back to unfinished, one
// it defers stays unsent; an error line or a prompt instead ends the session. When
// the BBS has nothing for us ("FF"), or offers messages of its own (answered "later"), the
// next message is proposed, or "FQ" ends the session and the link is closed at the BBS's
// prompt or after a time, whichever comes first.
class CompressedSend final : public ProcedureHandler {
public:
    static constexpr char identifier[] = "[prbykrx-1.0-ABFHM]";
    // Per step of the connect script, how long to wait for the prompt after "FQ".
    static constexpr int quitWaitPerStepMs = 2000;

    // `addCrlf` tells whether the user wants the text wrapped at 80 columns right now.
    CompressedSend(QsoChannel &channel, MessageStore &store, std::function<bool()> addCrlf);
    ~CompressedSend() override;

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;

private:
    void handleLine(const QByteArray &line);
    void propose();
    void answered(const QByteArray &line);
    // The notice `text` about the message proposed: its local number and BID.
    QString aboutMessage(const BiText &text) const;
    // An error line or a prompt where the dialogue's answer should be: the BBS is not
    // forwarding with us. The session ends; what it did not confirm stays unsent.
    void refused(const QByteArray &line);
    void accept();
    void blockSent();
    // The BBS has nothing for us: the message whose block went is done.
    void nothingForUs();
    // The BBS offers its own messages, which this session does not take.
    void deferTheirProposals();
    void end();
    void finish();

    QsoChannel &channel_;
    MessageStore &store_;
    std::function<bool()> addCrlf_;
    TransferNotices notices_;
    ChunkedSender block_;
    std::unique_ptr<Timer> quitWait_; // tmr_fbb700i
    QByteArray localNumber_;
    // A block went and its message is not yet marked sent.
    bool blockDone_ = false;
    // The BBS has answered a proposal: it took the identifier.
    bool identified_ = false;
    // The BBS's proposal lines since its last "F>".
    int theirProposals_ = 0;
};

} // namespace krx
