/*
 * Keeps a transfer's byte count and speed for display. OpenMeter resets the counts and starts a
 * half-second timer. StepMeter records each new position, and HoldMeter pauses the timer until the
 * next step. CloseMeter stops the timer and marks the meter closed. Every change and every tick
 * emits changed so the window can redraw the meter.
 */
#include "terminal/TransferMeter.h"

#include "foundation/Clock.h"
#include "terminal/TerminalTexts.h"

namespace krx {

TransferMeter::TransferMeter(Clock &clock, Language language, QObject *parent)
    : QObject(parent), language_(language), cpsTimer_(clock.createTimer()) {
    cpsTimer_->setInterval(tickMs);
    cpsTimer_->onTimeout([this] { tick(); });
}

TransferMeter::~TransferMeter() = default;

void TransferMeter::OpenMeter(const QString &caption, int maximum) {
    caption_ = caption;
    maximum_ = maximum;
    position_ = 0;
    ticks_ = 0;
    speed_ = 0;
    open_ = true;
    cpsTimer_->start();
    emit changed();
}

void TransferMeter::StepMeter(int position) {
    position_ = position;
    // This restarts the timer after HoldMeter. ticks_ is kept, so the held time is left out of the
    // speed. The open_ test keeps a step that comes after CloseMeter from starting the timer
    // again.
    if (open_ && !cpsTimer_->isActive())
        cpsTimer_->start();
    emit changed();
}

void TransferMeter::HoldMeter() {
    cpsTimer_->stop();
}

void TransferMeter::CloseMeter() {
    cpsTimer_->stop();
    open_ = false;
    emit changed();
}

QString TransferMeter::sizeText() const {
    return terminaltexts::meterSize.in(language_).arg(position_);
}

QString TransferMeter::speedText() const {
    return terminaltexts::meterSpeed.in(language_).arg(speed_);
}

void TransferMeter::tick() {
    ++ticks_;
    // Two ticks make a second.
    speed_ = position_ / ticks_ * 2;
    emit changed();
}

} // namespace krx
