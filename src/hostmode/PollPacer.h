#pragma once

#include "transport/HostResponse.h"

namespace krx {

// Paces the polling of an idle TNC. A poll cycle (every channel, then the buffer query) that
// brings nothing (every data poll answered with nothing, every status showing nothing waiting)
// is followed by a pause before the next cycle, longer after each such cycle up to a ceiling.
// Anything on the line, a frame to send or a key press returns to polling without a pause.
class PollPacer {
public:
    static constexpr int firstPauseMs = 25;
    static constexpr int ceilingMs = 200;

    void noteAnswer(const HostResponse &response);
    void noteActivity();
    // The pause before the next request: above 0 only right after the last answer of a cycle
    // when the cycle and those before it brought nothing. Asked once per answer.
    int takePause();

private:
    bool cycleQuiet_ = true;
    bool cycleEnded_ = false;
    int pauseMs_ = 0;
};

} // namespace krx
