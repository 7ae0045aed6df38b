#include "bbs/TransferNotices.h"

#include "bbs/BbsTexts.h"
#include "foundation/CodePage.h"
#include "foundation/OemConversion.h"
#include "foundation/Prompter.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

#include <QDir>

namespace krx {

namespace {

constexpr qsizetype quotedLength = 160; // a line longer than this is a stream, not an answer

} // namespace

Language TransferNotices::language() const {
    return channel_.context().run.language();
}

void TransferNotices::openMeter(const QByteArray &number, const BiText &ending, int maximum) {
    channel_.meter().OpenMeter(bbstexts::meterCaptionStart.in(language()) +
                                   QString::fromLatin1(number) + ending.in(language()),
                               maximum);
}

void TransferNotices::showDone(const QByteArray &number, const BiText &what) {
    showDone(bbstexts::messageNoticeStart, number, what);
}

void TransferNotices::showDone(const BiText &start, const QByteArray &number, const BiText &what) {
    const TransferMeter &meter = channel_.meter();
    const QString text = start.in(language()) + QString::fromLatin1(number) + what.in(language()) +
                         QString::number(meter.position()) + bbstexts::noticeBytes.in(language()) +
                         meter.speedText() + QLatin1Char('\r');
    channel_.ShowText(stringToAnsi(text), textcodes::notice);
}

void TransferNotices::fileError(const QString &path, const QString &error) {
    notify(bbstexts::messageFileError.in(language()) + QDir::toNativeSeparators(path) +
           QLatin1Char('\n') + error);
}

void TransferNotices::sendRefused(const QByteArray &number, const QByteArray &answer) {
    notify(bbstexts::sendRefusedStart.in(language()) + QString::fromLatin1(number) +
           bbstexts::sendRefusedAnswer.in(language()) + ansiToString(answer) + QLatin1Char('\n') +
           bbstexts::sendRefusedEnd.in(language()));
}

void TransferNotices::notify(const QString &text) {
    channel_.context().run.services.prompter.notify(QString(), text, MessageIcon::Error);
}

void TransferNotices::inform(const QString &text) {
    channel_.context().run.services.prompter.notify(QString(), text, MessageIcon::Information);
}

QString TransferNotices::quote(const QByteArray &line) const {
    return ansiToString(
        channel_.context().run.oem.receivedToAnsi(line.trimmed().left(quotedLength)));
}

} // namespace krx
