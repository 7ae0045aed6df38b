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
// with when they make more than 99 (a number run into what follows).
std::optional<qint32> leadingNumber(const QByteArray &word) {
    bool ok = false;
    const qint32 whole = word.toInt(&ok);
    if (ok)
        return whole;
    qsizetype digits = 0;
    while (digits < word.size() && word.at(digits) >= '0' && word.at(digits) <= '9')
        ++digits;
    const qint32 start = word.left(digits).toInt(&ok);
    return ok && start > 99 ? std::optional<qint32>(start) : std::nullopt;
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
        return UnprotoVerdict::Unusable; // a header already handled
    if (*number > newest + 1)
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
        if (number != newest + 1)
            return gapRule(number);
        store_.SetNewestNumber(number);
        inStep_ = false;
        return UnprotoVerdict::NumberSkipped;
    }
    if (number != newest) // "!!"
        return gapRule(number);
    inStep_ = true;
    return UnprotoVerdict::InStep;
}

UnprotoVerdict UnprotoCapture::gapRule(qint32 number) {
    inStep_ = false;
    if (qint64(store_.newestNumber()) + settings_.unprotoGapLimit >= number)
        return UnprotoVerdict::NeedsRequest;
    return listing_ > 0 ? UnprotoVerdict::NeedsListing : UnprotoVerdict::NeedsRequest;
}

bool UnprotoCapture::requestsPossible() const {
    const BiText *problem = !captureOn_                        ? &bbstexts::unprotoNotOn
                            : settings_.unprotoBox == unsetBox ? &bbstexts::wrongUnprotoBox
                                                               : nullptr;
    if (problem)
        prompter_.notify(QString(), problem->in(settings_.language));
    return !problem;
}

void UnprotoCapture::RequestMissingHeaders() {
    if (requestsPossible())
        sendRequest(quint32(store_.newestNumber()), 0);
}

void UnprotoCapture::RequestEarlierHeaders() {
    if (!requestsPossible())
        return;
    const Language language = settings_.language;
    const QString newest = QString::number(store_.newestNumber());
    const std::optional<QString> answer = prompter_.input(
        bbstexts::newestInBbs.in(language) + newest, bbstexts::howManyUnprotoBack.in(language),
        QString::number(defaultEarlierCount));
    bool ok = true;
    const int count = answer ? answer->trimmed().toInt(&ok) : defaultEarlierCount;
    if (!ok)
        return;
    // More than the mailbox has asks for all of them, not for a number that wraps round.
    sendRequest(quint32(std::max<qint64>(0, qint64(store_.newestNumber()) - count)),
                settings_.unprotoChannel);
}

// The request goes out as an unproto frame to the box; the destination is set back to CQ.
void UnprotoCapture::sendRequest(quint32 number, int port) {
    const QByteArray portPart = port > 0 ? QByteArray::number(port) + ' ' : QByteArray();
    send_.SendCommand(unprotoChannel, "C " + portPart + settings_.unprotoBox);
    send_.SendText(unprotoChannel, requestText(number) + '\r');
    send_.SendCommand(unprotoChannel, "C " + portPart + "CQ");
}

UnprotoHooks UnprotoCapture::hooks(std::function<void()> startHeaderListing) {
    return {[this] { return captureOn_; },
            [this](const QByteArray &line) { return ClassifyUnprotoLine(line); },
            [this] { RequestMissingHeaders(); }, std::move(startHeaderListing)};
}

} // namespace krx
