/*
 * Runs the Connection menu's automatic commands on the engine's QSO channels. Each command picks a
 * channel, claims it through its automation_claimed flag, and starts a connect script there with a
 * procedure code. It then stays disabled, with its channel in runningOn_, until procedureEnded
 * frees it. The connect-script chooser also claims its channel while it is open, so freeChannel
 * and isFree skip that channel until chooserClosed. A script the user needed but which does not
 * exist is remembered in pending_ so that RerunPending can start its command once after the script
 * is written.
 */
#include "core/Automation.h"

#include "core/CoreTexts.h"
#include "core/Engine.h"
#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "foundation/PasswordFile.h"
#include "foundation/Prompter.h"
#include "hostmode/HostModeControl.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

namespace krx {

namespace {

// Converts the minutes the user types into the milliseconds the DX quiet timer holds.
constexpr int millisecondsPerMinute = 60000;
// The section of the password file that readLoginEntry reads for the sysop login.
constexpr char sysopSection[] = "sysop password";

// Takes the part after the last backslash, so "autocon\\bbs.txt" is shown as "bbs.txt"; a name
// with no backslash comes back whole.
QString fileNameOf(const char *script) {
    return QString::fromLatin1(script).section(QLatin1Char('\\'), -1);
}

} // namespace

Automation::Automation(Engine &engine) : engine_(engine) {}

// Every box is shown in the engine's current language, read each time a text is shown.
Language Automation::language() const {
    return engine_.language();
}

// A null `argument` shows the text as it stands, so a text with no %1 is never passed through
// arg().
void Automation::inform(const BiText &text, const QString &argument) const {
    const QString shown =
        argument.isNull() ? text.in(language()) : text.in(language()).arg(argument);
    engine_.services().prompter.message(QString(), shown, MessageIcon::Information,
                                        MessageButtons::Ok);
}

// Yes cancels a running transfer, so a stray Enter must not.
bool Automation::confirm(const BiText &text) const {
    return engine_.services().prompter.message(
               coretexts::cancelCaption.in(language()), text.in(language()), MessageIcon::Question,
               MessageButtons::YesNoDefaultNo) == MessageAnswer::Yes;
}

// Only commands started through startScript are in runningOn_; procedureEnded erases them, so a
// finished command gives 0 here.
int Automation::channelOf(Command command) const {
    const auto it = runningOn_.find(command);
    return it == runningOn_.end() ? 0 : it->second;
}

bool Automation::chooserOpen(int n) const {
    return chooserOpen_.contains(n);
}

// A channel a command may start its script on: no link, no script, and taken neither by
// another command nor by an open chooser (whose OK would start a script over it).
bool Automation::isFree(int n) const {
    // isFree also covers a channel number the engine does not have: a null channel is never free.
    const QsoChannel *channel = engine_.channel(n);
    return channel && channel->linkState() == LinkState::Disconnected &&
           !channel->procedureState().scriptActive && !channel->channelState().automation_claimed &&
           !chooserOpen(n);
}

// The active channel when it is free, else the highest channel that is free or whose script
// runs (the command then tells that a procedure runs there); 0 when there is none.
int Automation::freeChannel() const {
    // The active channel is tried first; the loop below may still return it when its script runs.
    const int active = engine_.activeChannel();
    if (isFree(active))
        return active;
    for (int n = engine_.settings().channelCount; n >= 1; --n)
        if (const QsoChannel *channel = engine_.channel(n);
            channel && (isFree(n) || channel->procedureState().scriptActive))
            return n;
    return 0;
}

// The channel is claimed only while the script file exists, and the claim is dropped again when
// the file is missing or StartScript refuses it. On success the command stays disabled and listed
// in runningOn_ until procedureEnded clears both.
bool Automation::startScript(Command command, int n, int procedureCode, const char *script,
                             Origin origin) {
    QsoChannel &channel = *engine_.channel(n);
    const bool exists = QFileInfo::exists(engine_.directory().resolve(QString::fromLatin1(script)));
    channel.channelState().automation_claimed = exists;
    if (!exists || !channel.StartScript(procedureCode, QString::fromLatin1(script))) {
        channel.channelState().automation_claimed = false;
        if (origin == Origin::Timer)
            return false; // its timer runs on: it tries again at the next period
        // Only what the user started runs again once the script is written.
        pending_ = command;
        engine_.services().prompter.message(
            QString(), coretexts::missingScript.in(language()).arg(fileNameOf(script)),
            MessageIcon::None, MessageButtons::Ok);
        emit chooserRequested(n, fileNameOf(script));
        return false;
    }
    // Marks a procedure a timer started, so the channel knows no user is waiting for it.
    channel.procedureState().unattended = origin == Origin::Timer;
    engine_.setCommandEnabled(command, false);
    runningOn_[command] = n;
    return true;
}

// The active channel is refused silently while the command is disabled or a script runs there.
// Only a link or an earlier claim is told to the user.
bool Automation::connectCommand(Command command, const char *script, bool dxMode) {
    const int n = engine_.activeChannel();
    QsoChannel *channel = engine_.channel(n);
    if (!channel || !engine_.commandEnabled(command) || channel->procedureState().scriptActive)
        return false;
    if (channel->linkState() != LinkState::Disconnected ||
        channel->channelState().automation_claimed) {
        inform(coretexts::alreadyConnected);
        return false;
    }
    if (!startScript(command, n, procedures::connectWait, script, Origin::User))
        return false;
    // Set only after the script has started, so a failed start leaves the channel's DX mode as it
    // was.
    channel->procedureState().dx_mode = dxMode;
    return true;
}

void Automation::Bbs() {
    connectCommand(Command::Bbs, bbsScript, false);
}

void Automation::DxCluster() {
    connectCommand(Command::DxCluster, dxClusterScript, true);
}

// The chooser's OK is handled in chooserClosed. Until then the channel is claimed and listed as
// open, so no command and no second chooser can take it.
void Automation::ConnectTo() {
    const int n = engine_.activeChannel();
    QsoChannel *channel = engine_.channel(n);
    if (!channel || channel->procedureState().scriptActive ||
        channel->channelState().automation_claimed)
        return;
    if (channel->linkState() != LinkState::Disconnected) {
        inform(coretexts::alreadyConnected);
        return;
    }
    if (chooserOpen(n))
        return;
    channel->channelState().automation_claimed = true;
    chooserOpen_.insert(n);
    emit chooserRequested(n, QString());
}

// The chooser stayed open while the program went on: its script starts only on a channel
// that is still free; a link or a procedure there now is told and keeps the channel.
void Automation::chooserClosed(int n, const std::optional<QString> &scriptPath) {
    chooserOpen_.erase(n);
    QsoChannel *channel = engine_.channel(n);
    if (!channel)
        return;
    if (scriptPath && channel->linkState() != LinkState::Disconnected) {
        inform(coretexts::alreadyConnected);
        return;
    }
    if (scriptPath && (channel->procedureState().scriptActive ||
                       channel->procedureState().Procedure != procedures::none)) {
        inform(coretexts::automationRunning);
        return;
    }
    // A closed chooser with no script, or a script that will not start, gives the channel back. A
    // started script keeps the claim until procedureEnded.
    if (!scriptPath || !channel->StartScript(procedures::connectWait, *scriptPath))
        channel->channelState().automation_claimed = false;
}

// A disabled FetchHeaders means a fetch is already running. The user may then cancel it, and a
// timer start does nothing.
void Automation::FetchHeaders(Origin origin) {
    const int n = freeChannel();
    if (n == 0 || (origin == Origin::Timer && engine_.option(Option::TimersOff)))
        return;
    const QsoChannel &channel = *engine_.channel(n);
    if (engine_.commandEnabled(Command::FetchHeaders)) {
        if (channel.procedureState().Procedure != procedures::none) {
            if (origin == Origin::User)
                inform(coretexts::automationRunning);
            return;
        }
        // The timer stops for a fetch that runs; without the script it keeps its period.
        if (startScript(Command::FetchHeaders, n, procedures::headerListingFetch, bbsScript,
                        origin))
            engine_.headerFetchTimer().stop();
        return;
    }
    // Cancelling sends "a" and a CR as text to the fetching channel, then the disconnect command
    // "d" there.
    if (origin == Origin::User && confirm(coretexts::cancelHeaderFetch)) {
        const int fetching = channelOf(Command::FetchHeaders);
        engine_.hostMode().SendText(fetching, "a\r");
        engine_.hostMode().SendCommand(fetching, "d", ReplyKind::Command);
    }
}

void Automation::FetchMessages(Origin origin) {
    const int n = freeChannel();
    if (n == 0 || (origin == Origin::Timer && engine_.option(Option::TimersOff)))
        return;
    QsoChannel &channel = *engine_.channel(n);
    if (!engine_.commandEnabled(Command::FetchMessages)) {
        if (origin == Origin::User && confirm(coretexts::cancelMessageFetch))
            engine_.hostMode().SendCommand(channelOf(Command::FetchMessages), "d",
                                           ReplyKind::Command);
        return;
    }
    if (channel.procedureState().Procedure != procedures::none) {
        if (origin == Origin::User)
            inform(coretexts::automationRunningStop);
        return;
    }
    MessageStore *store = engine_.store();
    // A fetch starts only when the store exists and BuildFetchQueue reports something to fetch.
    if (store && store->BuildFetchQueue(true)) {
        // The RxCompressed option alone chooses between the compressed and the plain fetch
        // procedure.
        const int code = engine_.option(Option::RxCompressed) ? procedures::compressedFetch
                                                              : procedures::plainFetch;
        if (startScript(Command::FetchMessages, n, code, bbsScript, origin))
            engine_.messageFetchTimer().stop();
        return;
    }
    if (origin == Origin::User)
        inform(coretexts::nothingToFetch);
    // With nothing to fetch, no script runs: the channel's script flag and claim are cleared so
    // the channel stays free.
    channel.procedureState().scriptActive = false;
    channel.channelState().automation_claimed = false;
}

// Only the user starts a send, so every box is shown and no timer is stopped or restarted.
void Automation::SendMessages() {
    const int n = freeChannel();
    if (n == 0)
        return;
    QsoChannel &channel = *engine_.channel(n);
    if (!engine_.commandEnabled(Command::SendMessages)) {
        if (confirm(coretexts::cancelSending))
            engine_.hostMode().SendCommand(channelOf(Command::SendMessages), "d",
                                           ReplyKind::Command);
        return;
    }
    if (channel.procedureState().Procedure != procedures::none) {
        inform(coretexts::automationRunning);
        return;
    }
    MessageStore *store = engine_.store();
    if (store && store->BuildSendQueue()) {
        // TxCompressed chooses the procedure as RxCompressed does for fetching.
        const int code = engine_.option(Option::TxCompressed) ? procedures::compressedSend
                                                              : procedures::plainSend;
        // A failed start is told by startScript and remembered for RerunPending, so nothing more
        // is done here.
        startScript(Command::SendMessages, n, code, bbsScript, Origin::User);
        return;
    }
    inform(coretexts::nothingToSend);
    channel.procedureState().scriptActive = false;
    channel.channelState().automation_claimed = false;
}

void Automation::Disconnect() {
    engine_.hostMode().SendCommand(engine_.activeChannel(), "d", ReplyKind::Command);
}

// The sysop login needs a linked channel with no script and the BBS command enabled, that is, no
// BBS connect running. Anything else returns without a box.
void Automation::SysCommand() {
    const int n = engine_.activeChannel();
    QsoChannel *channel = engine_.channel(n);
    if (!channel || !engine_.commandEnabled(Command::Bbs) ||
        channel->procedureState().scriptActive || channel->linkState() == LinkState::Disconnected)
        return;
    // The login's wait would take the channel from the procedure that runs there.
    if (channel->procedureState().Procedure != procedures::none) {
        inform(coretexts::automationRunning);
        return;
    }
    channel->SysopLogin(readLoginEntry(engine_.directory(), QString::fromLatin1(sysopSection)));
}

// Text that is no number means no gap; a number of minutes the timer cannot hold, or below 0,
// is refused and the gap stays as it was.
void Automation::DxSoundDelay() {
    Timer &quiet = engine_.dxQuietTimer();
    const std::optional<QString> answer = engine_.services().prompter.input(
        coretexts::dxSoundDelayCaption.in(language()), coretexts::dxSoundDelayPrompt.in(language()),
        QString::number(quiet.interval() / millisecondsPerMinute));
    if (!answer)
        return;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = answer->trimmed();
    // The most minutes whose milliseconds still fit in an int: 2147483647 / 60000 = 35791.
    constexpr int mostMinutes = std::numeric_limits<int>::max() / millisecondsPerMinute;
    bool fits = true;
    // A text that matches is read as a 64-bit number; one too long for that clears `fits`. For
    // example, "5" becomes an interval of 300000 ms, and "abc" becomes 0.
    const qint64 minutes = number.match(text).hasMatch() ? text.toLongLong(&fits) : 0;
    if (!fits || minutes < 0 || minutes > mostMinutes) {
        inform(coretexts::dxSoundDelayRange, QString::number(mostMinutes));
        return;
    }
    quiet.setInterval(int(minutes) * millisecondsPerMinute);
}

// The special string is converted to the ANSI code page and upper-cased before it is stored. An
// empty answer is stored as given, while a cancelled box changes nothing.
void Automation::DxSpecialString() {
    const std::optional<QString> answer = engine_.services().prompter.input(
        coretexts::dxStringCaption.in(language()), coretexts::dxStringPrompt.in(language()),
        ansiToString(engine_.settings().dxSpecialString));
    if (answer)
        engine_.setDxSpecialString(ansiToUpper(stringToAnsi(*answer)));
}

void Automation::RerunPending() {
    // pending_ is cleared before the command runs, so each pending command runs once. A start that
    // fails again records it anew.
    const std::optional<Command> pending = std::exchange(pending_, std::nullopt);
    if (!pending)
        return;
    switch (*pending) {
    case Command::Bbs:
        Bbs();
        break;
    case Command::DxCluster:
        DxCluster();
        break;
    case Command::FetchHeaders:
        FetchHeaders(Origin::User);
        break;
    case Command::FetchMessages:
        FetchMessages(Origin::User);
        break;
    case Command::SendMessages:
        SendMessages();
        break;
    default:
        break;
    }
}

void Automation::procedureEnded(int n, int procedureCode) {
    // Every procedure that ends drops the channel's claim, even one whose code frees no command.
    if (QsoChannel *channel = engine_.channel(n))
        channel->channelState().automation_claimed = false;
    const Settings &settings = engine_.settings();
    const auto free = [this](Command command) {
        runningOn_.erase(command);
        engine_.setCommandEnabled(command, true);
    };
    switch (procedureCode) {
    // A connect wait frees both connect commands, because the code does not tell which of them
    // started it.
    case procedures::connectWait:
        free(Command::Bbs);
        free(Command::DxCluster);
        break;
    case procedures::headerListingFetch:
        free(Command::FetchHeaders);
        if (settings.headerFetch.inUse()) {
            // The header timer's interval is set again from the settings before it restarts; the
            // message timer below restarts with the interval it already has.
            engine_.headerFetchTimer().setInterval(settings.headerFetch.milliseconds());
            engine_.headerFetchTimer().start();
        }
        break;
    case procedures::plainFetch:
    case procedures::compressedFetch:
        free(Command::FetchMessages);
        if (settings.messageFetch.inUse())
            engine_.messageFetchTimer().start();
        break;
    case procedures::plainSend:
    case procedures::compressedSend:
        free(Command::SendMessages);
        break;
    default:
        break;
    }
}

// With timers off, nothing changes and the fetch timers stay stopped. Otherwise the idle timer
// stops and each fetch timer in use starts.
void Automation::idleTimeReached() {
    if (engine_.option(Option::TimersOff))
        return; // the idle timer keeps running
    engine_.idleTimer().stop();
    const Settings &settings = engine_.settings();
    if (settings.headerFetch.inUse())
        engine_.headerFetchTimer().start();
    if (settings.messageFetch.inUse())
        engine_.messageFetchTimer().start();
}

} // namespace krx
