#pragma once

#include "foundation/Prompter.h"
#include "terminal/AutobinTransfer.h"
#include "terminal/PublicFolder.h"
#include "terminal/QsoChannel.h"
#include "terminal/RemoteCommands.h"

#include <QFile>
#include <QObject>
#include <memory>

namespace krx {

class AutobinReceive;
class AutobinSend;
class RawFileSend;

// The files of one channel: the autobin transfers the menus start ("Autobin RX" and
// "AutoBin TX", each with FBB, KRX and T4), receiving everything of the channel into a file
// and sending a file as it is, and the remote commands that put and get the files of the
// public folder. It gives the channel its transfer procedures and must go before it.
class FileTransfers final : public QObject, public RawFileTransfers {
    Q_OBJECT
public:
    enum class Direction { Receive, Send };

    FileTransfers(QsoChannel &channel, RemoteCommands::Hooks remote, QObject *parent = nullptr);
    ~FileTransfers() override;

    // The menu entries (FBB1Click, KRX1Click, T41Click and FBB2Click, KRX2Click, T42Click):
    // variant Mailbox, Krx or T4. A second click on a running transfer's entry asks whether to
    // cancel it.
    void StartAutobinReceive(AutobinVariant variant) { startAutobin(Direction::Receive, variant); }
    void StartAutobinSend(AutobinVariant variant) { startAutobin(Direction::Send, variant); }
    // "File RX": receiving into a file, or its end when it runs.
    void TiedostoRX1Click();
    // "File TX": sending a file as it is, or its end when it runs.
    void TiedostoTX1Click();

    // The entry a running transfer was started from (its direction's main entry is checked
    // with it); None when none runs or the remote station started it.
    AutobinVariant checkedEntry(Direction direction) const;
    bool rawReceiving() const { return rawReceive_ != nullptr; }
    bool rawSending() const;

    // RawFileTransfers
    bool isReceiving() const override { return rawReceiving(); }
    void receive(const QByteArray &bytes) override;
    void endTransfers() override;

signals:
    // A transfer started or ended: the menus' check marks follow.
    void changed();

private:
    void startAutobin(Direction direction, AutobinVariant variant);
    void askToCancel(Direction direction);
    void chooseReceiveFile(AutobinVariant variant);
    void chooseSendFile(AutobinVariant variant);
    // After a dialog (which lets the wire go on) the channel must still be free and linked.
    bool channelStillFree();
    std::unique_ptr<QFile> openToSend(const QString &path);
    const AutobinTransfer *runningAutobin() const;
    AutobinReceive &receiverFor(AutobinVariant variant) const;
    AutobinSend &senderFor(AutobinVariant variant) const;
    void show(const BiText &text, MessageIcon icon = MessageIcon::None);
    void transfersChanged();

    QsoChannel &channel_;
    PublicFolder folder_;
    AutobinReceive *mailboxReceive_;
    AutobinReceive *terminalReceive_;
    AutobinSend *mailboxSend_;
    AutobinSend *terminalSend_;
    RawFileSend *rawSend_;
    std::unique_ptr<RemoteCommands> remote_;
    std::unique_ptr<QFile> rawReceive_;
    PendingQuestion cancelQuestion_;
};

} // namespace krx
