#pragma once

#include "foundation/Clock.h"
#include "foundation/RunContext.h"
#include "hostmode/ChannelStates.h"
#include "hostmode/HostModeEntry.h"
#include "hostmode/OutstandingRequests.h"
#include "hostmode/PollPacer.h"
#include "hostmode/ResponseEndpoints.h"
#include "hostmode/RunState.h"
#include "hostmode/SendOperations.h"
#include "transport/Twa8ded.h"

#include <QByteArrayList>
#include <QObject>
#include <array>
#include <deque>
#include <memory>

namespace krx {

class Transport;

// Drives the TNC in host mode: switches it into host mode, sends the init commands, keeps it
// polled with exactly one frame in flight, routes every response to the window of its channel
// and watches the line. Every window sends through its send operations.
class HostModeControl : public QObject, public SendOperations {
    Q_OBJECT
public:
    static constexpr int lineWatchdogMs = 20000;
    static constexpr int repollMs = 20000;
    static constexpr int initAnswerTimeoutMs = 5000;
    // After bytes that answer nothing, the line must be quiet this long before the next poll:
    // a TNC may pause tens of milliseconds inside one answer.
    static constexpr int quietAfterGarbageMs = 200;
    // A line that went away (a device unplugged, an emulator closed) is opened again this often.
    static constexpr int reopenMs = 5000;

    HostModeControl(RunContext context, const RunState &run);
    ~HostModeControl() override;

    // Opens the transport (given its ownership) and asks the TNC to enter host mode; a line
    // that fails is opened again every `reopenMs` until host mode is entered again.
    void start(std::unique_ptr<Transport> transport);
    // Switches the TNC back to terminal mode at the next response (the orderly end).
    void closeTransport();
    Transport *transport() const { return transport_.get(); }

    void setChannelEndpoint(int channel, ChannelEndpoint *endpoint);
    void setMonitorEndpoint(MonitorEndpoint *endpoint) { monitor_ = endpoint; }

    // The send operations of the windows.
    void SendText(int channel, const QByteArray &text) override;
    void SendBytes(int channel, const QByteArray &bytes) override;
    void SendCommand(int channel, const QByteArray &command,
                     ReplyKind kind = ReplyKind::Command) override;
    int transmitRoom(int channel) const override;
    int answerQuietMs(int channel) const override;
    // A key press of the user: an idle line is polled at the fast pace again.
    void wake();

    ChannelStates &channels() { return channels_; }
    Twa8ded &link() { return link_; }
    const Twa8ded &link() const { return link_; }
    Timer &lineWatchdog() { return *lineWatchdog_; }
    // Runs while an idle line waits before its next poll.
    Timer &pollPause() { return *pauseTimer_; }
    bool isInitialising() const { return link_.isInitialising(); }
    bool isLineLost() const { return lineLost_; }
    // The transport failed and is being opened again.
    bool isLineDown() const { return lineDown_; }
    int queuedFrames() const { return int(queue_.size()); }
    // Requests sent and not answered: at most one, two only while a re-poll waits.
    int unansweredRequests() const { return outstanding_.count(); }

signals:
    void monitorCaptionChanged(const QString &caption);
    // The TNC's free-buffer figure for the status bar ("Buf : n").
    void bufferReport(const QString &text);
    // The first poll went out: channel window 1 returns to its normal state.
    void firstPollSent();
    void lineLostChanged(bool lost);
    void lineDownChanged(bool down);
    // The init list is through and polling has begun.
    void initialisationFinished();
    // The leave-host-mode frame went out at the orderly end.
    void hostModeLeft();

private:
    struct QueuedFrame {
        QByteArray frame;
        ReplyKind kind;
    };

    void openLine();
    void transportFailed(const QString &text);
    void stopTraffic();
    void bytesArrived();
    void hostModeConfirmed();
    void showEntryStage(HostModeEntry::Stage stage);
    void addInitAnswer(const QByteArray &bytes);
    void sendNextInitCommand();
    void finishInitialisation();
    void sendFirstPoll();
    void handleResponse(const QByteArray &bytes);
    void accept(const HostResponse &response);
    void settleAfterGarbage();
    void leaveHostMode();
    void route(const HostResponse &response);
    void continuePolling(int code);
    void sendNextFrame(int code);
    void sendPoll(int code);
    bool sendRequest(const QByteArray &frame, ReplyKind kind);
    void repoll();
    void queue(const QByteArray &frame, ReplyKind kind);
    void watchdogExpired();
    void resumeLine();
    void send(const QByteArray &frame);
    bool sendsNothing() const;

    RunContext context_;
    const RunState &run_;
    Twa8ded link_;
    std::unique_ptr<Transport> transport_;
    ChannelStates channels_;
    std::array<ChannelEndpoint *, maxChannels + 1> endpoints_{};
    MonitorEndpoint *monitor_ = nullptr;

    QByteArrayList initCommands_;
    int initIndex_ = 0;
    std::deque<QueuedFrame> queue_;
    OutstandingRequests outstanding_;
    PollPacer pacer_;
    int pausedCode_ = 0;
    bool settling_ = false;
    bool lineLost_ = false;
    bool lineDown_ = false;
    bool openFailed_ = false;
    bool failureShown_ = false; // once for each time the line goes down
    std::unique_ptr<Timer> lineWatchdog_;
    std::unique_ptr<Timer> repollTimer_;
    std::unique_ptr<Timer> initAnswerTimer_;
    std::unique_ptr<Timer> quietTimer_;
    std::unique_ptr<Timer> reopenTimer_;
    std::unique_ptr<Timer> pauseTimer_;
    HostModeEntry entry_;
};

} // namespace krx
