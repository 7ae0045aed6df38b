/*
 * Sends queued messages to the BBS as compressed blocks on one channel, driven by the channel's
 * procedure state and its shared line buffer. At the BBS's first prompt it sends the identifier
 * and proposes the next queued message; the "FS" answer decides whether a packed block follows.
 * The block goes out in chunks paced by poll answers. Then the BBS takes its turn: "FF" or "F>"
 * confirms the block, and the next message is proposed, or "FQ" is sent and the link ends at the
 * BBS's last prompt or when the quit timer runs out.
 */
#include "bbs/CompressedSend.h"

#include "bbs/BbsTexts.h"
#include "bbs/BufferedLines.h"
#include "bbs/MailboxRefusal.h"
#include "bbs/OutgoingText.h"
#include "foundation/Clock.h"
#include "hostmode/SendOperations.h"
#include "sevenplus/FbbBlock.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

#include <QFile>
#include <QFileInfo>

namespace krx {

namespace {

// The answer to one proposal in an "FS" line: a symbol in the plain F protocol, a letter with
// B1 (either may come). A resume ("!" or "A" and an offset) is taken as yes: the block always
// starts at offset 0, which tells the BBS to take it from the start.
enum class Answer { send, held, alreadyThere, rejected, faulty, later };

// Reads the first non-blank character after "FS", in upper case. The appended NUL turns an empty
// answer into a later round: "FS" alone gives "", so at(0) is '\0'. "FS +" gives '+', a send.
Answer answerIn(const QByteArray &line) {
    switch (line.mid(2).trimmed().toUpper().append('\0').at(0)) {
    case '+':
    case 'Y':
    case '!':
    case 'A':
        return Answer::send;
    case 'H':
        return Answer::held;
    case '-':
    case 'N':
        return Answer::alreadyThere;
    case 'R':
        return Answer::rejected;
    case 'E':
        return Answer::faulty;
    default:
        return Answer::later; // "=" and "L", or an answer not known here: a later round
    }
}

} // namespace

// addCrlf_ is called again at each accept, so each message uses the value it gives at that moment.
CompressedSend::CompressedSend(QsoChannel &channel, MessageStore &store,
                               std::function<bool()> addCrlf)
    : channel_(channel), store_(store), addCrlf_(std::move(addCrlf)), notices_(channel),
      block_(channel), quitWait_(channel.context().run.services.clock.createTimer()) {
    // A timeout that comes after the link has gone, or after the state has left the quit step,
    // ends nothing.
    quitWait_->onTimeout([this] {
        quitWait_->stop();
        if (channel_.linkState() != LinkState::Disconnected &&
            channel_.procedureState().Procedure == procedures::compressedSendQuit)
            end();
    });
}

CompressedSend::~CompressedSend() = default;

void CompressedSend::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (state.scriptActive)
        return;
    // Poll answers only send chunks while a block is in progress; once sendChunks reports every
    // byte gone, the BBS's turn is awaited.
    if (ChunkedSender::paces(response)) {
        if (state.Procedure == procedures::compressedSendData && block_.sendChunks())
            blockSent();
        return;
    }
    if (response.code != textcodes::receivedText)
        return;
    // Text collects across records; a line still without its CR waits in the buffer for the next
    // record.
    state.lineBuffer += response.text.left(response.length);
    while (const std::optional<QByteArray> line = takeLine(state.lineBuffer)) {
        handleLine(*line);
        // Once a line has ended the procedure, the lines still in the buffer are left unread.
        if (state.Procedure == procedures::none)
            return;
    }
}

void CompressedSend::handleLine(const QByteArray &line) {
    switch (channel_.procedureState().Procedure) {
    case procedures::compressedSend:
        // The state changes in propose, so the identifier goes out once, at the first prompt only.
        if (channel_.IsPrompt(line)) {
            channel_.send().SendText(channel_.channel(), QByteArray(identifier) + '\r');
            propose();
        }
        return;
    case procedures::compressedSendProposed:
        if (line.startsWith("FS"))
            answered(line);
        else if (isRefusal(channel_, line))
            refused(line);
        return;
    case procedures::compressedSendMore:
    case procedures::compressedSendLast:
        // "FA " and "FB " lines are only counted here; they are all answered together at "F>".
        if (line.startsWith("FF"))
            nothingForUs();
        else if (line.startsWith("FA ") || line.startsWith("FB "))
            ++theirProposals_;
        else if (line.startsWith("F>"))
            deferTheirProposals();
        else if (isRefusal(channel_, line))
            refused(line);
        return;
    case procedures::compressedSendQuit:
        // After "FQ", any line holding '>' is taken as the BBS's closing prompt.
        if (line.contains('>'))
            end();
        return;
    default:
        return;
    }
}

// Headers that cannot be read are skipped. Each proposal is closed with "F>", and an empty queue
// ends the round.
void CompressedSend::propose() {
    block_.clear();
    while (!store_.lahetyslista().isEmpty()) {
        if (!store_.NextSend())
            continue; // its header could not be read
        channel_.procedureState().Procedure = procedures::compressedSendProposed;
        channel_.send().SendText(channel_.channel(), store_.sendProposal().toUpper() + '\r');
        channel_.send().SendText(channel_.channel(), "F>\r");
        return;
    }
    end();
}

void CompressedSend::answered(const QByteArray &line) {
    // After the first "FS", a refusal is reported as a broken forwarding, no longer as a refused
    // identifier.
    identified_ = true;
    const Answer answer = answerIn(line);
    switch (answer) {
    case Answer::held:
        notices_.inform(aboutMessage(bbstexts::heldByBbs));
        [[fallthrough]];
    case Answer::send:
        accept();
        return;
    // Marked now: no block goes, so the "FF" that follows has nothing to mark. The BBS takes
    // its turn at once.
    case Answer::alreadyThere:
        store_.SendDone();
        notices_.inform(aboutMessage(bbstexts::alreadyAtBbs));
        break;
    // Out of the send queue for good, until the user has looked at the message.
    case Answer::rejected:
    case Answer::faulty:
        store_.SendRefused();
        notices_.notify(aboutMessage(answer == Answer::rejected ? bbstexts::proposalRejected
                                                                : bbstexts::proposalFaulty));
        break;
    case Answer::later:
        break;
    }
    // Only the kept queue decides whether another proposal follows the BBS's turn (More) or "FQ"
    // does (Last).
    channel_.procedureState().Procedure = store_.lahetyslista().isEmpty()
                                              ? procedures::compressedSendLast
                                              : procedures::compressedSendMore;
}

QString CompressedSend::aboutMessage(const BiText &text) const {
    return text.in(channel_.context().run.language())
        .arg(QString::fromLatin1(store_.sendNumber()),
             QString::fromLatin1(store_.currentSend().record.bid.text().toUpper()));
}

void CompressedSend::refused(const QByteArray &line) {
    const BiText &text = identified_ ? bbstexts::forwardingBroken : bbstexts::identifierNotTaken;
    notices_.notify(text.in(channel_.context().run.language()).arg(notices_.quote(line)));
    end();
}

void CompressedSend::deferTheirProposals() {
    // "Later" for each: the BBS keeps them for a fetch; the turn is ours again, as after "FF".
    channel_.send().SendText(channel_.channel(),
                             "FS " + QByteArray(std::exchange(theirProposals_, 0), '=') + '\r');
    nothingForUs();
}

void CompressedSend::accept() {
    const QString path = store_.sendMessagePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The BBS waits for a block that cannot come: the link goes, the message stays unsent.
        notices_.fileError(path, file.errorString());
        end();
        return;
    }
    // The file is converted with the OEM setting and the CR-LF choice, then packed with the
    // store's title and offset 0. The meter's maximum is the packed size.
    const QByteArray text = outgoingText(file.readAll(), channel_.context().run.oem, addCrlf_());
    block_.start(fbb::pack(text, store_.sendTitle(), lzhuf::Variant::v0));
    // The notice and caption use the file's base name: "1234.txt" gives "1234".
    localNumber_ = QFileInfo(path).completeBaseName().toLatin1();
    channel_.procedureState().Procedure = procedures::compressedSendData;
    notices_.openMeter(localNumber_, bbstexts::transmissionCaptionEnd, block_.size());
}

void CompressedSend::blockSent() {
    block_.clear();
    // The message is marked sent only when the BBS's turn begins after the block.
    blockDone_ = true;
    channel_.procedureState().Procedure = store_.lahetyslista().isEmpty()
                                              ? procedures::compressedSendLast
                                              : procedures::compressedSendMore;
}

void CompressedSend::nothingForUs() {
    // The exchange makes sure one block is marked sent only once.
    if (std::exchange(blockDone_, false)) {
        store_.SendDone();
        notices_.showDone(bbstexts::compressedNoticeStart, localNumber_,
                          bbstexts::compressedTransmittedNotice);
    }
    channel_.meter().CloseMeter();
    if (channel_.procedureState().Procedure == procedures::compressedSendMore) {
        propose();
        return;
    }
    channel_.procedureState().Procedure = procedures::compressedSendQuit;
    // The wait grows with the script's length, and is never shorter than one step: a length of 0
    // gives quitWaitPerStepMs.
    quitWait_->start(quitWaitPerStepMs * std::max(channel_.procedureState().scriptLength, 1));
    channel_.send().SendText(channel_.channel(), "FQ\r");
}

void CompressedSend::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    finish();
}

// Clears all per-round state, so a later round starts unidentified with no block or counted
// proposals.
void CompressedSend::finish() {
    quitWait_->stop();
    block_.clear();
    blockDone_ = false;
    identified_ = false;
    theirProposals_ = 0;
    channel_.meter().CloseMeter();
    channel_.EndAutomation();
}

// No command goes out here, as the link is already gone.
void CompressedSend::linkLost() {
    finish();
}

} // namespace krx
