#include "bbs/PlainFetch.h"

#include "bbs/BbsTexts.h"
#include "bbs/BufferedLines.h"
#include "bbs/FetchedMessage.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

PlainFetch::PlainFetch(QsoChannel &channel, MessageStore &store, const Settings &settings)
    : channel_(channel), store_(store), settings_(settings), notices_(channel) {}

void PlainFetch::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (response.code != textcodes::receivedText || state.scriptActive)
        return;
    if (state.Procedure == procedures::plainFetch)
        channel_.tauko().stop();
    // The message files keep the text as the BBS sent it: no code-page conversion here.
    QByteArray data = response.text.left(response.length);
    // A CR LF split between two records is one line end, not an LF starting the next line.
    if (std::exchange(lineEndAtRecordEnd_, data.endsWith('\r')) && data.startsWith('\n'))
        data.remove(0, 1);
    state.lineBuffer += data;
    while (const std::optional<QByteArray> line = takeLine(state.lineBuffer))
        if (!handleLine(*line))
            return;
}

bool PlainFetch::handleLine(const QByteArray &line) {
    ProcedureState &state = channel_.procedureState();
    switch (state.Procedure) {
    case procedures::plainFetch:
        if (!channel_.IsPrompt(line))
            return true;
        state.lineBuffer.clear();
        startNextMessage();
        return false;
    case procedures::plainFetchReceive:
        return receiveLine(line);
    default:
        return true;
    }
}

bool PlainFetch::receiveLine(const QByteArray &line) {
    // A prompt before the text has begun is part of what the BBS prints before the message.
    if ((bodyStarted_ && channel_.IsPrompt(line)) ||
        channel_.linkState() == LinkState::Disconnected) {
        channel_.procedureState().lineBuffer.clear();
        messageEnded();
        return false;
    }
    const bool written = file_.write(line + "\r\n") == line.size() + 2;
    if (!written) {
        notices_.fileError(file_.fileName(), file_.errorString());
        file_.remove();
        end();
        return false;
    }
    if (line.isEmpty()) {
        bytes_ += 2;
    } else {
        bodyStarted_ = true;
        bytes_ += int(line.size());
    }
    channel_.meter().StepMeter(bytes_);
    return true;
}

void PlainFetch::messageEnded() {
    file_.close();
    if (channel_.linkState() == LinkState::Disconnected) {
        file_.remove(); // the text may be cut short; the header stays marked
        end();
        return;
    }
    reportDone();
    // Headers marked while this round ran are fetched on the same connection.
    if (store_.hakulista().isEmpty())
        store_.BuildFetchQueue(true);
    startNextMessage();
}

void PlainFetch::reportDone() {
    notices_.showDone(store_.fetchNumber(), bbstexts::receivedNotice);
    fileFetchedMessage(store_, file_.fileName(), {});
}

void PlainFetch::startNextMessage() {
    while (!store_.hakulista().isEmpty()) {
        if (!store_.NextFetch())
            continue; // its header could not be read; the store has said so
        if (!startMessage())
            break;
        return;
    }
    end();
}

bool PlainFetch::startMessage() {
    file_.setFileName(store_.fetchMessagePath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        notices_.fileError(file_.fileName(), file_.errorString());
        return false;
    }
    channel_.procedureState().Procedure = procedures::plainFetchReceive;
    bodyStarted_ = false;
    bytes_ = 0;
    const QByteArray number = store_.fetchBbsNumber();
    channel_.send().SendText(channel_.channel(), settings_.readCommand + ' ' + number + '\r');
    notices_.openMeter(number, bbstexts::receptionCaptionEnd, store_.fetchSize());
    return true;
}

void PlainFetch::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    finish();
}

void PlainFetch::finish() {
    channel_.meter().CloseMeter();
    store_.FetchRoundEnded();
    channel_.EndAutomation();
}

void PlainFetch::linkLost() {
    channel_.tauko().stop();
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
    finish();
}

} // namespace krx
