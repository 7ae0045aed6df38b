/*
 * Sends one file by autobin. startOffer or startGet sends the "#BIN#" announcement, and start arms
 * the ChunkedSender with a reader that takes bytes from the file and adds them to the checksum as
 * they go out. handleResponse uses code 0 responses to pace the data and feeds received text
 * through FramingLines to readLine, which acts by stage: the go-ahead, an abort during data, or
 * the confirmation of the variant. Every outcome reaches end, which releases the file, clears the
 * sender and calls finish.
 */
#include "terminal/AutobinSend.h"

#include "foundation/CodePage.h"
#include "hostmode/SendOperations.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"
#include "transport/HostResponse.h"

#include <QDir>

namespace krx {

namespace {

namespace t = terminaltexts;
using namespace autobin;


// The "#OK#" is matched in any case, anywhere in the text.
bool hasOk(const QByteArray &text) {
    return text.toUpper().contains(okMark);
}

} // namespace

AutobinSend::AutobinSend(QsoChannel &channel, ProcedureFamily family, std::function<void()> changed)
    : AutobinTransfer(channel, family, std::move(changed)), sender_(channel) {}

AutobinSend::~AutobinSend() = default;

void AutobinSend::startOffer(AutobinVariant variant, const QByteArray &request,
                             std::unique_ptr<QFile> file, qint64 size, const QString &name,
                             const QString &path) {
    sendText(request);
    // The size goes out as a decimal number right after the mark.
    sendLine(binMark + QByteArray::number(size));
    start(variant, std::move(file), size, name, path);
}

void AutobinSend::startGet(AutobinVariant variant, std::unique_ptr<QFile> file, qint64 size,
                           const QString &name) {
    sendLine(binMark + QByteArray::number(size));
    // For the remote's get, the name also serves as the path shown in the cancel notice.
    start(variant, std::move(file), size, name, name);
}

void AutobinSend::start(AutobinVariant variant, std::unique_ptr<QFile> file, qint64 size,
                        const QString &name, const QString &path) {
    file_ = std::move(file);
    path_ = path;
    checksum_ = AutobinChecksum();
    stage_ = Stage::Announced;
    begin(variant, name,
          variant == AutobinVariant::Mailbox ? procedures::autobinSendMailbox
                                             : procedures::autobinSendTerminal);
    // The checksum is taken from the bytes as they are read, so it covers exactly what the sender
    // passed on.
    sender_.start(
        [this](int count) {
            const QByteArray bytes = file_->read(count);
            checksum_.add(bytes);
            return bytes;
        },
        int(size));
    openMeter(t::transmissionCaption, size);
}

void AutobinSend::handleResponse(const HostResponse &response) {
    if (!isRunning())
        return;
    // Code 0 responses only pace the data; outside the data stage they are ignored.
    if (response.code == 0) {
        if (stage_ == Stage::Data && ChunkedSender::paces(response))
            sendMore();
        return;
    }
    if (response.code != textcodes::receivedText)
        return;
    heard();
    lines_.add(response.text.left(response.length));
    readLines();
}

void AutobinSend::readLines() {
    // Stops as soon as a line ends the transfer, so later lines are not read.
    while (isRunning()) {
        const std::optional<QByteArray> text = lines_.next();
        if (!text)
            break;
        readLine(*text);
    }
    // A go-ahead needs no line end.
    const bool waitsForOk =
        stage_ == Stage::Announced || (stage_ == Stage::Confirmation && isStartedByRemote());
    // takeRest hands over all the partial text and empties the buffer.
    if (isRunning() && waitsForOk && hasOk(lines_.partial()))
        readLine(lines_.takeRest());
}

void AutobinSend::readLine(const QByteArray &text) {
    switch (stage_) {
    case Stage::Announced:
        announcedLine(text);
        return;
    case Stage::Data:
        // During the data only an exact "#ABORT#" line counts.
        if (text == abortLine)
            canceledByReceiver();
        return;
    case Stage::Confirmation:
        confirmationLine(text);
        return;
    }
}

void AutobinSend::announcedLine(const QByteArray &text) {
    if (hasOk(text)) {
        goAhead();
        return;
    }
    // The receiver may say no before the data as well.
    if (text == abortLine) {
        canceledByReceiver();
        return;
    }
    if (const std::optional<QByteArray> refusal = refusalBeforeStart(text)) {
        showRefusal(*refusal);
        end();
    }
}

void AutobinSend::confirmationLine(const QByteArray &text) {
    if (text == abortLine) {
        canceledByReceiver();
        return;
    }
    switch (variant()) {
    case AutobinVariant::Mailbox:
        // The mailbox variant waits for the receiver's checksum, a refusal or its prompt; other
        // lines are ignored.
        if (text.contains(receiverChecksumMark)) {
            succeed(checksumAfter(text, receiverChecksumMark) == checksum_.value()
                        ? Check::Matches
                        : Check::Differs);
        } else if (const std::optional<QByteArray> refusal = refusalIn(text)) {
            showRefusal(*refusal);
            end();
        } else if (channel_.IsPrompt(text)) {
            succeed(Check::Missing);
        }
        return;
    case AutobinVariant::Krx:
    case AutobinVariant::T4: {
        // The first line after the data; the receiver's checksum, when it gives one, is
        // checked.
        const Check check = !text.contains(receiverChecksumMark) ? Check::NotExchanged
                            : checksumAfter(text, receiverChecksumMark) == checksum_.value()
                                ? Check::Matches
                                : Check::Differs;
        // The first line after the data ends the exchange: this side's checksum goes back and the
        // transfer succeeds.
        sendLine(receiverChecksumMark + QByteArray::number(checksum_.value()));
        succeed(check);
        return;
    }
    case AutobinVariant::KrxRemote:
    case AutobinVariant::T4Remote:
        // Lines without "#OK#" are ignored.
        if (hasOk(text)) {
            sendLine(senderChecksumMark + QByteArray::number(checksum_.value()));
            succeed(Check::NotExchanged);
        }
        return;
    case AutobinVariant::None:
        return;
    }
}

void AutobinSend::goAhead() {
    stage_ = Stage::Data;
    setPhase(isMailbox() ? procedures::autobinSendMailboxData
                         : procedures::autobinSendTerminalData);
    // A file that fits in the first chunk is done at once; a read failure drops the link.
    sender_.sendFirst();
    if (sender_.failed())
        readFailed();
    else if (sender_.done())
        dataSent();
}

void AutobinSend::sendMore() {
    const int before = sender_.sent();
    const bool done = sender_.sendChunks();
    if (sender_.failed()) {
        readFailed();
        return;
    }
    // heard is called only when the count of bytes sent grew.
    if (sender_.sent() > before)
        heard(); // the bytes are leaving: the link is alive
    if (done)
        dataSent();
}

void AutobinSend::dataSent() {
    // Every byte has been read; the file object itself stays until end.
    file_->close();
    stage_ = Stage::Confirmation;
    lines_.clear();
    if (isStartedByRemote())
        return; // the receiver's "#OK#" ends it
    sendLine(okMark);
    setPhase(isMailbox() ? procedures::autobinSendMailboxChecksum
                         : procedures::autobinSendTerminalChecksum);
}

void AutobinSend::succeed(Check check) {
    // The transfer ends before the notices are shown.
    end();
    if (check == Check::Differs)
        notify(QString(), t::checksumError.in(language()), MessageIcon::Warning);
    else if (check == Check::Missing)
        notify(QString(), t::noChecksum.in(language()).arg(fileName()), MessageIcon::Warning);
    showDone(t::transmittedNotice);
}

void AutobinSend::canceledByReceiver() {
    const bool mailbox = isMailbox();
    end();
    // The mailbox variant's notice shows the file's full path in native separators, the terminal
    // variants' its name.
    const QString text =
        t::fileNoticeStart.in(language()) +
        (mailbox ? QDir::toNativeSeparators(path_) : fileName()) +
        (mailbox ? t::mailboxSendCanceled : t::terminalSendCanceled).in(language()) +
        QLatin1Char('\r');
    channel_.ShowText(stringToAnsi(text), textcodes::notice);
}

// The receiver waits for bytes that cannot come: the link goes, as for the user's cancel.
void AutobinSend::readFailed() {
    // The error string is taken before cancel calls end and releases the file.
    notifyFileError(path_, file_->errorString());
    cancel();
}

void AutobinSend::cancel() {
    // The link on this channel is dropped with the "d" command.
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    end();
}

void AutobinSend::end() {
    file_.reset();
    sender_.clear();
    finish();
}

// Silence ends the transfer without sending anything.
void AutobinSend::silent() {
    end();
}

void AutobinSend::linkLost() {
    end();
}

} // namespace krx
