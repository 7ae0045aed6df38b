#include "bbs/PlainFetch.h"

#include "bbs/BbsTexts.h"
#include "bbs/FetchedMessage.h"
#include "bbs/MailboxRefusal.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

PlainFetch::PlainFetch(QsoChannel &channel, MessageStore &store, const Settings &settings)
    : channel_(channel), store_(store), settings_(settings), notices_(channel),
      answer_(channel, AnswerReader::PromptRule::Guarded,
              {[this](const QByteArray &line) { return handleLine(line); },
               [this](const QByteArray &) { atPrompt(); }, [](const QByteArray &) {}}) {}

void PlainFetch::handleResponse(const HostResponse &response) {
    ProcedureState &state = channel_.procedureState();
    if (response.code != textcodes::receivedText || state.scriptActive)
        return;
    if (state.Procedure == procedures::plainFetch)
        channel_.tauko().stop();
    // The message files keep the text as the BBS sent it: no code-page conversion here.
    answer_.receive(response.text.left(response.length));
    // The wait for the silence after the prompt is no part of the transfer's speed.
    if (answer_.holdsPrompt())
        channel_.meter().HoldMeter();
}

bool PlainFetch::handleLine(const QByteArray &line) {
    if (channel_.procedureState().Procedure != procedures::plainFetchReceive)
        return true; // what the BBS says before its first prompt
    if (channel_.linkState() == LinkState::Disconnected) {
        file_.discard(); // the text may be cut short; the header stays marked
        end();
        return false;
    }
    if (!textBegun_ && !line.isEmpty()) {
        textBegun_ = true;
        refused_ = isErrorLine(line);
    }
    if (refused_)
        return true; // the rest of the BBS's answer, up to its prompt
    if (!file_.write(line + "\r\n")) {
        fileError();
        return false;
    }
    bytes_ += line.isEmpty() ? 2 : int(line.size());
    channel_.meter().StepMeter(bytes_);
    return true;
}

void PlainFetch::atPrompt() {
    switch (channel_.procedureState().Procedure) {
    case procedures::plainFetch:
        startNextMessage();
        return;
    case procedures::plainFetchReceive:
        messageEnded();
        return;
    default:
        return;
    }
}

void PlainFetch::messageEnded() {
    if (refused_) {
        file_.discard();
        store_.FetchFailed();
    } else if (file_.commit()) {
        reportDone();
    } else {
        fileError();
        return;
    }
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
    if (!file_.open(store_.fetchMessagePath())) {
        notices_.fileError(file_.fileName(), file_.errorString());
        file_.discard();
        return false;
    }
    channel_.procedureState().Procedure = procedures::plainFetchReceive;
    textBegun_ = false;
    refused_ = false;
    bytes_ = 0;
    answer_.commandSent();
    const QByteArray number = store_.fetchBbsNumber();
    channel_.send().SendText(channel_.channel(), settings_.readCommand + ' ' + number + '\r');
    notices_.openMeter(number, bbstexts::receptionCaptionEnd, store_.fetchSize());
    return true;
}

// A message file that cannot be written: the user is told, the header stays marked.
void PlainFetch::fileError() {
    notices_.fileError(file_.fileName(), file_.errorString());
    file_.discard();
    end();
}

void PlainFetch::end() {
    channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
    finish();
}

void PlainFetch::finish() {
    answer_.stop();
    file_.discard();
    channel_.meter().CloseMeter();
    store_.FetchRoundEnded();
    channel_.EndAutomation();
}

void PlainFetch::linkLost() {
    channel_.tauko().stop();
    finish();
}

} // namespace krx
