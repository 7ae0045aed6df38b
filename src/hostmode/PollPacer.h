#pragma once

#include "transport/HostResponse.h"

namespace krx {

// Paces the polling of an idle TNC. After a poll cycle (every channel, then the buffer query)
// that brought nothing (every data poll answered with nothing, every status showing nothing
// waiting) each poll waits a pause, doubled after each such cycle up to a ceiling. Anything on
// the line, a frame to send or a key press returns to polling without a pause at once.
class PollPacer {
public:
    static constexpr int firstPauseMs = 10;
    static constexpr int ceilingMs = 100;

    void noteAnswer(const HostResponse &response);
    void noteActivity();
    // The pause before the next poll.
    int pause() const { return pauseMs_; }

private:
    bool cycleQuiet_ = true;
    int pauseMs_ = 0;
};

} // namespace krx
