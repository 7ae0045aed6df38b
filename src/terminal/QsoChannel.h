#pragma once

#include "foundation/PasswordFile.h"
#include "foundation/RunContext.h"
#include "foundation/TextPaneModel.h"
#include "hostmode/ChannelStates.h"
#include "hostmode/ResponseEndpoints.h"
#include "terminal/AlertSounds.h"
#include "terminal/DxSpotAlert.h"
#include "terminal/LinkStatusReport.h"
#include "terminal/PendingLogin.h"
#include "terminal/ProcedureCodes.h"
#include "terminal/ProcedureTable.h"
#include "terminal/TimedCrAnswer.h"
#include "terminal/TransferMeter.h"

#include <QByteArrayList>
#include <QObject>
#include <QRandomGenerator>
#include <array>
#include <functional>
#include <memory>

namespace krx {

class SendOperations;
class Timer;

// What a channel engine reads of the running program: the run's context and the DX quiet
// period that every channel shares.
struct ChannelContext {
    RunContext run;
    Timer &dxQuietTimer;
};

// What the automatic procedures of a channel share.
struct ProcedureState {
    int Procedure = procedures::none; // the running procedure and its phase
    bool scriptActive = false;
    QByteArrayList scriptLines; // the connect script's remaining lines, current one first
    int scriptLength = 0;       // the steps of the last connect script started
    bool dx_mode = false;       // the connection was started by the DX cluster command
    bool unattended = false;    // a timer started the procedure: it asks nobody anything
    QByteArray lineBuffer;      // received text not yet consumed up to a CR
    PendingLogin login;
};

// Receiving to a file and sending from a file as is, on one channel.
class RawFileTransfers {
public:
    virtual ~RawFileTransfers() = default;
    virtual bool isReceiving() const = 0;
    // Appends the data bytes of a record to the receive file.
    virtual void receive(const QByteArray &bytes) = 0;
    // The link has gone: both transfers end and their files are closed.
    virtual void endTransfers() = 0;
};

// The engine of one QSO channel window: the channel's state, the lines received, the link
// events and alerts, the status figures and what the user's typing sends. The main window
// routes every response of the channel here.
class QsoChannel : public QObject, public ChannelEndpoint {
    Q_OBJECT
public:
    static constexpr int defaultReceivedFramesThreshold = 3;

    // `channels` holds this channel's shared state and the set of connected channels.
    QsoChannel(int channel, ChannelContext context, SendOperations &send, ChannelStates &channels,
               QObject *parent = nullptr);
    ~QsoChannel() override;

    // A procedure that has heard nothing for this long while its link stays up gives up, so
    // one silent BBS does not stop every later unattended run.
    static constexpr int procedureSilenceMs = 10 * 60 * 1000;
    // How long the connect wait with a password, and the sys command, wait for the station's
    // login prompt. A station asks at once, and two minutes cover a greeting over several
    // slow hops; one that has not asked by then (a DX cluster that never asks) will not, and
    // the user's typing shows again.
    static constexpr int loginWaitMs = 2 * 60 * 1000;

    int channel() const { return channel_; }
    const ChannelContext &context() const { return context_; }
    SendOperations &send() { return send_; }

    // Shows one response text (display codes 1 to 7), own sent text (8) or a notice (9).
    void ShowText(const QByteArray &text, int code) override;
    // The per-response processing of the record just shown, in its fixed order: raw file
    // capture, link events, the script step, the running procedures, the remote commands.
    void ProcessResponse(const HostResponse &response) override;
    void ShowConnectStatus(const QByteArray &text) override;
    int ShowLinkStatus(const QByteArray &text) override;

    // The link events of a link-status text ("(1) CONNECTED to QQ2BBS" and the like).
    void HandleLinkStatus(const QByteArray &text);

    // Runs a connect script (a file of steps, see the .cpp) and hands the channel to the
    // procedure `procedureCode` once its last hop has connected. False, with nothing sent,
    // when the file cannot be read or holds no step.
    bool StartScript(int procedureCode, const QString &scriptPath);
    // The prompt test of every BBS procedure. A line that answers a pending login challenge
    // is no prompt; the answer goes out and shows with code 9. A line whose line end has not
    // come yet may hold only the first part of a challenge: that is no prompt either.
    bool IsPrompt(const QByteArray &line, bool lineComplete = true);
    // The login waits (the connect wait with a password, the sysop wait): the RX lines not yet
    // examined, each complete one once and the last one while it is arriving, go through
    // IsPrompt. True at the station's prompt.
    bool loginPromptArrived();
    // The sysop login: the entry's command goes out and the channel answers the station's
    // challenge, then waits for its prompt, at most loginWaitMs. Nothing happens without a
    // password.
    void SysopLogin(const LoginEntry &entry);
    void EndSysopWait();
    // The procedure started by an automatic command has ended, done or not: the channel is
    // free again and the command may run again.
    void EndAutomation();
    // The procedure code the running automatic command started with, 0 when none.
    int startingProcedure() const { return startingProcedure_; }
    // The record being processed completed the script (its procedure starts with the next).
    bool scriptEndedByThisRecord() const { return scriptEndedByThisRecord_; }

    // Typing in the TX pane. Each returns whether the key was taken (something was sent);
    // a key not taken acts as in any editor.
    // Enter: the current line goes out in pieces of at most PACLEN characters, each with CR;
    // nothing is sent while the channel is disconnected.
    bool typeEnter(const QByteArray &line);
    // Ctrl+Enter: a non-empty line is sent as a command, whatever the link state.
    bool typeCommand(const QByteArray &line);
    // Control characters 1 to 27 other than Backspace, LF and CR are sent at once.
    bool typeControl(char character);

    ChannelState &channelState() { return channels_[channel_]; }
    const ChannelState &channelState() const { return channels_[channel_]; }
    LinkState linkState() const { return channelState().linkState; }
    ProcedureState &procedureState() { return state_; }
    const ProcedureState &procedureState() const { return state_; }
    ProcedureTable &procedures() { return procedures_; }
    // The RX pane's scroll-back: at most 60000 characters, of which the first 10000 go when
    // it grows beyond.
    static constexpr qsizetype rxCharacterLimit = 60000;
    static constexpr qsizetype rxCharacterCut = 10000;

    TextPaneModel &rx() { return rx_; }
    const TextPaneModel &rx() const { return rx_; }
    TransferMeter &meter() { return meter_; }
    AlertSounds &sounds() { return sounds_; }
    // Sends a CR each time it fires; the compressed transfer sets and starts it. The station's
    // prompt that answers such a CR is no sign of life for the ten-minute silence rule.
    Timer &tauko() { return *tauko_; }

    // The copy of the last record received on the channel.
    const HostResponse &lastRecord() const { return lastRecord_; }
    const LinkStatusNumbers &statusNumbers() const { return statusNumbers_; }
    int receivedFramesThreshold() const { return receivedFramesThreshold_; }
    void setReceivedFramesThreshold(int frames) { receivedFramesThreshold_ = frames; }
    // The longest piece of a typed line sent at once (the PACLEN setting).
    int paclen() const { return paclen_; }

    bool scrollLock() const { return rx_.scrollLock(); }
    void setScrollLock(bool on);
    void toggleScrollLock() { setScrollLock(!scrollLock()); }

    static constexpr int statusPanelCount = 3;
    QString statusPanelText(int panel) const { return statusPanels_.at(panel); }

    // Hooks of the later procedure parts.
    using ResponseHook = std::function<void(const HostResponse &)>;
    void setRawFileTransfers(RawFileTransfers *transfers) { rawFiles_ = transfers; }
    void setScriptStep(ResponseHook step) { scriptStep_ = std::move(step); }
    void setRemoteCommandCheck(ResponseHook check) { remoteCommandCheck_ = std::move(check); }

signals:
    void captionChanged(const QString &caption);
    void statusPanelChanged(int panel, const QString &text);
    // The channel's two toolbar buttons ("n_c" and "e_c" + channel) go down or up.
    void connectionButtonsDown(bool down);
    void scrollLockChanged(bool on);
    // The steps still to come of the running connect script changed.
    void scriptChanged();
    // An automatic procedure ended (see EndAutomation); `procedureCode` is the one it started
    // with.
    void automationEnded(int procedureCode);

private:
    void onBusy();
    void onConnected();
    void onLinkReset();
    void onDisconnected();
    void onLinkFailure();
    void onConnectRequest();
    void onFrameReject();
    void endLink(bool endsDxMode);
    void setConnected(bool connected);
    void setStatusPanel(int panel, const QString &text);
    bool inBinaryPhase() const;
    void installScriptProcedures();
    void ScriptStep(const HostResponse &response);
    bool scanForScriptTexts();
    void advanceScript();
    void dropScript();
    void finishScriptedConnect();
    void giveUpOnSilence();
    bool showsProgress(const HostResponse &response);
    // The prompt test of the settings alone, without answering a login challenge.
    bool looksLikePrompt(const QByteArray &line) const;
    void giveUpLogin();

    int channel_;
    ChannelContext context_;
    SendOperations &send_;
    ChannelStates &channels_;
    TextPaneModel rx_;
    TransferMeter meter_;
    AlertSounds sounds_;
    DxSpotAlert dxAlert_;
    ProcedureTable procedures_;
    ProcedureState state_;
    HostResponse lastRecord_;
    LinkStatusNumbers statusNumbers_;
    int receivedFramesThreshold_ = defaultReceivedFramesThreshold;
    int paclen_;
    std::unique_ptr<Timer> tauko_;
    std::unique_ptr<Timer> silence_;
    TimedCrAnswer crAnswer_;
    std::unique_ptr<Timer> loginWait_;
    std::array<QString, statusPanelCount> statusPanels_;
    RawFileTransfers *rawFiles_ = nullptr;
    int startingProcedure_ = procedures::none;
    bool scriptEndedByThisRecord_ = false;
    QRandomGenerator random_;
    ResponseHook scriptStep_;
    ResponseHook remoteCommandCheck_;
};

} // namespace krx
