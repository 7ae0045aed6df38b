#pragma once

#include "FakeClock.h"

#include <QCoreApplication>
#include <functional>

namespace krx::test {

// Moves simulated time on in steps until `done` holds, letting the posted events (the boxes
// of the wire path) run between the steps, as the event loop would; false when it did not
// within the patience.
inline bool runUntil(FakeClock &clock, const std::function<bool()> &done, qint64 patienceMs,
                     qint64 stepMs = 20) {
    for (qint64 waited = 0; !done(); waited += stepMs) {
        if (waited >= patienceMs)
            return false;
        clock.advance(stepMs);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

} // namespace krx::test
