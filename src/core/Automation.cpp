#include "core/Automation.h"

#include "core/CoreTexts.h"
#include "core/Engine.h"
#include "foundation/Clock.h"
#include "foundation/PasswordFile.h"
#include "foundation/Prompter.h"
#include "hostmode/HostModeControl.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"

#include <QFileInfo>

namespace krx {

namespace {

constexpr int millisecondsPerMinute = 60000;
constexpr char sysopSection[] = "sysop password";

QString fileNameOf(const char *script) {
    return QString::fromLatin1(script).section(QLatin1Char('\\'), -1);
}

} // namespace

Automation::Automation(Engine &engine) : engine_(engine) {}

Language Automation::language() const {
    return engine_.language();
}

void Automation::inform(const BiText &text) const {
    engine_.services().prompter.message(QString(), text.in(language()), MessageIcon::Information,
                                        MessageButtons::Ok);
}

bool Automation::confirm(const BiText &text) const {
    return engine_.services().prompter.message(coretexts::cancelCaption.in(language()),
                                               text.in(language()), MessageIcon::Question,
                                               MessageButtons::YesNo) == MessageAnswer::Yes;
}

int Automation::channelOf(Command command) const {
    const auto it = runningOn_.find(command);
    return it == runningOn_.end() ? 0 : it->second;
}

// The active channel when it is free, else the highest channel that is free or whose script
// runs; 0 when there is none.
int Automation::freeChannel() const {
    const int active = engine_.activeChannel();
    if (const QsoChannel *channel = engine_.channel(active);
        channel && channel->linkState() == LinkState::Disconnected &&
        !channel->procedureState().scriptActive && !channel->channelState().automation_claimed)
        return active;
    for (int n = engine_.settings().channelCount; n >= 1; --n)
        if (const QsoChannel *channel = engine_.channel(n);
            channel && (channel->linkState() == LinkState::Disconnected ||
                        channel->procedureState().scriptActive))
            return n;
    return 0;
}

bool Automation::startScript(Command command, int n, int procedureCode, const char *script,
                             Origin origin) {
    QsoChannel &channel = *engine_.channel(n);
    const bool exists = QFileInfo::exists(engine_.directory().resolve(QString::fromLatin1(script)));
    channel.channelState().automation_claimed = exists;
    if (!exists || !channel.StartScript(procedureCode, QString::fromLatin1(script))) {
        channel.channelState().automation_claimed = false;
        if (origin == Origin::Timer) {
            procedureEnded(n, procedureCode); // waits for the next period
            return false;
        }
        engine_.services().prompter.message(
            QString(), coretexts::missingScript.in(language()).arg(fileNameOf(script)),
            MessageIcon::None, MessageButtons::Ok);
        emit chooserRequested(n, fileNameOf(script));
        return false;
    }
    channel.procedureState().unattended = origin == Origin::Timer;
    engine_.setCommandEnabled(command, false);
    runningOn_[command] = n;
    return true;
}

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
    pending_ = command;
    if (!startScript(command, n, procedures::connectWait, script, Origin::User))
        return false;
    channel->procedureState().dx_mode = dxMode;
    return true;
}

void Automation::Bbs() {
    connectCommand(Command::Bbs, bbsScript, false);
}

void Automation::DxCluster() {
    connectCommand(Command::DxCluster, dxClusterScript, true);
}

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
    if (chooserOpen_[n])
        return;
    channel->channelState().automation_claimed = true;
    chooserOpen_[n] = true;
    emit chooserRequested(n, QString());
}

void Automation::chooserClosed(int n, const std::optional<QString> &scriptPath) {
    chooserOpen_[n] = false;
    QsoChannel *channel = engine_.channel(n);
    if (!channel)
        return;
    if (!scriptPath || !channel->StartScript(procedures::connectWait, *scriptPath))
        channel->channelState().automation_claimed = false;
}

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
        engine_.headerFetchTimer().stop();
        pending_ = Command::FetchHeaders;
        startScript(Command::FetchHeaders, n, procedures::headerListingFetch, bbsScript, origin);
        return;
    }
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
    if (store && store->BuildFetchQueue(true)) {
        engine_.messageFetchTimer().stop();
        pending_ = Command::FetchMessages;
        const int code = engine_.option(Option::RxCompressed) ? procedures::compressedFetch
                                                              : procedures::plainFetch;
        startScript(Command::FetchMessages, n, code, bbsScript, origin);
        return;
    }
    if (origin == Origin::User)
        inform(coretexts::nothingToFetch);
    channel.procedureState().scriptActive = false;
    channel.channelState().automation_claimed = false;
}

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
        pending_ = Command::SendMessages;
        const int code = engine_.option(Option::TxCompressed) ? procedures::compressedSend
                                                              : procedures::plainSend;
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

void Automation::SysCommand() {
    const int n = engine_.activeChannel();
    QsoChannel *channel = engine_.channel(n);
    if (!channel || !engine_.commandEnabled(Command::Bbs) ||
        channel->procedureState().scriptActive || channel->linkState() == LinkState::Disconnected)
        return;
    channel->SysopLogin(readLoginEntry(engine_.directory(), QString::fromLatin1(sysopSection)));
}

void Automation::DxSoundDelay() {
    Timer &quiet = engine_.dxQuietTimer();
    const std::optional<QString> answer = engine_.services().prompter.input(
        coretexts::dxSoundDelayCaption.in(language()), coretexts::dxSoundDelayPrompt.in(language()),
        QString::number(quiet.interval() / millisecondsPerMinute));
    if (answer)
        quiet.setInterval(answer->trimmed().toInt() * millisecondsPerMinute);
}

void Automation::DxSpecialString() {
    const std::optional<QString> answer = engine_.services().prompter.input(
        coretexts::dxStringCaption.in(language()), coretexts::dxStringPrompt.in(language()),
        QString::fromLatin1(engine_.settings().dxSpecialString));
    if (answer)
        engine_.setDxSpecialString(answer->toLatin1().toUpper());
}

void Automation::RerunPending() {
    if (!pending_)
        return;
    switch (*pending_) {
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
    if (QsoChannel *channel = engine_.channel(n))
        channel->channelState().automation_claimed = false;
    const Settings &settings = engine_.settings();
    const auto free = [this](Command command) {
        runningOn_.erase(command);
        engine_.setCommandEnabled(command, true);
    };
    switch (procedureCode) {
    case procedures::connectWait:
        free(Command::Bbs);
        free(Command::DxCluster);
        break;
    case procedures::headerListingFetch:
        free(Command::FetchHeaders);
        if (settings.headerFetch.inUse()) {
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
