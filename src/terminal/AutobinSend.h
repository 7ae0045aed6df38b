#pragma once

#include "terminal/AutobinChecksum.h"
#include "terminal/AutobinTransfer.h"
#include "terminal/ChunkedSender.h"

#include <QFile>

namespace krx {

// Sending one file by autobin (the mailbox variant in procedures 24, 25 and 26, the terminal
// variants in 33, 34 and 35). After the announcement ("#BIN#" + size) the receiver's "#OK#"
// lets the first chunk go; the rest follows paced by the room the TNC has, as the plain send
// paces a message, read from the file as it goes; the checksum exchange of the variant ends
// it. A refusal ("***"), the receiver's "#ABORT#", a mailbox back at its prompt, silence and
// link loss end it; the file is only read, never changed.
class AutobinSend final : public AutobinTransfer {
public:
    AutobinSend(QsoChannel &channel, ProcedureFamily family, std::function<void()> changed);
    ~AutobinSend() override;

    // Started here: `request` (such as "BPUT NAME") and the announcement go out. `path` is
    // the file's full path, which the mailbox variant's cancel notice shows.
    void startOffer(AutobinVariant variant, const QByteArray &request, std::unique_ptr<QFile> file,
                    qint64 size, const QString &name, const QString &path);
    // The remote station's get command: the announcement goes out.
    void startGet(AutobinVariant variant, std::unique_ptr<QFile> file, qint64 size,
                  const QString &name);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;
    // The link is dropped ("d"): the receiver has no other way to learn of it.
    void cancel() override;

private:
    enum class Stage { Announced, Data, Confirmation };
    enum class Check { Matches, Differs, Missing, NotExchanged };

    void start(AutobinVariant variant, std::unique_ptr<QFile> file, qint64 size,
               const QString &name, const QString &path);
    void readLines();
    void readLine(const QByteArray &text);
    void announcedLine(const QByteArray &text);
    void confirmationLine(const QByteArray &text);
    void goAhead();
    void sendMore();
    void dataSent();
    void succeed(Check check);
    void canceledByReceiver();
    void readFailed();
    void end();
    void silent() override;

    std::unique_ptr<QFile> file_;
    QString path_;
    ChunkedSender sender_;
    AutobinChecksum checksum_;
    Stage stage_ = Stage::Announced;
};

} // namespace krx
