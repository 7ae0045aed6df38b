/*
 * Receives one autobin file as a three-stage machine. handleResponse passes each received record
 * to consume, which hands every stage the bytes its predecessor left: the FramingLines buffer
 * finds the announcement, takeData writes exactly the announced count into the IncomingFile while
 * feeding the checksum, and readConfirmation reads the closing lines. Each outcome ends in
 * succeed, which commits the file, or end, which discards it, and both call finish. start resets
 * all per-transfer state, so one object can carry successive transfers.
 */
#include "terminal/AutobinReceive.h"

#include "foundation/CodePage.h"
#include "terminal/IncomingFile.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

namespace t = terminaltexts;
using namespace autobin;


} // namespace

AutobinReceive::AutobinReceive(QsoChannel &channel, ProcedureFamily family,
                               std::function<void()> changed)
    : AutobinTransfer(channel, family, std::move(changed)) {}

AutobinReceive::~AutobinReceive() = default;

void AutobinReceive::startRequest(AutobinVariant variant, const QByteArray &request,
                                  std::unique_ptr<IncomingFile> file, const QString &name) {
    sendText(request);
    // A transfer asked for here accepts any size the framing allows.
    start(variant, std::move(file), name, maxFileSize);
}

void AutobinReceive::startPut(AutobinVariant variant, std::unique_ptr<IncomingFile> file,
                              const QString &name, qint64 maxSize) {
    start(variant, std::move(file), name, maxSize);
}

void AutobinReceive::start(AutobinVariant variant, std::unique_ptr<IncomingFile> file,
                           const QString &name, qint64 maxSize) {
    file_ = std::move(file);
    stage_ = Stage::Announcement;
    extended_ = false;
    maxSize_ = maxSize;
    size_ = 0;
    count_ = 0;
    // A fresh register, so no bytes of an earlier transfer count.
    checksum_ = AutobinChecksum();
    begin(variant, name,
          variant == AutobinVariant::Mailbox ? procedures::autobinReceiveMailbox
                                             : procedures::autobinReceiveTerminal);
}

void AutobinReceive::handleResponse(const HostResponse &response) {
    // Other response codes, and any text after the transfer has finished, are ignored.
    if (response.code != textcodes::receivedText || !isRunning())
        return;
    heard();
    // Only the first length bytes of the response are the record.
    consume(response.text.left(response.length));
}

// The record's bytes go to the stage they belong to; what follows the end of a stage in the
// same record goes on to the next.
void AutobinReceive::consume(QByteArray bytes) {
    // Repeats only while a stage has just changed and bytes remain. Example: the record
    // "#BIN#3\rabc" plus a line reads the announcement, moves to Data, hands over "abc" and the
    // line, writes the three bytes, and passes the line to Confirmation.
    for (;;) {
        const Stage stage = stage_;
        switch (stage) {
        case Stage::Announcement:
            lines_.add(bytes);
            readAnnouncement();
            // While still waiting, the partial line stays in lines_; once announced, takeRest
            // moves whatever followed the announcement line out of lines_ into the data stage.
            bytes = stage_ == Stage::Announcement ? QByteArray() : lines_.takeRest();
            break;
        case Stage::Data:
            bytes = takeData(bytes);
            break;
        case Stage::Confirmation:
            lines_.add(bytes);
            // The confirmation stage takes every byte into lines_, so the loop ends after it.
            bytes.clear();
            readConfirmation();
            break;
        }
        if (!isRunning() || stage_ == stage || bytes.isEmpty())
            return;
    }
}

void AutobinReceive::readAnnouncement() {
    // Lines that hold neither "#BIN#" nor a refusal are passed over.
    while (const std::optional<QByteArray> text = lines_.next()) {
        if (text->contains(binMark)) {
            announced(announcementIn(*text));
            return;
        }
        if (const std::optional<QByteArray> refusal = refusalBeforeStart(*text)) {
            refused(*refusal);
            return;
        }
    }
}

void AutobinReceive::announced(const Announcement &announcement) {
    // A size that is no number answers "#ABORT#" before the file is discarded.
    if (!announcement.size) {
        notify(QString(),
               t::badSize.in(language()).arg(ansiToString(announcement.sizeText.left(20))),
               MessageIcon::Error);
        sendLine(abortLine);
        end();
        return;
    }
    // Too large: the transfer ends and the other side gets the text line instead of "#ABORT#".
    if (*announcement.size > maxSize_) {
        end();
        sendLine(stringToAnsi(t::putTooLarge.in(language()).arg(maxSize_)));
        return;
    }
    size_ = *announcement.size;
    // The extended form is honoured only in the mailbox variant.
    extended_ = isMailbox() && announcement.extended;
    sendLine(okMark);
    openMeter(t::receivingCaption, size_);
    stage_ = Stage::Data;
    setPhase(!isMailbox() ? procedures::autobinReceiveTerminalData
             : extended_  ? procedures::autobinReceiveExtendedData
                          : procedures::autobinReceiveMailboxData);
    // An empty file has no data bytes to wait for and goes straight to the confirmation.
    if (size_ == 0)
        dataComplete();
}

// Only the announced size is written; the rest of the record is the text after the data.
QByteArray AutobinReceive::takeData(const QByteArray &bytes) {
    // Takes the smaller of what is still owed and the record. Example: size 10, count 7, a record
    // of 5 bytes: 3 are written and the other 2 are returned for the confirmation.
    const QByteArray data = bytes.left(qsizetype(std::min<qint64>(size_ - count_, bytes.size())));
    if (!data.isEmpty()) {
        // A failed write aborts the transfer and discards the partial file.
        if (!file_->write(data)) {
            notifyFileError(file_->path(), file_->errorString());
            sendLine(abortLine);
            end();
            return {};
        }
        count_ += data.size();
        checksum_.add(data);
        // The meter counts in int; maxFileSize keeps the count within it.
        channel_.meter().StepMeter(int(count_));
    }
    // dataComplete changes stage_, so consume goes on with the bytes returned below.
    if (count_ >= size_)
        dataComplete();
    return bytes.mid(data.size());
}

void AutobinReceive::dataComplete() {
    stage_ = Stage::Confirmation;
    // The confirmation lines start clean, after the data.
    lines_.clear();
    switch (variant()) {
    case AutobinVariant::Mailbox:
        // The extended form sends its "#OK#" only after the file is kept, from succeed.
        if (!extended_)
            sendLine(okMark);
        setPhase(extended_ ? procedures::autobinReceiveExtendedChecksum
                           : procedures::autobinReceiveMailboxChecksum);
        return;
    case AutobinVariant::Krx:
        sendLine(okMark);
        setPhase(procedures::autobinReceiveTerminalChecksum);
        return;
    case AutobinVariant::T4:
        // The T4 family exchanges no checksum.
        sendLine(okMark);
        succeed(Check::NotExchanged);
        return;
    // The receiver stays silent here and waits for the sender.
    case AutobinVariant::KrxRemote:
    case AutobinVariant::T4Remote:
    case AutobinVariant::None:
        return; // the sender's "#OK#" ends it
    }
}

void AutobinReceive::readConfirmation() {
    // Started by the remote side: any "#OK#", in any case and even without a line end, completes
    // the transfer without comparing checksums.
    if (isStartedByRemote()) {
        bool ok = false;
        while (const std::optional<QByteArray> text = lines_.next())
            ok = ok || text->toUpper().contains(okMark);
        if (ok || lines_.partial().toUpper().contains(okMark))
            succeed(Check::NotExchanged);
        return;
    }
    while (const std::optional<QByteArray> text = lines_.next()) {
        if (text->contains(senderChecksumMark)) {
            const std::optional<quint16> theirs = checksumAfter(*text, senderChecksumMark);
            // A number that cannot be read gives nothing, which is unequal to any checksum and so
            // counts as Differs.
            succeed(theirs == checksum_.value() ? Check::Matches : Check::Differs);
            return;
        }
        // A mailbox back at its prompt gave no checksum.
        if (isMailbox() && channel_.IsPrompt(*text)) {
            succeed(Check::Missing);
            return;
        }
    }
}

// The whole file takes its name; a checksum that differs is reported and the file kept.
void AutobinReceive::succeed(Check check) {
    // Commit comes first: its failure is reported, the warnings still follow, and only a kept file
    // gets the done notice.
    const bool kept = file_->commit();
    if (!kept)
        notifyFileError(file_->path(), file_->errorString());
    // The remote side gets this side's checksum, or the failure text when the file could not be
    // kept.
    if (isStartedByRemote())
        sendLine(kept ? receiverChecksumMark + QByteArray::number(checksum_.value())
                      : stringToAnsi(t::remoteFileFailed.in(language()).arg(fileName())));
    // Saved before finish and the notices, so the extended form's closing "#OK#" goes last.
    const bool extended = extended_;
    finish();
    if (check == Check::Differs)
        notify(QString(), t::checksumError.in(language()), MessageIcon::Warning);
    else if (check == Check::Missing)
        notify(QString(), t::noChecksum.in(language()).arg(fileName()), MessageIcon::Warning);
    if (kept)
        showDone(t::receivedNotice);
    if (extended)
        sendLine(okMark);
}

void AutobinReceive::refused(const QByteArray &text) {
    showRefusal(text);
    end();
}

void AutobinReceive::end() {
    // file_ may already be empty when the transfer ended before.
    if (file_)
        file_->discard();
    file_.reset();
    finish();
}

void AutobinReceive::cancel() {
    sendLine(abortLine);
    end();
}

// Silence is handled as the user's cancel, with "#ABORT#" sent.
void AutobinReceive::silent() {
    cancel();
}

// No "#ABORT#": the link is gone.
void AutobinReceive::linkLost() {
    end();
}

} // namespace krx
