#pragma once

#include <optional>

namespace krx {

class Engine;

// The host-mode polling figures the debug window tunes while the program runs.
struct PollTuning {
    // The poll interval (`valiaika`, ms) of the open transport; nothing while none is open
    // or when it has none (telnet).
    std::optional<int> pollIntervalMs;
    // A status answer starts forced polling when more frames than this wait (monitor and
    // every channel).
    int fastReadThreshold = 3;
    // Extra forced polls after a status answer.
    int pollBurst = 1;
};

PollTuning currentPollTuning(Engine &engine);
// A poll interval is applied only to a transport that has one.
void applyPollTuning(Engine &engine, const PollTuning &tuning);

} // namespace krx
