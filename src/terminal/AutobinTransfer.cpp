/*
 * Holds the shared state of one autobin transfer on a channel. `begin` records the variant and
 * name, marks the family as running in the channel's procedure table, writes the phase into the
 * channel's procedure state and starts the silence timer, and `finish` undoes each of these. While
 * a transfer runs, `heard` restarts the timer on anything received. When the timer fires, a
 * warning notice is shown and the subclass's `silent` runs. The `changed` callback hears of each
 * `begin`, and of each `finish` that actually ends a running transfer.
 */
#include "terminal/AutobinTransfer.h"

#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "foundation/OemConversion.h"
#include "hostmode/SendOperations.h"
#include "terminal/FileFailure.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"

namespace krx {

namespace t = terminaltexts;

namespace {

// refusalBeforeStart keeps only this many non-blank lines, so a mailbox that returns to its prompt
// is reported with at most its last three lines.
constexpr int heardLinesKept = 3;

} // namespace

AutobinTransfer::AutobinTransfer(QsoChannel &channel, ProcedureFamily family,
                                 std::function<void()> changed)
    : channel_(channel), family_(family), changed_(std::move(changed)),
      silence_(channel.context().run.services.clock.createTimer()) {
    silence_->setInterval(silenceMs);
    silence_->onTimeout([this] {
        // The timer is stopped first so that one stretch of silence gives one notice and one call
        // to `silent`; the subclass may restart it.
        silence_->stop();
        notify(QString(), t::transferSilent.in(language()).arg(name_), MessageIcon::Warning);
        silent();
    });
}

AutobinTransfer::~AutobinTransfer() = default;

void AutobinTransfer::begin(AutobinVariant variant, const QString &name, int procedure) {
    variant_ = variant;
    name_ = name;
    lines_.clear();
    heardLines_.clear();
    channel_.procedures().setRunning(family_, true);
    setPhase(procedure);
    // Each start of the timer begins a fresh silenceMs span, so a transfer that is begun again
    // gets the full time.
    silence_->start();
    if (changed_)
        changed_();
}

void AutobinTransfer::setPhase(int procedure) {
    channel_.procedureState().Procedure = procedure;
}

int AutobinTransfer::phase() const {
    return channel_.procedureState().Procedure;
}

void AutobinTransfer::finish() {
    // A finish on an idle transfer does nothing, so the meter is not closed twice and `changed_`
    // does not hear of an end that already happened.
    if (!isRunning())
        return;
    variant_ = AutobinVariant::None;
    channel_.procedures().setRunning(family_, false);
    // The channel's procedure goes back to none, which is what FileTransfers reads as the channel
    // being free for another procedure.
    channel_.procedureState().Procedure = procedures::none;
    channel_.meter().CloseMeter();
    silence_->stop();
    lines_.clear();
    if (changed_)
        changed_();
}

void AutobinTransfer::heard() {
    silence_->start();
}

Language AutobinTransfer::language() const {
    return channel_.context().run.language();
}

void AutobinTransfer::sendText(const QByteArray &text) {
    channel_.send().SendText(channel_.channel(), text);
}

void AutobinTransfer::showDone(const BiText &what) {
    const TransferMeter &meter = channel_.meter();
    const QString text = t::fileNoticeStart.in(language()) + name_ + what.in(language()) +
                         QString::number(meter.position()) + t::noticeBytes.in(language()) +
                         meter.speedText() + QLatin1Char('\r');
    channel_.ShowText(stringToAnsi(text), textcodes::notice);
}

void AutobinTransfer::notify(const QString &caption, const QString &text, MessageIcon icon) {
    channel_.context().run.services.prompter.notify(caption, text, icon);
}

void AutobinTransfer::notifyFileError(const QString &path, const QString &error) {
    notifyFileFailure(channel_.context().run, path, error);
}

void AutobinTransfer::showRefusal(const QByteArray &text) {
    notify(t::bbsError.in(language()),
           ansiToString(channel_.context().run.oem.receivedToAnsi(text)).trimmed(),
           MessageIcon::Error);
}

std::optional<QByteArray> AutobinTransfer::refusalBeforeStart(const QByteArray &line) {
    // A "***" refusal is checked before the prompt, so a refusal line that also looks like a
    // prompt is reported as a refusal.
    if (const std::optional<QByteArray> refusal = autobin::refusalIn(line))
        return refusal;
    // A prompt with nothing heard before it is its own reason. Example: "Not found", a blank line,
    // then the prompt gives "Not found"; the prompt alone gives the prompt's text.
    if (isMailbox() && channel_.IsPrompt(line))
        return heardLines_.isEmpty() ? line : heardLines_.join('\n');
    if (!line.trimmed().isEmpty()) {
        heardLines_ << line;
        // Blank lines are never stored, and the oldest line drops out once a fourth arrives.
        if (heardLines_.size() > heardLinesKept)
            heardLines_.removeFirst();
    }
    return std::nullopt;
}

void AutobinTransfer::openMeter(const BiText &caption, qint64 maximum) {
    channel_.meter().OpenMeter(caption.in(language()) + name_, int(maximum));
}

} // namespace krx
