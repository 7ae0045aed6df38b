#pragma once

#include "foundation/Clock.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace krx {

// Brings the TNC into host mode. It is asked with the enter-host-mode bytes; a TNC that does
// not confirm may still be in host mode from an earlier run (a crash, a kill, a lost line), where
// those bytes began a frame of 107. Then the stream is brought back to a frame boundary, checked,
// host mode is left with a frame and the TNC is asked again. A TNC that answers nothing at all
// is asked again every 10 s.
//
// What goes out is harmless to a TNC in terminal or converse mode: a run of CAN, the byte that
// erases the line being typed; at most `maxSteps` SOH bytes, plain characters that wait in the
// line for a CR that never comes; a status query framed on channel 1, the same; the leave frame
// only once the check showed host mode; and the enter-host-mode bytes, whose CAN erases it all.
class HostModeEntry : public QObject {
    Q_OBJECT
public:
    enum class Stage { Asking, FindingBoundary, Leaving, Waiting };

    static constexpr int detectionBufferSize = 2049;
    // Counted from the last byte received after the enter-host-mode bytes.
    static constexpr int confirmationWaitMs = 3000;
    // Enough to complete the longest frame (3 + 256 bytes) a TNC may be inside.
    static constexpr int flushBytes = 260;
    static constexpr int drainQuietMs = 1000;
    static constexpr int stepWaitMs = 250;
    // The flush leaves the TNC inside a frame of at most 28 bytes; SOH frames take 5.
    static constexpr int maxSteps = 40;
    static constexpr int answerWaitMs = 1000;
    // An answer arrives in pieces tens of milliseconds apart.
    static constexpr int answerQuietMs = 150;
    static constexpr int failedChecksBeforeWaiting = 3;
    static constexpr int retryMs = 10000;

    using Sender = std::function<void(const QByteArray &)>;

    HostModeEntry(Clock &clock, Sender send);
    ~HostModeEntry() override;

    // Asks the TNC for host mode (again).
    void begin();
    // Gives up, sending nothing more (the line went away, or the run ends).
    void stop();
    bool isRunning() const { return stage_ != Idle; }
    void bytesArrived(const QByteArray &bytes);

signals:
    void confirmed();
    void stageChanged(HostModeEntry::Stage stage);

private:
    enum InternalStage {
        Idle,
        Confirming,
        Draining,
        Stepping,
        Settling,
        Checking,
        Leaving,
        Waiting
    };

    void enter(InternalStage stage, int waitMs);
    void timedOut();
    void findBoundary();
    void step();
    void checkAnswered();
    void leaveAnswered();
    void failedCheck();
    void waitForTnc();

    Sender send_;
    std::unique_ptr<Timer> timer_;
    InternalStage stage_ = Idle;
    QByteArray received_;
    int steps_ = 0;
    int failedChecks_ = 0;
};

} // namespace krx
