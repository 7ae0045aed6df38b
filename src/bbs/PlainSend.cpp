#include "bbs/PlainSend.h"

#include "bbs/BbsTexts.h"
#include "bbs/MailboxRefusal.h"
#include "bbs/OutgoingText.h"
#include "foundation/OemConversion.h"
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
      notices_(channel), text_(channel),
      answer_(channel, AnswerReader::PromptRule::AtOnce,
              {[this](const QByteArray &line) { return handleLine(line); },
               [this](const QByteArray &prompt) { atPrompt(prompt); },
               [this](const QByteArray &) { answerAsked(); }}) {}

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
    // Converted as the pane shows it: a refusal is quoted to the user.
    answer_.receive(channel_.context().run.oem.receivedToAnsi(response.text.left(response.length)));
}

bool PlainSend::handleLine(const QByteArray &line) {
    if (firstLine_.isEmpty())
        firstLine_ = line.trimmed();
    if (errorLine_.isEmpty() && isErrorLine(line))
        errorLine_ = line.trimmed();
    return true;
}

void PlainSend::atPrompt(const QByteArray &prompt) {
    switch (channel_.procedureState().Procedure) {
    case procedures::plainSend:
        nextMessage();
        return;
    case procedures::plainSendTitle:
    case procedures::plainSendText:
        if (firstLine_.isEmpty())
            firstLine_ = prompt.trimmed(); // the prompt was all it said
        refused(true);
        return;
    case procedures::plainSendLastPrompt:
        end();
        return;
    default:
        return;
    }
}

void PlainSend::answerAsked() {
    const int procedure = channel_.procedureState().Procedure;
    if (procedure != procedures::plainSendTitle && procedure != procedures::plainSendText)
        return; // a prompt is due; the silence rule ends a BBS that never gives one
    if (!errorLine_.isEmpty()) {
        refused(false);
        return;
    }
    if (procedure == procedures::plainSendTitle) {
        // Sent as text, so converted once on the way like the send command.
        channel_.procedureState().Procedure = procedures::plainSendText;
        sendLine(store_.currentSend().record.title.text() + '\r');
        return;
    }
    readText();
}

void PlainSend::sendLine(const QByteArray &line) {
    answer_.commandSent();
    firstLine_.clear();
    errorLine_.clear();
    channel_.send().SendText(channel_.channel(), line);
}

void PlainSend::nextMessage() {
    if (channel_.meter().isOpen()) {
        notices_.showDone(localNumber_, bbstexts::transmittedNotice);
        channel_.meter().CloseMeter();
    }
    while (!store_.lahetyslista().isEmpty()) {
        const std::optional<QByteArray> argument = store_.NextSend();
        if (!argument)
            continue; // its header could not be read
        channel_.procedureState().Procedure = procedures::plainSendTitle;
        sendLine(settings_.sendCommand + *argument + '\r');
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
    answer_.commandSent();
    text_.start(outgoingText(file.readAll(), channel_.context().run.oem, addCrlf_()));
    localNumber_ = QFileInfo(path).completeBaseName().toLatin1();
    channel_.procedureState().Procedure = procedures::plainSendData;
    notices_.openMeter(localNumber_, bbstexts::transmissionCaptionEnd, text_.size());
}

void PlainSend::textSent() {
    sendLine("/EX\r");
    store_.SendDone();
    QFile::remove(channel_.context().run.directory.resolve(QString::fromLatin1(wrapTemporaryFile)));
    text_.clear();
    channel_.procedureState().Procedure =
        store_.lahetyslista().isEmpty() ? procedures::plainSendLastPrompt : procedures::plainSend;
}

void PlainSend::refused(bool atPrompt) {
    store_.SendRefused();
    notices_.sendRefused(store_.sendNumber(), errorLine_.isEmpty() ? firstLine_ : errorLine_);
    channel_.procedureState().Procedure = procedures::plainSend;
    if (atPrompt)
        nextMessage();
}

void PlainSend::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    if (channel_.meter().isOpen())
        notices_.showDone(localNumber_, bbstexts::transmittedNotice);
    finish();
}

void PlainSend::finish() {
    answer_.stop();
    text_.clear();
    channel_.meter().CloseMeter();
    channel_.EndAutomation();
}

void PlainSend::linkLost() {
    finish();
}

} // namespace krx
