#include "bbs/PlainSend.h"

#include "bbs/BbsTexts.h"
#include "bbs/OutgoingText.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

#include <QFile>
#include <QFileInfo>

namespace krx {

namespace {

constexpr char wrapTemporaryFile[] = "crlftemp.txt";

} // namespace

PlainSend::PlainSend(QsoChannel &channel, MessageStore &store, const Settings &settings,
                     std::function<bool()> addCrlf)
    : channel_(channel), store_(store), settings_(settings), addCrlf_(std::move(addCrlf)),
      notices_(channel), text_(channel) {}

void PlainSend::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (state.scriptActive)
        return;
    if (response.code == 0) {
        if (state.Procedure == procedures::plainSendData && ChunkedSender::paces(response) &&
            text_.sendChunks())
            textSent();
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
    text_.start(outgoingText(file.readAll(), channel_.context().run.oem, addCrlf_()));
    localNumber_ = QFileInfo(path).completeBaseName().toLatin1();
    channel_.procedureState().Procedure = procedures::plainSendData;
    notices_.openMeter(localNumber_, bbstexts::transmissionCaptionEnd, text_.size());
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
