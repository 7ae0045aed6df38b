/*
 * Sets up a channel's file transfers and drives its file menus. The constructor hands two autobin
 * receivers, two autobin senders and a raw sender to the channel's procedure table, keeping plain
 * pointers to them, and the terminal pair is shared with the remote command handler. Menu entries
 * check what already runs, ask for a file, open it and start the matching handler with its request
 * line. Every start and end of a handler reaches `transfersChanged`, which withdraws a pending
 * cancel question once no autobin transfer runs and emits `changed`. The destructor removes every
 * handler and hook it installed.
 */
#include "terminal/FileTransfers.h"

#include "foundation/CodePage.h"
#include "terminal/AutobinReceive.h"
#include "terminal/AutobinSend.h"
#include "terminal/FileFailure.h"
#include "terminal/IncomingFile.h"
#include "terminal/RawFileSend.h"
#include "terminal/TerminalTexts.h"

#include <QFileInfo>
#include <cerrno>

namespace krx {

namespace {

namespace t = terminaltexts;

// These are the four families the destructor unregisters, besides the raw sender.
constexpr ProcedureFamily autobinFamilies[] = {
    ProcedureFamily::AutobinReceiveMailbox, ProcedureFamily::AutobinSendMailbox,
    ProcedureFamily::AutobinReceiveTerminal, ProcedureFamily::AutobinSendTerminal};

// The word that asks the other side for a file, or offers it one.
QByteArray requestWord(FileTransfers::Direction direction, AutobinVariant variant) {
    // Examples: mailbox receive gives "BGET", T4 send gives "/BPUT", and Krx or either remote
    // variant gives "//BGET" or "//BPUT".
    const bool receive = direction == FileTransfers::Direction::Receive;
    switch (variant) {
    case AutobinVariant::Mailbox:
        return receive ? "BGET" : "BPUT";
    case AutobinVariant::T4:
        return receive ? "/BGET" : "/BPUT";
    default:
        return receive ? "//BGET" : "//BPUT";
    }
}

template <typename Handler>
Handler *add(ProcedureTable &table, ProcedureFamily family, std::unique_ptr<Handler> handler) {
    // The pointer is taken before ownership moves into the table; the constructor keeps it so it
    // can reach the handler later.
    Handler *added = handler.get();
    table.registerHandler(family, std::move(handler));
    return added;
}

} // namespace

FileTransfers::FileTransfers(QsoChannel &channel, RemoteCommands::Hooks remote, QObject *parent)
    : QObject(parent), channel_(channel), folder_(channel.context().run.directory) {
    ProcedureTable &table = channel.procedures();
    // Every handler reports its starts and ends through this lambda, which goes to
    // transfersChanged.
    const auto changed = [this] { transfersChanged(); };
    mailboxReceive_ = add(
        table, ProcedureFamily::AutobinReceiveMailbox,
        std::make_unique<AutobinReceive>(channel, ProcedureFamily::AutobinReceiveMailbox, changed));
    mailboxSend_ =
        add(table, ProcedureFamily::AutobinSendMailbox,
            std::make_unique<AutobinSend>(channel, ProcedureFamily::AutobinSendMailbox, changed));
    terminalReceive_ = add(table, ProcedureFamily::AutobinReceiveTerminal,
                           std::make_unique<AutobinReceive>(
                               channel, ProcedureFamily::AutobinReceiveTerminal, changed));
    terminalSend_ =
        add(table, ProcedureFamily::AutobinSendTerminal,
            std::make_unique<AutobinSend>(channel, ProcedureFamily::AutobinSendTerminal, changed));
    rawSend_ =
        add(table, ProcedureFamily::RawFileSend, std::make_unique<RawFileSend>(channel, changed));
    // Remote commands get the terminal pair, so transfers asked for by the other side use the same
    // handlers as the Krx and T4 menu entries.
    remote_ = std::make_unique<RemoteCommands>(channel, folder_, *terminalReceive_, *terminalSend_,
                                               std::move(remote));
    channel.setRawFileTransfers(this);
    channel.setRemoteCommandCheck(
        [this](const HostResponse &response) { remote_->CheckRemoteCommand(response); });
}

FileTransfers::~FileTransfers() {
    // The channel's hooks are cleared first, so the channel no longer calls into this object while
    // its handlers are being unregistered.
    channel_.setRawFileTransfers(nullptr);
    channel_.setRemoteCommandCheck({});
    ProcedureTable &table = channel_.procedures();
    for (const ProcedureFamily family : autobinFamilies)
        table.registerHandler(family, nullptr);
    table.registerHandler(ProcedureFamily::RawFileSend, nullptr);
}

const AutobinTransfer *FileTransfers::runningAutobin() const {
    // Checked in this order: mailbox receive, mailbox send, terminal receive, terminal send. The
    // first one running is returned.
    for (const AutobinTransfer *transfer : {static_cast<const AutobinTransfer *>(mailboxReceive_),
                                            static_cast<const AutobinTransfer *>(mailboxSend_),
                                            static_cast<const AutobinTransfer *>(terminalReceive_),
                                            static_cast<const AutobinTransfer *>(terminalSend_)})
        if (transfer->isRunning())
            return transfer;
    return nullptr;
}

// Gives the running transfer's variant only when it goes in `direction` and was started here
// (Mailbox, Krx or T4). Example: a running T4 send asked about Receive gives None, and so does a
// KrxRemote receive asked about Receive.
AutobinVariant FileTransfers::checkedEntry(Direction direction) const {
    const AutobinTransfer *transfer = runningAutobin();
    if (!transfer)
        return AutobinVariant::None;
    const bool receiving = transfer == mailboxReceive_ || transfer == terminalReceive_;
    if (receiving != (direction == Direction::Receive))
        return AutobinVariant::None;
    const AutobinVariant variant = transfer->variant();
    const bool fromMenu = variant == AutobinVariant::Mailbox || variant == AutobinVariant::Krx ||
                          variant == AutobinVariant::T4;
    return fromMenu ? variant : AutobinVariant::None;
}

bool FileTransfers::rawSending() const {
    return rawSend_->isRunning();
}

AutobinReceive &FileTransfers::receiverFor(AutobinVariant variant) const {
    // Every variant other than Mailbox uses the terminal handlers.
    return variant == AutobinVariant::Mailbox ? *mailboxReceive_ : *terminalReceive_;
}

AutobinSend &FileTransfers::senderFor(AutobinVariant variant) const {
    return variant == AutobinVariant::Mailbox ? *mailboxSend_ : *terminalSend_;
}

void FileTransfers::show(const BiText &text, MessageIcon icon) {
    channel_.context().run.services.prompter.message(
        QString(), text.in(channel_.context().run.language()), icon, MessageButtons::Ok);
}

void FileTransfers::startAutobin(Direction direction, AutobinVariant variant) {
    const AutobinTransfer *running = runningAutobin();
    // Another variant already running blocks any start, whichever direction is asked.
    if (running && running->variant() != variant) {
        show(t::autobinAlreadyRunning);
        return;
    }
    const AutobinVariant checked = checkedEntry(direction);
    const bool procedureRuns = channel_.procedureState().Procedure != procedures::none;
    // A procedure runs that is not this menu entry's own transfer, such as a remote-started
    // transfer or another automatic procedure.
    if (checked != variant && procedureRuns) {
        show(t::automaticRunning);
        return;
    }
    // This entry's own transfer is mid-procedure, so choosing the entry again asks whether to
    // cancel it.
    if (checked != AutobinVariant::None && procedureRuns) {
        askToCancel(direction);
        return;
    }
    // This entry's transfer counts as running while no procedure is set, so nothing new is
    // started.
    if (checked != AutobinVariant::None) {
        show(t::transferRunning, MessageIcon::Warning);
        return;
    }
    if (channel_.linkState() != LinkState::Connected) {
        show(t::noConnection, MessageIcon::Information);
        return;
    }
    if (direction == Direction::Receive)
        chooseReceiveFile(variant);
    else
        chooseSendFile(variant);
}

// The question waits without holding the wire up; it goes unanswered when the transfer ends
// first.
void FileTransfers::askToCancel(Direction direction) {
    const Language language = channel_.context().run.language();
    // askToCancel is reached only when checkedEntry gives a variant, so receiverFor and senderFor
    // pick the handler that is running.
    AutobinTransfer *transfer =
        direction == Direction::Receive
            ? static_cast<AutobinTransfer *>(&receiverFor(checkedEntry(direction)))
            : &senderFor(checkedEntry(direction));
    // The handle is kept so that transfersChanged can withdraw the question. The lambda holds the
    // handler's pointer, and that handler stays registered for the life of this object.
    cancelQuestion_ = channel_.context().run.services.prompter.ask(
        t::cancelCaption.in(language),
        (direction == Direction::Receive ? t::cancelReceive : t::cancelSend).in(language),
        MessageIcon::Question, MessageButtons::YesNoDefaultNo, [transfer](MessageAnswer answer) {
            if (answer == MessageAnswer::Yes)
                transfer->cancel();
        });
}

bool FileTransfers::channelStillFree() {
    // Run after the file has been chosen, so the state at the moment of starting is what decides.
    if (channel_.procedureState().Procedure != procedures::none) {
        show(t::automaticRunning);
        return false;
    }
    if (channel_.linkState() != LinkState::Connected) {
        show(t::noConnection, MessageIcon::Information);
        return false;
    }
    return true;
}

void FileTransfers::chooseReceiveFile(AutobinVariant variant) {
    const RunContext &run = channel_.context().run;
    const std::optional<QString> path = run.services.prompter.saveFileName(
        t::autobinReceiveTitle.in(run.language()), folder_.path(), t::fileFilter.in(run.language()),
        ExistingFile::Replace);
    if (!path || !channelStillFree())
        return;
    QString error;
    std::unique_ptr<IncomingFile> file =
        IncomingFile::create(*path, IncomingFile::Existing::Replace, &error);
    if (!file) {
        showFileFailure(run, *path, error);
        return;
    }
    // Only the file name goes into the request line. The receive request keeps its case, while the
    // send request upper-cases it: "Log.txt" gives "BGET Log.txt" but "BPUT LOG.TXT".
    const QString name = QFileInfo(*path).fileName();
    receiverFor(variant).startRequest(
        variant, requestWord(Direction::Receive, variant) + ' ' + stringToAnsi(name) + '\r',
        std::move(file), name);
}

void FileTransfers::chooseSendFile(AutobinVariant variant) {
    const RunContext &run = channel_.context().run;
    const std::optional<QString> path = run.services.prompter.openFileName(
        t::autobinSendTitle.in(run.language()), folder_.path(), t::fileFilter.in(run.language()));
    if (!path || !channelStillFree())
        return;
    std::unique_ptr<QFile> file = openToSend(*path);
    if (!file)
        return;
    const QString name = QFileInfo(*path).fileName();
    const qint64 size = file->size();
    senderFor(variant).startOffer(
        variant, requestWord(Direction::Send, variant) + ' ' + stringToAnsi(name.toUpper()) + '\r',
        std::move(file), size, name, *path);
}

// A plain file small enough for the meter, open for reading; nothing, after a box, otherwise.
std::unique_ptr<QFile> FileTransfers::openToSend(const QString &path) {
    const RunContext &run = channel_.context().run;
    auto file = std::make_unique<QFile>(path);
    const QFileInfo info(path);
    QString error;
    // A directory reports EISDIR's text, and any other path that is not a plain file reports
    // ENOENT's.
    if (!info.isFile())
        error = qt_error_string(info.isDir() ? EISDIR : ENOENT);
    else if (!file->open(QIODevice::ReadOnly))
        error = file->errorString();
    else if (file->size() > autobin::maxFileSize)
        error = t::tooLarge.in(run.language()).arg(info.fileName());
    else
        return file;
    // The QFile is dropped on every failure, after the box.
    showFileFailure(run, path, error);
    return nullptr;
}

void FileTransfers::TiedostoRX1Click() {
    // The entry toggles: while a capture runs, choosing it again closes the file and ends the
    // capture.
    if (rawReceive_) {
        rawReceive_.reset();
        emit changed();
        return;
    }
    const RunContext &run = channel_.context().run;
    const std::optional<QString> path = run.services.prompter.saveFileName(
        t::rawReceiveTitle.in(run.language()), folder_.path(),
        t::rawReceiveFilter.in(run.language()), ExistingFile::Replace);
    if (!path)
        return;
    auto file = std::make_unique<QFile>(*path);
    // The file is truncated and opened unbuffered, so each write from `receive` goes straight to
    // it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        showFileFailure(run, *path, file->errorString());
        return;
    }
    rawReceive_ = std::move(file);
    emit changed();
}

void FileTransfers::TiedostoTX1Click() {
    // The entry toggles: a running raw send is stopped instead of starting another.
    if (rawSend_->isRunning()) {
        rawSend_->stop();
        return;
    }
    // Beyond the menu's own rules: one procedure at a time, and only over a link.
    if (!channelStillFree())
        return;
    const RunContext &run = channel_.context().run;
    const std::optional<QString> path = run.services.prompter.openFileName(
        t::rawSendTitle.in(run.language()), folder_.path(), t::fileFilter.in(run.language()));
    // Checked again after the dialog, as before it, so a procedure or link change in between still
    // blocks the start.
    if (!path || !channelStillFree())
        return;
    std::unique_ptr<QFile> file = openToSend(*path);
    if (!file)
        return;
    const int size = int(file->size());
    rawSend_->start(std::move(file), size);
}

// Everything of the channel goes to the file; a write that fails ends the capture.
void FileTransfers::receive(const QByteArray &bytes) {
    // Nothing happens without a capture or when every byte was written; a short write or -1 ends
    // it.
    if (!rawReceive_ || rawReceive_->write(bytes) == bytes.size())
        return;
    notifyFileFailure(channel_.context().run, rawReceive_->fileName(), rawReceive_->errorString());
    rawReceive_.reset();
    emit changed();
}

void FileTransfers::endTransfers() {
    // The flag is read before the reset, which clears it.
    const bool receiving = rawReceiving();
    rawReceive_.reset();
    // When a raw send is stopped, this function emits nothing; `changed` is emitted here only when
    // no raw send ran and a capture was closed.
    if (rawSend_->isRunning())
        rawSend_->stop();
    else if (receiving)
        emit changed();
}

void FileTransfers::transfersChanged() {
    // A cancel question outlives no transfer: once none runs, the question is withdrawn before
    // listeners hear of the change.
    if (!runningAutobin())
        cancelQuestion_.cancel();
    emit changed();
}

} // namespace krx
