#pragma once

#include "core/Commands.h"
#include "core/ScriptLibrary.h"
#include "foundation/Channels.h"
#include "foundation/Clock.h"
#include "foundation/IniFile.h"
#include "foundation/OemConversion.h"
#include "foundation/Options.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/RunContext.h"
#include "foundation/Settings.h"
#include "foundation/WindowPlacement.h"
#include "hostmode/RunState.h"

#include <QDateTime>
#include <QObject>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace krx {

class Automation;
class DxQuietPeriod;
class FileTransfers;
class HostModeControl;
class MessageStore;
class MonitorEngine;
class QsoChannel;
class SevenPlusCollection;
class Transport;
class UnprotoCapture;

// What a window hands over at the orderly end: where it is and whether it shows the toggle font.
struct WindowEndState {
    WindowPlacement placement;
    bool toggled = false;
};

struct EndState {
    std::vector<WindowEndState> channels; // channel windows 1..n in order
    WindowEndState monitor;
    WindowEndState lists;
    WindowPlacement mainWindow;
};

// The engine of the running program: the settings for the whole run, host-mode control with
// its transport, the channel and monitor engines, the message store, the main window's timers,
// the option toggles, the state of the automatic commands, the close decision and the
// write-backs of the orderly end. The windows are views on it: it works the same without them.
class Engine : public QObject, public RunState {
    Q_OBJECT
public:
    static constexpr int endTimerMs = 400;
    // How long the end waits for the response that lets the leave-host-mode frame go out.
    static constexpr int leaveWaitMs = 2000;
    // The platform family the text windows read: 6 stands for the newest
    // family of the system the program comes from, which this platform matches.
    static constexpr int windowsFamilyCode = 6;

    enum class Start { CreateChannels, StartSetup };
    enum class CloseDecision { CloseNow, WaitForHostMode, Stay };

    Engine(ProgramDirectory directory, QString programName, Services services);
    ~Engine() override;

    // Reads the settings when the main settings file exists; otherwise this is a first run.
    // The monitor engine is there after it, and the message store unless this is a first run.
    Start start();
    // The channel engines 1..count, routed by host-mode control; nothing for a wrong count.
    void createChannels(int count);

    const ProgramDirectory &directory() const { return directory_; }
    // The program file's name without extension: the main settings file is this with ".ini".
    const QString &programName() const { return programName_; }
    const Services &services() const { return services_; }
    const Settings &settings() const { return settings_; }
    Language language() const { return settings_.language; }
    QString mainSettingsPath() const { return mainSettingsPath_; }
    RunContext runContext() const { return {directory_, settings_, oem_, services_}; }
    bool firstRun() const override { return firstRun_; }
    bool notConfigured() const override { return !firstRun_ && settings_.notConfigured; }
    bool channelCountValid() const;
    QString wrongChannelCountText() const;

    bool option(Option option) const { return options_[option]; }
    // Flips an option; remembering positions is written to misc.ini at once.
    void setOption(Option option, bool on);

    // The toggle font; applying it from the font dialog changes it for this run only.
    const ToggleFontSetting &toggleFont() const { return toggleFont_; }
    void applyToggleFont(const ToggleFontSetting &font);
    // Chosen with OK in the font dialog: kept and written.
    void chooseToggleFont(const ToggleFontSetting &font);
    WindowToggles &windowToggles() { return toggles_; }

    // Saved window positions; nothing is read or written unless positions are remembered.
    std::optional<WindowPlacement> restorePosition(const QByteArray &windowKey) const;
    void savePosition(const QByteArray &windowKey, const WindowPlacement &placement);

    int activeChannel() const { return activeChannel_; }
    void selectChannel(int channel);
    int pollBurst() const override { return pollBurst_; }
    void resetPollBurst() { pollBurst_ = 1; }
    void setPollBurst(int polls) { pollBurst_ = polls; }

    // A key press or a mouse action of the user.
    void noteActivity();
    QDateTime lastActivity() const { return lastActivity_; }

    CloseDecision decideClose();
    // A shutdown, the end of the session or a termination signal: the run ends in order
    // without a question, leaving host mode when the line is up; nothing is purged.
    void endWithoutQuestion();
    bool closingRequested() const override { return closingRequested_; }
    bool purgeAtEnd() const { return purgeAtEnd_; }
    // Writes back what the orderly end keeps for the next run.
    void finishRun(const EndState &state);
    // Writes the three transfer flags to the main settings file.
    void writeTransferFlags();

    const OemConversion &oem() const { return oem_; }
    // The main settings file, open for the whole run (the list-column detection writes to it).
    IniFile &mainSettingsFile() { return *mainFile_; }
    HostModeControl &hostMode() { return *hostMode_; }
    // Channel n's engine once the channels are created, otherwise nothing.
    QsoChannel *channel(int n) const;
    // Channel n's file transfers and remote commands, with the channel.
    FileTransfers *fileTransfers(int n) const;
    MonitorEngine &monitor() { return *monitor_; }
    // The only owner of the list, number and message files; nothing on a first run.
    MessageStore *store() const { return store_.get(); }

    // The 7plus parts of fetched messages and the files decoded from them; nothing on a first
    // run.
    SevenPlusCollection *sevenPlus() const { return sevenPlus_.get(); }

    // The capture of the home BBS's unproto header broadcasts; nothing on a first run.
    UnprotoCapture *unprotoCapture() const { return unproto_.get(); }

    Automation &automation() { return *automation_; }
    const ScriptLibrary &scripts() const { return scripts_; }
    // The DX special string, upper-cased; empty switches the special alert off.
    void setDxSpecialString(const QByteArray &text) { settings_.dxSpecialString = text; }

    // The in-progress state of the automatic commands: disabled while one runs or when the
    // program is not configured.
    bool commandEnabled(Command command) const;
    void setCommandEnabled(Command command, bool enabled);

    // Opens the transport of the settings and starts host mode; a transport this platform
    // does not have is reported and nothing is opened.
    void startHostMode();
    using TransportFactory = std::function<std::unique_ptr<Transport>(const Settings &)>;
    // The transports of the settings by default; tests put a simulated TNC in their place.
    void setTransportFactory(TransportFactory factory) { transportFactory_ = std::move(factory); }
    // After the TNC initialisation: the automatic fetch timers start (or the idle timer).
    void startAutomaticTimers();

    Timer &endTimer() { return *endTimer_; }
    Timer &leaveTimer() { return *leaveTimer_; }
    Timer &headerFetchTimer() { return *headerFetchTimer_; }
    Timer &messageFetchTimer() { return *messageFetchTimer_; }
    Timer &idleTimer() { return *idleTimer_; }
    Timer &dxQuietTimer();

signals:
    void optionChanged(krx::Option option, bool on);
    void toggleFontChanged();
    void commandEnabledChanged(krx::Command command, bool enabled);
    // The old headers are purged at the end of the run, between these two.
    void purgeStarting();
    void purgeFinished();
    // The end timer has fired, the transfer flags are written and the purge is done: the main
    // window closes.
    void endOfRunReached();

private:
    void configureTimers();
    void createStore();
    // The BBS mail dialogues every channel can run.
    void registerMailProcedures(QsoChannel &channel);
    void endRun();
    bool isPolling() const;
    void reportWriteError(const std::optional<QString> &error);
    void writeReportingOnce(const std::function<void()> &writes);
    void writeEndState(const EndState &state);
    void writeMisc(const char *section, const QByteArray &key, int value);

    ProgramDirectory directory_;
    QString programName_;
    Services services_;
    QString mainSettingsPath_;
    std::unique_ptr<IniFile> mainFile_;
    std::unique_ptr<IniFile> miscFile_;
    Settings settings_;
    Options options_;
    ToggleFontSetting toggleFont_;
    WindowToggles toggles_;

    bool firstRun_ = false;
    bool closingRequested_ = false;
    bool purgeAtEnd_ = false;
    bool runEnded_ = false;
    int activeChannel_ = 0;
    int pollBurst_ = 1;
    QDateTime lastActivity_;

    OemConversion oem_;
    TransportFactory transportFactory_;
    std::unique_ptr<Timer> endTimer_;
    std::unique_ptr<Timer> leaveTimer_;
    std::unique_ptr<Timer> headerFetchTimer_;
    std::unique_ptr<Timer> messageFetchTimer_;
    std::unique_ptr<Timer> idleTimer_;
    std::unique_ptr<DxQuietPeriod> dxQuiet_;
    std::unique_ptr<HostModeControl> hostMode_;
    std::unique_ptr<MonitorEngine> monitor_;
    std::array<std::unique_ptr<QsoChannel>, maxChannels + 1> channels_;
    // They go before their channels.
    std::array<std::unique_ptr<FileTransfers>, maxChannels + 1> files_;
    std::unique_ptr<MessageStore> store_;
    std::unique_ptr<SevenPlusCollection> sevenPlus_;
    std::unique_ptr<UnprotoCapture> unproto_;
    std::map<Command, bool> commandEnabled_;
    std::unique_ptr<Automation> automation_;
    bool collectWriteErrors_ = false;
    std::optional<QString> firstWriteError_;
    ScriptLibrary scripts_{directory_};
};

} // namespace krx
