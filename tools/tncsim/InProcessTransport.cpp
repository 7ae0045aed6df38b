/*
 * Puts a Tnc behind the Transport interface, driven by a timer from the clock. SendFrame writes
 * straight to the TNC, or into unread_ while it is not answering. Each tick moves the TNC's output
 * into received_ and emits tulleet_merkit, and TakeResponse drains it.
 */
#include "tncsim/InProcessTransport.h"

#include "foundation/Clock.h"
#include "tncsim/Tnc.h"

namespace krx::tncsim {

InProcessTransport::InProcessTransport(Tnc &tnc, Clock &clock, QObject *parent)
    : Transport(parent), tnc_(tnc), timer_(clock.createTimer()) {
    timer_->onTimeout([this] { tick(); });
}

InProcessTransport::~InProcessTransport() = default;

void InProcessTransport::SetActive(bool active) {
    // Setting the state it already has leaves the timer as it is.
    if (active == active_)
        return;
    active_ = active;
    if (active)
        timer_->start(valiaika);
    else
        timer_->stop();
}

void InProcessTransport::SendFrame(const QByteArray &frame) {
    if (!active_)
        return;
    if (answering_)
        tnc_.write(frame);
    else
        unread_ += frame;
}

void InProcessTransport::setAnswering(bool answering) {
    answering_ = answering;
    if (answering && !unread_.isEmpty())
        tnc_.write(std::exchange(unread_, {}));
}

QByteArray InProcessTransport::TakeResponse() {
    return std::exchange(received_, {});
}

void InProcessTransport::tick() {
    const QByteArray answer = tnc_.takeOutput();
    if (answer.isEmpty())
        return;
    received_ += answer;
    emit tulleet_merkit();
}

} // namespace krx::tncsim
