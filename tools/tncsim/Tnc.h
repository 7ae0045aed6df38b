#pragma once

#include "tncsim/ChannelSet.h"
#include "tncsim/CommandInterpreter.h"
#include "tncsim/HostFrameReader.h"
#include "tncsim/LinkLayer.h"
#include "tncsim/Monitor.h"
#include "tncsim/Radio.h"
#include "tncsim/TimeStamp.h"
#include "tncsim/TncParameters.h"
#include "tncsim/Violation.h"

#include <QList>
#include <functional>
#include <memory>

namespace krx {
class Clock;
class Timer;
} // namespace krx

namespace krx::tncsim {

class SharedAir;

// A strict WA8DED host-mode TNC with simulated stations behind it. It starts in terminal
// mode; ESC "JHOST1" CR switches it to host mode, where it answers every frame from the host
// with exactly one response. Bytes from the host go in with write(); the answer is read out
// with takeOutput(). Anything the host does against the protocol is kept as a Violation.
// Time (connect delays, stations that act by themselves) moves on a timer of the clock.
class Tnc final : private RadioPort {
public:
    static constexpr int tickMs = 100;

    explicit Tnc(Clock &clock);
    ~Tnc() override;
    Tnc(const Tnc &) = delete;
    Tnc &operator=(const Tnc &) = delete;

    // A host may ask again after this long without an answer (a line it thinks lost); that
    // second request is no violation.
    static constexpr int repollAfterMs = 20000;

    // The host side of the line.
    void write(const QByteArray &bytes);
    QByteArray takeOutput();
    // At most `bytes` of the answer; the rest stays pending.
    QByteArray takeOutput(qsizetype bytes);
    bool hasOutput() const { return !output_.isEmpty(); }
    // The pending output is terminal-mode text (the host-mode confirmation), not a frame.
    bool outputIsTerminalText() const { return terminalText_; }
    bool isHostMode() const { return hostMode_; }
    // As a TNC whose host went away without leaving host mode: in host mode, at a frame
    // boundary or with the first bytes of a frame already read (it waits for the rest).
    void startInHostMode(bool midFrame);

    // The stations behind the TNC.
    Radio &radio() { return radio_; }
    bool addStation(std::unique_ptr<Station> station);
    // From now on a connect to a call another TNC on `air` answers to links the two channels.
    // The air must outlive the TNC.
    void joinAir(SharedAir &air);
    bool hasOwnCall(const QByteArray &call) const { return channels_.isOwnCall(call); }
    bool hasFreeChannel() const { return links_.hasFreeChannel(); }

    // From now on the command fails with code 2 and the text; "X 1" also matches "x1".
    void rejectCommand(const QByteArray &command,
                       const QByteArray &errorText = QByteArrayLiteral("INVALID PARAMETER"));
    // Time from a connect command to the station's answer; 0 answers at once.
    void setConnectDelay(int milliseconds) { links_.setConnectDelay(milliseconds); }
    // Time an information frame takes to reach the station; 0 delivers at once.
    void setLinkDelay(int milliseconds) { links_.setLinkDelay(milliseconds); }
    // What the stations send comes as over a slow radio link (see LinkLayer).
    void setStationFramePauses(QList<qint64> pausesMs) {
        links_.setStationFramePauses(std::move(pausesMs));
    }
    // A frame heard on the air, shown on channel 0 when monitoring is on. False when it is
    // not shown: monitoring is off for its kind, or the contents exceed 256 bytes.
    bool injectMonitorFrame(const MonitorFrame &frame) { return monitor_.inject(frame); }
    // How monitor headers are written; the TNC's own style unless set.
    void setMonitorStyle(MonitorStyle style) { monitor_.setStyle(style); }
    // The station linked on the channel goes off the air: the TNC's polls go unanswered and
    // it reports LINK FAILURE. False when the channel has no link up.
    bool loseLink(int channel);

    // State, for tests and reports.
    int channelCount() const { return channels_.count(); }
    QByteArray ownCall(int channel = 0) const { return channels_.ownCall(channel); }
    QByteArray parameter(const QByteArray &name) const { return parameters_.value(name); }
    LinkLayer::Phase linkPhase(int channel) const { return links_.phase(channel); }
    QByteArray linkedCall(int channel) const { return links_.remoteCall(channel); }
    // The TNC's own clock, "dd/mm/yy hh:mm:ss".
    QByteArray clockText() const { return stamp_.now(); }

    const QList<Violation> &violations() const { return violations_; }
    int violationCount() const { return int(violations_.size()); }
    // Called whenever the host switches the TNC into host mode (true) or out of it (false).
    void setModeHandler(std::function<void(bool hostMode)> handler) {
        modeHandler_ = std::move(handler);
    }
    // Called for every violation as it happens.
    void setViolationHandler(std::function<void(const Violation &)> handler) {
        violationHandler_ = std::move(handler);
    }

private:
    // RadioPort
    QByteArray call() const override;
    bool answersTo(const QByteArray &call) const override;
    void incomingConnect(Station &from, const QByteArray &toCall) override;
    void heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                      const QByteArray &data) override;
    bool heardFrame(const MonitorFrame &frame) override { return monitor_.inject(frame); }

    void noteUnreadAnswer();
    void handle(const HostFrameReader::Request &request);
    void handleTerminalLine(const QByteArray &command);
    void handleInformation(int channel, const QByteArray &data);
    void tick();
    void collectClosed();
    void violation(Violation::Kind kind, const QString &text);
    void switchMode(bool hostMode);

    Clock &clock_;
    TncParameters parameters_;
    TimeStamp stamp_{clock_, parameters_};
    ChannelSet channels_;
    Radio radio_{clock_};
    Monitor monitor_;
    LinkLayer links_{channels_, radio_, monitor_, stamp_};
    CommandInterpreter commands_{channels_, parameters_, links_};
    HostFrameReader reader_;
    QByteArray output_;
    bool hostMode_ = false;
    bool requestFlagged_ = false;
    bool terminalText_ = false;
    // Time counted in the TNC's own ticks, cheap enough to note at every answer.
    qint64 ticks_ = 0;
    qint64 answerPendingSinceTick_ = -1; // when the answer not yet taken began
    QList<Violation> violations_;
    std::function<void(const Violation &)> violationHandler_;
    std::function<void(bool)> modeHandler_;
    std::unique_ptr<Timer> timer_;
    SharedAir *air_ = nullptr;
};

} // namespace krx::tncsim
