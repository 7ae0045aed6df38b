#pragma once

#include <QByteArray>
#include <memory>

namespace krx {

class AlertSounds;
class Clock;
class Timer;
struct Settings;

// The program-wide quiet period after a DX spot alert; it ends when its timer fires once.
class DxQuietPeriod {
public:
    explicit DxQuietPeriod(Clock &clock);
    ~DxQuietPeriod();
    Timer &timer() { return *timer_; }

private:
    std::unique_ptr<Timer> timer_;
};

// The sound alert for DX cluster spots, which the cluster marks with BEL. Spots holding the
// user's special string always sound; other spots sound unless the program-wide quiet
// period started by an earlier spot is still running.
class DxSpotAlert {
public:
    DxSpotAlert(const Settings &settings, Timer &quietTimer, AlertSounds &sounds);

    // `text` is a text just shown on a channel; `dxMode` tells whether the channel's
    // connection was started by the DX cluster command.
    void CheckDxAlert(const QByteArray &text, bool dxMode);

private:
    const Settings &settings_;
    Timer &quiet_;
    AlertSounds &sounds_;
};

} // namespace krx
