/*
 * Builds and wires the objects of one run and takes it to an orderly end. The constructor makes
 * the timers and host-mode control. start() either reads the settings or marks a first run.
 * createStore() and createChannels() then add the message store, the 7plus collection, the unproto
 * capture and the per-channel engines that host-mode control routes to. start() must come before
 * createChannels(), which reads settings_.channelCount and needs store_ for the mail procedures.
 * Closing goes through decideClose() or endWithoutQuestion(). Both lead to endRun(), which writes
 * the transfer flags, purges if asked and emits endOfRunReached.
 */
#include "core/Engine.h"

#include "bbs/CompressedFetch.h"
#include "bbs/CompressedSend.h"
#include "bbs/HeaderListingFetch.h"
#include "bbs/PlainFetch.h"
#include "bbs/PlainSend.h"
#include "bbs/UnprotoCapture.h"
#include "core/Automation.h"
#include "core/CoreTexts.h"
#include "foundation/Prompter.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "sevenplus/SevenPlusCollection.h"
#include "store/MessageStore.h"
#include "terminal/DxSpotAlert.h"
#include "terminal/FileTransfers.h"
#include "terminal/QsoChannel.h"
#include "transport/Transport.h"
#include "transport/TransportRegistry.h"

#include <QFileInfo>

namespace krx {

namespace {

// Per-channel key in the font-toggle section; channel 3 gives "toggle on 3", beside the fixed
// monitor and lists keys written in writeEndState.
QByteArray toggleKey(int channel) {
    return "toggle on " + QByteArray::number(channel);
}

} // namespace

// Every timer comes from the injected clock, so time can be driven from outside. hostMode_ gets
// runContext() after settings_ and oem_ exist, because they are declared before it. At this point
// they still hold their default values; start() loads the real settings later.
Engine::Engine(ProgramDirectory directory, QString programName, Services services)
    : directory_(std::move(directory)), programName_(std::move(programName)), services_(services),
      endTimer_(services.clock.createTimer()), leaveTimer_(services.clock.createTimer()),
      headerFetchTimer_(services.clock.createTimer()),
      messageFetchTimer_(services.clock.createTimer()), idleTimer_(services.clock.createTimer()),
      dxQuiet_(std::make_unique<DxQuietPeriod>(services.clock)),
      hostMode_(std::make_unique<HostModeControl>(runContext(), *this)) {
    endTimer_->setInterval(endTimerMs);
    // Fired after host mode was left (see the hostModeLeft handler), giving endTimerMs (400 ms)
    // before the run ends.
    endTimer_->onTimeout([this] { endRun(); });
    // A TNC that does not answer cannot hold the end up.
    leaveTimer_->setInterval(leaveWaitMs);
    leaveTimer_->onTimeout([this] { endRun(); });
    // The fetch or idle timers start only once the TNC initialisation has finished, never straight
    // from start().
    connect(hostMode_.get(), &HostModeControl::initialisationFinished, this,
            &Engine::startAutomaticTimers);
    // A clean leave cancels the fallback leave timer, and the end follows through the end timer
    // instead.
    connect(hostMode_.get(), &HostModeControl::hostModeLeft, this, [this] {
        leaveTimer_->stop();
        endTimer_->start();
    });
    // Default transport source; setTransportFactory can replace it before startHostMode().
    transportFactory_ = [this](const Settings &settings) {
        return TransportRegistry::create(settings, services_);
    };
    // Entries start as true; commandEnabled() also treats a missing entry as enabled.
    for (const Command command : automaticCommands)
        commandEnabled_[command] = true;
    automation_ = std::make_unique<Automation>(*this);
    // Timer-driven fetches are told apart from user-started ones by Origin::Timer. None of these
    // timers run until startAutomaticTimers() or noteActivity() starts them.
    headerFetchTimer_->onTimeout([this] { automation_->FetchHeaders(Automation::Origin::Timer); });
    messageFetchTimer_->onTimeout(
        [this] { automation_->FetchMessages(Automation::Origin::Timer); });
    idleTimer_->onTimeout([this] { automation_->idleTimeReached(); });
}

// Members are destroyed in reverse declaration order, so channels_ and monitor_ go before
// hostMode_. Clearing every slot 1..maxChannels, including ones never set, leaves host-mode
// control nothing to route to while it is torn down.
Engine::~Engine() {
    // The channel and monitor engines go before host-mode control, which routes to them.
    for (int channel = 1; channel <= maxChannels; ++channel)
        hostMode_->setChannelEndpoint(channel, nullptr);
    hostMode_->setMonitorEndpoint(nullptr);
}

Engine::Start Engine::start() {
    mainSettingsPath_ = directory_.mainSettingsPath(programName_);
    // Seeds the activity time that the remote-command hook of each channel reads.
    lastActivity_ = services_.clock.now();
    // The monitor engine is created on every run, first run included, before the settings file is
    // checked.
    monitor_ = std::make_unique<MonitorEngine>(runContext(), *hostMode_);
    hostMode_->setMonitorEndpoint(monitor_.get());
    if (!QFileInfo::exists(mainSettingsPath_)) {
        firstRun_ = true;
        // Nothing to connect with until the setup has written the settings.
        for (const Command command : automaticCommands)
            setCommandEnabled(command, false);
        return Start::StartSetup;
    }
    mainFile_ = std::make_unique<IniFile>(mainSettingsPath_);
    miscFile_ = std::make_unique<IniFile>(directory_.resolve(QStringLiteral("data\\misc.ini")));
    // Each load error gets its own box, and the run goes on with whatever settings were loaded.
    LoadedSettings loaded = loadSettings(*mainFile_, *miscFile_, services_.clock);
    settings_ = std::move(loaded.settings);
    for (const QString &error : loaded.errors)
        services_.prompter.message(QString(), error, MessageIcon::Error, MessageButtons::Ok);

    // Options are copied from the settings once; later changes go through setOption() and are
    // written back at the end or at once.
    options_.set(Option::RxCompressed, settings_.rxCompressed);
    options_.set(Option::TxCompressed, settings_.txCompressed);
    options_.set(Option::AddCrlf, settings_.addCrlf);
    options_.set(Option::RememberPositions, settings_.rememberPositions);
    options_.set(Option::AutoOem, settings_.autoOem);
    options_.set(Option::HtmlViewer, settings_.htmlViewer);
    oem_ = OemConversion(oemCodePageFromSetting(settings_.oemCodePage), settings_.autoOem);
    toggleFont_ = settings_.toggleFont;
    toggles_ = settings_.toggles;
    // Only the intervals are set here; nothing starts.
    configureTimers();
    // A not-configured run keeps the automatic commands disabled, as on a first run.
    if (notConfigured())
        for (const Command command : automaticCommands)
            setCommandEnabled(command, false);
    createStore();
    return Start::CreateChannels;
}

// Dereferences mainFile_, so it only works on the non-first-run path of start().
void Engine::createStore() {
    store_ = std::make_unique<MessageStore>(
        directory_, StoreSettings::from(settings_, *mainFile_),
        StoreServices{services_.clock, services_.prompter, oem_, *mainFile_});
    sevenPlus_ =
        std::make_unique<SevenPlusCollection>(directory_.resolve(QStringLiteral("decode")),
                                              directory_.resolve(QStringLiteral("7plus_in")));
    // The store hands fetched text to the 7plus collection to pull out its sections.
    store_->setSectionExtraction(
        [this](const QByteArray &text) { return sevenPlus_->ExtractSections(text); });
    // Decoding waits until the procedure that ended the fetch run has returned.
    connect(store_.get(), &MessageStore::fetchRoundEnded, sevenPlus_.get(),
            &SevenPlusCollection::DecodeRun, Qt::QueuedConnection);
    unproto_ = std::make_unique<UnprotoCapture>(*store_, *hostMode_, settings_, services_.prompter);
    // A captured unproto broadcast can trigger a header fetch the same way the header-fetch timer
    // does.
    monitor_->setUnprotoHooks(
        unproto_->hooks([this] { automation_->FetchHeaders(Automation::Origin::Timer); }));
}

void Engine::createChannels(int count) {
    // The lists window starts the store when it loads its lists; without it the engine does.
    if (store_ && !store_->isStarted())
        store_->Start();
    // The check reads settings_.channelCount, not count; the store is started before it even when
    // the count is wrong.
    if (!channelCountValid())
        return;
    const ChannelContext context{runContext(), dxQuiet_->timer()};
    for (int n = 1; n <= count; ++n) {
        // Slot 0 stays empty; channels are indexed 1..count.
        channels_[n] = std::make_unique<QsoChannel>(n, context, *hostMode_, hostMode_->channels());
        hostMode_->setChannelEndpoint(n, channels_[n].get());
        // The channel number is captured so Automation learns which channel's procedure ended and
        // with what code.
        connect(channels_[n].get(), &QsoChannel::automationEnded, this,
                [this, n](int code) { automation_->procedureEnded(n, code); });
        // Mail procedures are only registered when a store exists.
        if (store_)
            registerMailProcedures(*channels_[n]);
        // The hooks read the RemoteOff option and lastActivity_ at call time, not at creation.
        files_[n] = std::make_unique<FileTransfers>(
            *channels_[n], RemoteCommands::Hooks{[this] { return option(Option::RemoteOff); },
                                                 [this] { return lastActivity_; }});
    }
    resetPollBurst();
}

void Engine::registerMailProcedures(QsoChannel &channel) {
    ProcedureTable &table = channel.procedures();
    table.registerHandler(ProcedureFamily::ListFetch,
                          std::make_unique<HeaderListingFetch>(channel, *store_, settings_));
    table.registerHandler(ProcedureFamily::PlainFetch,
                          std::make_unique<PlainFetch>(channel, *store_, settings_));
    table.registerHandler(ProcedureFamily::CompressedFetch,
                          std::make_unique<CompressedFetch>(channel, *store_, settings_));
    table.registerHandler(ProcedureFamily::CompressedSend,
                          std::make_unique<CompressedSend>(
                              channel, *store_, [this] { return option(Option::AddCrlf); }));
    table.registerHandler(ProcedureFamily::PlainSend,
                          std::make_unique<PlainSend>(channel, *store_, settings_,
                                                      [this] { return option(Option::AddCrlf); }));
}

QsoChannel *Engine::channel(int n) const {
    // Null outside 1..maxChannels and for slots that were never created.
    return n >= 1 && n <= maxChannels ? channels_[n].get() : nullptr;
}

FileTransfers *Engine::fileTransfers(int n) const {
    return n >= 1 && n <= maxChannels ? files_[n].get() : nullptr;
}

Timer &Engine::dxQuietTimer() {
    return dxQuiet_->timer();
}

bool Engine::commandEnabled(Command command) const {
    const auto it = commandEnabled_.find(command);
    return it == commandEnabled_.end() || it->second;
}

void Engine::setCommandEnabled(Command command, bool enabled) {
    // Emits only on a real change; disabling a command that is already disabled sends no signal.
    if (commandEnabled(command) == enabled)
        return;
    commandEnabled_[command] = enabled;
    emit commandEnabledChanged(command, enabled);
}

void Engine::endRun() {
    // Both timers are stopped first so neither can fire again.
    endTimer_->stop();
    leaveTimer_->stop();
    // Only the first call goes on. For example, the leave timer can end the run and a later
    // hostModeLeft then restarts the end timer, whose call returns here.
    if (std::exchange(runEnded_, true))
        return;
    // The transfer flags are written on every orderly end, with or without a purge.
    writeTransferFlags();
    // A purge needs both the user's Yes and a store, so a first run never purges.
    if (purgeAtEnd_ && store_) {
        emit purgeStarting();
        store_->PurgeLists();
        sevenPlus_->CleanDecodeDir(settings_.sevenPlusLeftoverDays, services_.clock.now());
        emit purgeFinished();
    }
    emit endOfRunReached();
}

void Engine::configureTimers() {
    headerFetchTimer_->setInterval(settings_.headerFetch.milliseconds());
    messageFetchTimer_->setInterval(settings_.messageFetch.milliseconds());
    idleTimer_->setInterval(settings_.idle.milliseconds());
    dxQuiet_->timer().setInterval(settings_.dxSoundGapMs);
}

bool Engine::channelCountValid() const {
    return settings_.channelCount >= 1 && settings_.channelCount <= maxChannels;
}

// Wraps the bad number in the two language texts; a count of 0 shows as "…0…".
QString Engine::wrongChannelCountText() const {
    return coretexts::wrongChannelCountBefore.in(language()) +
           QString::number(settings_.channelCount) +
           coretexts::wrongChannelCountAfter.in(language());
}

void Engine::setOption(Option option, bool on) {
    options_.set(option, on);
    // AutoOem also switches the live converter. RememberPositions is written at once; the other
    // options reach disk only at the end (writeTransferFlags, writeEndState).
    if (option == Option::AutoOem)
        oem_.setEnabled(on);
    if (option == Option::RememberPositions)
        writeMisc(keys::positionsSection, keys::rememberPositions, on ? 1 : 0);
    emit optionChanged(option, on);
}

void Engine::applyToggleFont(const ToggleFontSetting &font) {
    // Changes the font for this run only; nothing is written.
    toggleFont_ = font;
    emit toggleFontChanged();
}

void Engine::chooseToggleFont(const ToggleFontSetting &font) {
    applyToggleFont(font);
    // Runs outside writeReportingOnce, so each of the five failing writes shows its own box.
    reportWriteError(miscFile_->writeString(keys::generalSection, "Font name", font.face));
    writeMisc(keys::generalSection, "Font size", font.pointSize);
    writeMisc(keys::generalSection, "Font set", font.charset);
    writeMisc(keys::generalSection, "Font color", font.colorBgr);
    writeMisc(keys::generalSection, "Font high", font.height);
}

std::optional<WindowPlacement> Engine::restorePosition(const QByteArray &windowKey) const {
    // miscFile_ is null on a first run, so nothing is restored then.
    if (!option(Option::RememberPositions) || !miscFile_)
        return std::nullopt;
    return WindowPositions(*miscFile_, *mainFile_).restore(windowKey);
}

void Engine::savePosition(const QByteArray &windowKey, const WindowPlacement &placement) {
    if (!option(Option::RememberPositions) || !miscFile_)
        return;
    reportWriteError(WindowPositions(*miscFile_, *mainFile_).save(windowKey, placement));
}

void Engine::selectChannel(int channel) {
    // Once closing is requested, the active channel stays fixed.
    if (!closingRequested_)
        activeChannel_ = channel;
}

void Engine::startHostMode() {
    // A not-configured run silently opens nothing.
    if (notConfigured())
        return;
    std::unique_ptr<Transport> transport = transportFactory_(settings_);
    // An unknown transport code yields no transport; the code is shown in the error text.
    if (!transport) {
        services_.prompter.message(
            QString(), coretexts::transportNotAvailable.in(language()).arg(settings_.transportCode),
            MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    hostMode_->start(std::move(transport));
}

void Engine::startAutomaticTimers() {
    // With an idle time in use, only the idle timer starts and the fetch timers are left alone.
    if (settings_.idle.inUse()) {
        idleTimer_->start();
        return;
    }
    if (settings_.messageFetch.inUse())
        messageFetchTimer_->start();
    if (settings_.headerFetch.inUse())
        headerFetchTimer_->start();
}

void Engine::noteActivity() {
    // With an idle time in use, activity restarts the idle wait and stops both fetch timers.
    hostMode_->wake();
    if (settings_.idle.inUse()) {
        idleTimer_->start();
        headerFetchTimer_->stop();
        messageFetchTimer_->stop();
    }
    lastActivity_ = services_.clock.now();
}

Engine::CloseDecision Engine::decideClose() {
    // On a first run the program closes at once and never purges.
    if (firstRun_) {
        closingRequested_ = true;
        purgeAtEnd_ = false;
        return CloseDecision::CloseNow;
    }
    // A repeated request, or a line whose watchdog is not running, closes without asking;
    // purgeAtEnd_ keeps its earlier value.
    if (closingRequested_ || !hostMode_->lineWatchdog().isActive())
        return CloseDecision::CloseNow;
    const MessageAnswer answer = services_.prompter.message(
        coretexts::purgeQuestionCaption.in(language()), coretexts::purgeQuestion.in(language()),
        MessageIcon::Warning, MessageButtons::YesNoCancel);
    // Cancel keeps the program open and changes nothing.
    if (answer == MessageAnswer::Cancel)
        return CloseDecision::Stay;
    purgeAtEnd_ = answer == MessageAnswer::Yes;
    // While the TNC is still initialising, the program closes at once, with the purge choice kept
    // and closingRequested_ left false.
    if (hostMode_->isInitialising())
        return CloseDecision::CloseNow;
    closingRequested_ = true;
    // The caller waits. Either hostModeLeft hands over to the end timer, or the leave timer ends
    // the run after leaveWaitMs (2000 ms).
    leaveTimer_->start();
    return CloseDecision::WaitForHostMode;
}

void Engine::endWithoutQuestion() {
    // This path never purges, and it also clears a purge already chosen through decideClose().
    purgeAtEnd_ = false;
    if (firstRun_) {
        closingRequested_ = true;
        // A first run skips endRun(), so no transfer flags are written.
        emit endOfRunReached();
        return;
    }
    // Marks closing, returns the previous value, and stops only when an end is already under way.
    if (std::exchange(closingRequested_, true) &&
        (leaveTimer_->isActive() || endTimer_->isActive()))
        return; // already ending: it goes on, now without the purge
    if (isPolling())
        leaveTimer_->start(); // the next response sends the leave frame
    else
        endRun();
}

// Polling means the line watchdog runs and initialisation is over.
bool Engine::isPolling() const {
    return hostMode_->lineWatchdog().isActive() && !hostMode_->isInitialising();
}

void Engine::finishRun(const EndState &state) {
    if (firstRun_)
        return; // a first run writes nothing
    if (store_)
        // Columns learnt by a listing that never reached its prompt; told before the end.
        store_->FinishListing(false);
    // The transport is closed before the write-backs, so a write error box cannot hold the line
    // open.
    hostMode_->closeTransport();
    // All the end-state writes share one error box at most.
    writeReportingOnce([this, &state] { writeEndState(state); });
}

void Engine::writeEndState(const EndState &state) {
    // state.channels[n - 1] belongs to channel n.
    for (int n = 1; n <= int(state.channels.size()); ++n) {
        savePosition(windowkeys::channel(n), state.channels[n - 1].placement);
        writeMisc(keys::fontToggleSection, toggleKey(n), state.channels[n - 1].toggled ? 1 : 0);
        writeMisc("html ehto", "html sallittu", option(Option::HtmlViewer) ? 1 : 0);
    }
    savePosition(windowkeys::monitor, state.monitor.placement);
    savePosition(windowkeys::mainWindow, state.mainWindow);
    writeMisc(keys::fontToggleSection, "toggle on m", state.monitor.toggled ? 1 : 0);
    savePosition(windowkeys::lists, state.lists.placement);
    writeMisc(keys::fontToggleSection, "toggle on l", state.lists.toggled ? 1 : 0);
    writeMisc(keys::fontToggleSection, "toggle on read", toggles_.reader ? 1 : 0);
    writeMisc(keys::fontToggleSection, "toggle on write", toggles_.composer ? 1 : 0);
    writeMisc(keys::fontToggleSection, "toggle on plus", toggles_.plus ? 1 : 0);
    writeMisc(keys::fontToggleSection, "toggle on haku", toggles_.search ? 1 : 0);
    writeMisc(keys::fontToggleSection, "toggle on omi", toggles_.properties ? 1 : 0);
    writeMisc(keys::fontToggleSection, "auto oem", option(Option::AutoOem) ? 1 : 0);
    // The interval written is the DX timer's current one, which may differ from the loaded
    // setting.
    writeMisc("DX infos", "erotus", dxQuiet_->timer().interval());
    reportWriteError(miscFile_->writeString("DX infos", "sana", settings_.dxSpecialString));
}

// Many keys are written at once: a folder that takes none of them gets one box, not one each.
void Engine::writeReportingOnce(const std::function<void()> &writes) {
    // While this flag is set, reportWriteError keeps only the first error and shows nothing.
    collectWriteErrors_ = true;
    writes();
    collectWriteErrors_ = false;
    // The stored error is cleared as it is taken, so the next batch starts empty.
    if (const std::optional<QString> first = std::exchange(firstWriteError_, std::nullopt))
        reportWriteError(first);
}

void Engine::writeTransferFlags() {
    // Maps each option to the 1/0 integer stored in the main settings file.
    const auto flag = [this](Option option) { return this->option(option) ? 1 : 0; };
    writeReportingOnce([this, &flag] {
        reportWriteError(mainFile_->writeInteger(keys::generalSection, "RX pakattu siirto",
                                                 flag(Option::RxCompressed)));
        reportWriteError(mainFile_->writeInteger(keys::generalSection, "TX pakattu siirto",
                                                 flag(Option::TxCompressed)));
        reportWriteError(
            mainFile_->writeInteger(keys::generalSection, "TX lisaa CRLF", flag(Option::AddCrlf)));
    });
}

void Engine::writeMisc(const char *section, const QByteArray &key, int value) {
    // Goes to misc.ini; a failure is reported at once unless a batch is collecting.
    reportWriteError(miscFile_->writeInteger(section, key, value));
}

void Engine::reportWriteError(const std::optional<QString> &error) {
    // While collecting, later errors are dropped once a first one is held.
    if (error && collectWriteErrors_) {
        if (!firstWriteError_)
            firstWriteError_ = error;
        return;
    }
    if (error)
        services_.prompter.message(QString(),
                                   coretexts::settingsWriteFailed.in(language()).arg(*error),
                                   MessageIcon::Error, MessageButtons::Ok);
}

} // namespace krx
