/*
 * Plays the DX spot sounds. The quiet timer stops itself on its first timeout, so `isActive` is
 * true exactly during the quiet period that a sounded spot started.
 */
#include "terminal/DxSpotAlert.h"

#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "foundation/Settings.h"
#include "terminal/AlertSounds.h"

namespace krx {

namespace {

constexpr char bell = '\a';

} // namespace

DxQuietPeriod::DxQuietPeriod(Clock &clock) : timer_(clock.createTimer()) {
    timer_->onTimeout([this] { timer_->stop(); });
}

DxQuietPeriod::~DxQuietPeriod() = default;

DxSpotAlert::DxSpotAlert(const Settings &settings, Timer &quietTimer, AlertSounds &sounds)
    : settings_(settings), quiet_(quietTimer), sounds_(sounds) {}

void DxSpotAlert::CheckDxAlert(const QByteArray &text, bool dxMode) {
    if (!dxMode || !text.contains(bell))
        return;
    // Both the special string and the text are upper-cased, so the match ignores case. An empty
    // special string never matches.
    const QByteArray special = ansiToUpper(settings_.dxSpecialString);
    if (!special.isEmpty() && ansiToUpper(text).contains(special)) {
        sounds_.PlaySound(QStringLiteral("dxspecial.wav"));
        return;
    }
    if (quiet_.isActive())
        return;
    sounds_.PlaySound(QStringLiteral("dx.wav"));
    // An interval of 0 starts no quiet period, so every ordinary spot sounds.
    if (quiet_.interval() != 0)
        quiet_.start();
}

} // namespace krx
