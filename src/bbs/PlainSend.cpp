#include "bbs/PlainSend.h"

#include "bbs/BbsTexts.h"
#include "foundation/LineWrap.h"
#include "foundation/OemConversion.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"
#include "store/ReceivedMessage.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

#include <QFile>
#include <QFileInfo>

namespace krx {

namespace {

constexpr int agwpeRoom = -200; // the room figure of the AGWPE transport
constexpr int unsentFrameLimit = 10;
constexpr int roomLimit = 7;     // a room figure from 7 up has no room
constexpr int chunksPerPoll = 4; // beyond this many chunks a poll answer sends no more
constexpr char wrapTemporaryFile[] = "crlftemp.txt";

} // namespace

PlainSend::PlainSend(QsoChannel &channel, MessageStore &store, const Settings &settings,
                     std::function<bool()> addCrlf)
    : channel_(channel), store_(store), settings_(settings), addCrlf_(std::move(addCrlf)),
      notices_(channel) {}

bool PlainSend::hasRoom(int room, int unsentFrames) {
    if (room < 0)
        return unsentFrames < (room == agwpeRoom ? unsentFrameLimit : unsentFrameLimit + room / 2);
    return room < roomLimit;
}

bool PlainSend::stopsAfter(int room, int chunks) {
    if (room < 0)
        return room == agwpeRoom || chunks > chunksPerPoll;
    return room < roomLimit;
}

QByteArray PlainSend::outgoingText(const QByteArray &stored) const {
    if (HasSectionMarks(stored))
        return stored; // 7plus and the like go byte for byte
    const QByteArray text = channel_.context().run.oem.outgoingToOem(stored);
    return addCrlf_() ? wrapLines(text, wrapWidth) : text;
}

void PlainSend::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (state.scriptActive)
        return;
    if (response.code == 0) {
        // The empty answer to a poll, not to the data just queued, is the pace of the text.
        if (state.Procedure == procedures::plainSendData &&
            response.kind != ReplyKind::InformationFrame)
            sendChunks();
        return;
    }
    if (response.code != textcodes::receivedText)
        return;
    switch (state.Procedure) {
    case procedures::plainSend:
        if (channel_.IsPrompt(channel_.rx().lastLine()))
            atPrompt();
        return;
    case procedures::plainSendTitle:
        // Sent as text, so converted once on the way like the send command.
        state.Procedure = procedures::plainSendText;
        channel_.send().SendText(channel_.channel(),
                                 store_.currentSend().record.title.text() + '\r');
        return;
    case procedures::plainSendText:
        readText();
        return;
    case procedures::plainSendLastPrompt:
        if (channel_.IsPrompt(channel_.rx().lastLine()))
            end();
        return;
    default:
        return;
    }
}

void PlainSend::atPrompt() {
    if (channel_.meter().isOpen()) {
        notices_.showDone(localNumber_, bbstexts::transmittedNotice);
        channel_.meter().CloseMeter();
    }
    chunkSize_ = channel_.paclen();
    while (!store_.lahetyslista().isEmpty()) {
        const std::optional<QByteArray> argument = store_.NextSend();
        if (!argument)
            continue; // its header could not be read
        channel_.procedureState().Procedure = procedures::plainSendTitle;
        channel_.send().SendText(channel_.channel(), settings_.sendCommand + *argument + '\r');
        return;
    }
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    finish();
}

void PlainSend::readText() {
    const QString path = store_.sendMessagePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The BBS waits for a text that cannot come: the link goes, the message stays unsent.
        notices_.fileError(path, file.errorString());
        channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
        finish();
        return;
    }
    text_ = outgoingText(file.readAll());
    sent_ = 0;
    localNumber_ = QFileInfo(path).completeBaseName().toLatin1();
    channel_.procedureState().Procedure = procedures::plainSendData;
    notices_.openMeter(localNumber_, bbstexts::transmissionCaptionEnd, int(text_.size()));
}

void PlainSend::sendChunks() {
    const int room = channel_.send().transmitRoom(channel_.channel());
    if (!hasRoom(room, channel_.statusNumbers().unsentFrames))
        return;
    const int paclen = channel_.paclen();
    const int length = int(text_.size());
    for (int chunks = 1; sent_ < length; ++chunks) {
        const int remaining = length - sent_;
        // The last two chunks share what is left about equally.
        if (remaining < 2 * paclen && chunkSize_ == paclen)
            chunkSize_ = remaining / 2 + 1;
        const int size = std::min(chunkSize_, remaining);
        channel_.send().SendBytes(channel_.channel(), text_.mid(sent_, size));
        sent_ += size;
        channel_.meter().StepMeter(sent_);
        if (stopsAfter(room, chunks))
            break;
    }
    if (sent_ >= length)
        textSent();
}

void PlainSend::textSent() {
    channel_.send().SendText(channel_.channel(), "/EX\r");
    store_.SendDone();
    QFile::remove(channel_.context().run.directory.resolve(QString::fromLatin1(wrapTemporaryFile)));
    text_.clear();
    channel_.procedureState().Procedure =
        store_.lahetyslista().isEmpty() ? procedures::plainSendLastPrompt : procedures::plainSend;
}

void PlainSend::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    if (channel_.meter().isOpen())
        notices_.showDone(localNumber_, bbstexts::transmittedNotice);
    finish();
}

void PlainSend::finish() {
    text_.clear();
    channel_.meter().CloseMeter();
    channel_.EndAutomation();
}

void PlainSend::linkLost() {
    finish();
}

} // namespace krx
