#include "bbs/UnprotoCapture.h"

#include "bbs/BbsTexts.h"
#include "foundation/Prompter.h"
#include "foundation/Settings.h"
#include "hostmode/SendOperations.h"
#include "store/MessageStore.h"

#include <algorithm>

namespace krx {

namespace {

constexpr char unsetBox[] = "error";
constexpr int unprotoChannel = 0;
constexpr int defaultEarlierCount = 50;

// The message number at the start of a line: the whole first word, or the digits it starts
// with when they make more than 99 (a number run into what follows). A sign, or more than a
// message number holds, is no number.
std::optional<qint32> leadingNumber(const QByteArray &word) {
    qsizetype digits = 0;
    while (digits < word.size() && word.at(digits) >= '0' && word.at(digits) <= '9')
        ++digits;
    bool ok = false;
    const qint32 number = word.left(digits).toInt(&ok);
    if (digits == 0 || !ok)
        return std::nullopt;
    return digits == word.size() || number > 99 ? std::optional<qint32>(number) : std::nullopt;
}

} // namespace

UnprotoCapture::UnprotoCapture(MessageStore &store, SendOperations &send, const Settings &settings,
                               Prompter &prompter)
    : store_(store), send_(send), settings_(settings), prompter_(prompter),
      ownCall_(settings.ownCall.toUpper()), captureOn_(settings.unprotoCapture),
      listing_(settings.unprotoListing) {}

QByteArray UnprotoCapture::requestText(quint32 number) {
    const quint32 check = ((number >> 24) + (number >> 16) + (number >> 8) + number) & 0xff;
    return "? " + QByteArray::number(number, 16).rightJustified(8, '0').toUpper() +
           QByteArray::number(check, 16).rightJustified(2, '0').toUpper();
}

UnprotoVerdict UnprotoCapture::ClassifyUnprotoLine(const QByteArray &rawLine) {
    const QByteArray line = rawLine.trimmed();
    const qsizetype firstSpace = line.indexOf(' ');
    if (firstSpace < 0)
        return UnprotoVerdict::Unusable;
    const std::optional<qint32> number = leadingNumber(line.left(firstSpace));
    if (!number)
        return UnprotoVerdict::Unusable;
    const QByteArray afterNumber = line.mid(firstSpace + 1).trimmed();
    const qsizetype wordEnd = afterNumber.indexOf(' ');
    const QByteArray word = (wordEnd < 0 ? afterNumber : afterNumber.left(wordEnd)).toUpper();
    const QByteArray rest = wordEnd < 0 ? QByteArray() : afterNumber.mid(wordEnd + 1);
    if (word == "!" || word == "/" || word == "#" || word == "!!")
        return mailboxAnswer(word, *number, rest);

    const qint32 newest = store_.newestNumber();
    if (*number <= newest)
        return UnprotoVerdict::Known; // sent again, as after another station's request
    if (*number > qint64(newest) + 1)
        return gapRule(*number);
    const UnprotoHeader::Outcome outcome = store_.CaptureUnprotoHeader(afterNumber, *number);
    return outcome == UnprotoHeader::Outcome::SizeError ? UnprotoVerdict::Unusable
                                                        : UnprotoVerdict::Stored;
}

UnprotoVerdict UnprotoCapture::mailboxAnswer(const QByteArray &word, qint32 number,
                                             const QByteArray &rest) {
    const qint32 newest = store_.newestNumber();
    const bool namesUs = rest.toUpper().contains(ownCall_);
    if (word == "!") {
        if (!namesUs)
            return UnprotoVerdict::Unusable;
        if (listing_ > 0 && qint64(newest) + settings_.unprotoGapLimit < number)
            return UnprotoVerdict::NeedsListing;
        // An answer that names a lower number (another station's request handled in the same
        // round) never takes the newest number back: what follows it was had already.
        if (number > newest)
            store_.SetNewestNumber(number);
        return UnprotoVerdict::Stored;
    }
    if (word == "/") {
        if (!namesUs)
            return UnprotoVerdict::Unusable;
        // Nothing more is captured or asked for in this run; the settings file stays as it is.
        prompter_.notify(QString(), bbstexts::unprotoRefused.in(settings_.language));
        captureOn_ = false;
        listing_ = 0;
        return UnprotoVerdict::Refused;
    }
    if (word == "#") {
        if (number <= newest)
            return UnprotoVerdict::Known;
        if (number != qint64(newest) + 1)
            return gapRule(number);
        store_.SetNewestNumber(number);
        inStep_ = false;
        return UnprotoVerdict::NumberSkipped;
    }
    // "!!": the mailbox's newest message. Below ours (a renumbered or restored mailbox, another
    // home mailbox) nothing it has is missing here, and asking would only bring "!!" again.
    if (number == newest) {
        inStep_ = true;
        return UnprotoVerdict::InStep;
    }
    if (number > newest)
        return gapRule(number);
    inStep_ = false;
    return UnprotoVerdict::Unusable;
}

UnprotoVerdict UnprotoCapture::gapRule(qint32 number) {
    inStep_ = false;
    if (qint64(store_.newestNumber()) + settings_.unprotoGapLimit >= number)
        return UnprotoVerdict::NeedsRequest;
    return listing_ > 0 ? UnprotoVerdict::NeedsListing : UnprotoVerdict::NeedsRequest;
}

const BiText *UnprotoCapture::requestProblem() const {
    return !captureOn_                        ? &bbstexts::unprotoNotOn
           : settings_.unprotoBox == unsetBox ? &bbstexts::wrongUnprotoBox
                                              : nullptr;
}

void UnprotoCapture::RequestMissingHeaders() {
    if (const BiText *problem = requestProblem()) {
        // Every gap of every frame would tell it again: once a run is enough.
        if (!std::exchange(problemTold_, true))
            prompter_.notify(QString(), problem->in(settings_.language));
        return;
    }
    sendRequest(store_.newestNumber(), 0);
}

void UnprotoCapture::RequestEarlierHeaders() {
    if (const BiText *problem = requestProblem()) {
        prompter_.notify(QString(), problem->in(settings_.language));
        return;
    }
    const Language language = settings_.language;
    const QString newest = QString::number(store_.newestNumber());
    const std::optional<QString> answer = prompter_.input(
        bbstexts::newestInBbs.in(language) + newest, bbstexts::howManyUnprotoBack.in(language),
        QString::number(defaultEarlierCount));
    bool ok = true;
    const int count = answer ? answer->trimmed().toInt(&ok) : defaultEarlierCount;
    if (!ok || count < 0)
        return;
    sendRequest(qint64(store_.newestNumber()) - count, settings_.unprotoChannel);
}

// The request goes out as an unproto frame to the box; the destination is set back to CQ. The
// mailbox ignores a request for 0, so asking for more than there are asks from 1.
void UnprotoCapture::sendRequest(qint64 number, int port) {
    const QByteArray portPart = port > 0 ? QByteArray::number(port) + ' ' : QByteArray();
    send_.SendCommand(unprotoChannel, "C " + portPart + settings_.unprotoBox);
    send_.SendText(unprotoChannel, requestText(quint32(std::max<qint64>(number, 1))) + '\r');
    send_.SendCommand(unprotoChannel, "C " + portPart + "CQ");
}

UnprotoHooks UnprotoCapture::hooks(std::function<void()> startHeaderListing) {
    return {[this] { return captureOn_; },
            [this](const QByteArray &line) { return ClassifyUnprotoLine(line); },
            [this] { RequestMissingHeaders(); }, std::move(startHeaderListing)};
}

} // namespace krx
