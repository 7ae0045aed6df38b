#pragma once

#include "terminal/AutobinChecksum.h"
#include "terminal/AutobinTransfer.h"

namespace krx {

class IncomingFile;

// Receiving one file by autobin (the mailbox variant in procedures 21, 22, 23 and, with the
// extended header, 39 and 40; the terminal variants in 30, 31 and 32). The sender announces
// the size ("#BIN#" + size), is told to go on ("#OK#"), sends exactly that many bytes, and
// the transfer ends with the checksum exchange of its variant. Records may be split anywhere:
// bytes beyond the size are never written and are read as the framing line that follows.
// A refusal ("***"), a mailbox back at its prompt, a bad size, a failed write, the user's
// cancel, silence and link loss all end the transfer with the file removed: only a whole file
// takes its name.
class AutobinReceive final : public AutobinTransfer {
public:
    AutobinReceive(QsoChannel &channel, ProcedureFamily family, std::function<void()> changed);
    ~AutobinReceive() override;

    // Started here: `request` (such as "BGET name") asks the other side for the file, which
    // goes to `file`; `name` is what the notices call it.
    void startRequest(AutobinVariant variant, const QByteArray &request,
                      std::unique_ptr<IncomingFile> file, const QString &name);
    // The remote station's put command: its announcement comes next. Sizes over `maxSize`
    // are refused.
    void startPut(AutobinVariant variant, std::unique_ptr<IncomingFile> file, const QString &name,
                  qint64 maxSize);

    void handleResponse(const HostResponse &response) override;
    void linkLost() override;
    // "#ABORT#" goes to the sender and the file is removed.
    void cancel() override;

private:
    enum class Stage { Announcement, Data, Confirmation };
    // What the sender's checksum said of the file.
    enum class Check { Matches, Differs, Missing, NotExchanged };

    void start(AutobinVariant variant, std::unique_ptr<IncomingFile> file, const QString &name,
               qint64 maxSize);
    void consume(QByteArray bytes);
    void readAnnouncement();
    void announced(const autobin::Announcement &announcement);
    QByteArray takeData(const QByteArray &bytes);
    void dataComplete();
    void readConfirmation();
    void succeed(Check check);
    void refused(const QByteArray &text);
    void end();
    void silent() override;

    std::unique_ptr<IncomingFile> file_;
    Stage stage_ = Stage::Announcement;
    bool extended_ = false;
    qint64 maxSize_ = 0;
    qint64 size_ = 0;
    qint64 count_ = 0;
    AutobinChecksum checksum_;
};

} // namespace krx
