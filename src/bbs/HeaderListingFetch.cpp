#include "bbs/HeaderListingFetch.h"

#include "bbs/BbsTexts.h"
#include "foundation/CodePage.h"
#include "foundation/OemConversion.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

HeaderListingFetch::HeaderListingFetch(QsoChannel &channel, MessageStore &store,
                                       const Settings &settings)
    : channel_(channel), store_(store), settings_(settings),
      answer_(channel, AnswerReader::PromptRule::Guarded,
              {[this](const QByteArray &line) { return handleLine(line); },
               [this](const QByteArray &) { atPrompt(); }, [](const QByteArray &) {}}) {}

void HeaderListingFetch::handleResponse(const HostResponse &response) {
    if (response.code != textcodes::receivedText || channel_.procedureState().scriptActive)
        return;
    answer_.receive(channel_.context().run.oem.receivedToAnsi(response.text.left(response.length)));
}

bool HeaderListingFetch::handleLine(const QByteArray &line) {
    switch (channel_.procedureState().Procedure) {
    case procedures::listingProbe:
        if (!question_.isOpen()) // while it is, the answer decides what comes next
            store_.ParseListLine(line, false);
        return true;
    case procedures::listingReceive:
        store_.ParseListLine(line, true);
        if (store_.lastStoredNumber() > store_.newestNumber())
            store_.SetNewestNumber(store_.lastStoredNumber());
        return true;
    default:
        return true; // what the BBS says before its first prompt
    }
}

void HeaderListingFetch::atPrompt() {
    ProcedureState &state = channel_.procedureState();
    switch (state.Procedure) {
    case procedures::headerListingFetch:
        if (const qint32 newest = store_.newestNumber(); newest > 0) {
            requestListing(newest + 1);
        } else {
            answer_.commandSent();
            channel_.send().SendText(channel_.channel(), "ll 1\r");
            state.Procedure = procedures::listingProbe;
        }
        return;
    case procedures::listingProbe:
        if (question_.isOpen())
            return;
        if (const qint32 newest = store_.newestNumber(); newest >= 1) {
            askHowMany(newest);
        } else {
            // Not a listing this program can read: say so and leave the link to the user.
            state.Procedure = procedures::none;
            answer_.stop();
            channel_.ShowText(stringToAnsi(bbstexts::listingNotRecognised.in(settings_.language)),
                              textcodes::notice);
        }
        return;
    case procedures::listingReceive:
        channel_.send().SendCommand(channel_.channel(), "d", ReplyKind::Command);
        end();
        return;
    default:
        return;
    }
}

void HeaderListingFetch::askHowMany(qint32 newest) {
    if (channel_.procedureState().unattended) {
        answered(newest, QString::number(defaultCount)); // an unattended fetch asks nothing
        return;
    }
    const Language language = settings_.language;
    question_ = channel_.context().run.services.prompter.askInput(
        bbstexts::newestInBbs.in(language) + QString::number(newest),
        bbstexts::howManyBack.in(language), QString::number(defaultCount),
        [this, newest](const std::optional<QString> &text) { answered(newest, text); });
}

void HeaderListingFetch::answered(qint32 newest, const std::optional<QString> &text) {
    bool isNumber = true;
    const int count = text ? text->trimmed().toInt(&isNumber) : defaultCount; // cancel: 200
    if (!isNumber || count < 1) {
        askHowMany(newest);
        return;
    }
    const qint32 from = std::max<qint32>(newest - count, 0);
    store_.SetNewestNumber(from);
    requestListing(from + 1);
}

void HeaderListingFetch::requestListing(qint32 from) {
    store_.BeginListing();
    answer_.commandSent();
    channel_.send().SendText(channel_.channel(),
                             settings_.listCommand + ' ' + QByteArray::number(from) + "-\r");
    channel_.procedureState().Procedure = procedures::listingReceive;
}

void HeaderListingFetch::end() {
    question_.cancel();
    answer_.stop();
    store_.FinishListing();
    channel_.EndAutomation();
}

void HeaderListingFetch::linkLost() {
    end();
}

} // namespace krx
