// The connect script of a channel, the connect wait and the prompt test.
//
// A script file holds one step per line; empty lines are dropped, every other line is sent
// exactly as written. The first step goes to the TNC as a command (the connect to the first
// hop); each later step goes over the link as text once the hop before has connected. A hop
// has connected when the TNC reports the link (a link text while connected) or a node
// reports "CONNECTED TO"; "FAILURE WITH", "TIMEOUT", "INVALID CALL" or "BUSY FROM" from a
// node gets a disconnect, and "CHANNEL NOT CONNECTED" ends the script as failed.

#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "foundation/PasswordFile.h"
#include "foundation/ProgramDirectory.h"
#include "hostmode/SendOperations.h"
#include "terminal/ChallengeAnswer.h"
#include "terminal/QsoChannel.h"
#include "terminal/TerminalTexts.h"
#include "transport/HostResponse.h"

#include <QFile>

namespace krx {

namespace {

constexpr int latestPromptCallColumn = 11;

constexpr const char *failureTexts[] = {"FAILURE WITH", "TIMEOUT", "INVALID CALL", "BUSY FROM"};

std::optional<ProcedureFamily> familyOf(int procedureCode) {
    switch (procedureCode) {
    case procedures::connectWait:
        return ProcedureFamily::ConnectWait;
    case procedures::headerListingFetch:
        return ProcedureFamily::ListFetch;
    case procedures::plainFetch:
    case procedures::plainFetchReceive:
        return ProcedureFamily::PlainFetch;
    case procedures::plainSend:
    case procedures::plainSendTitle:
    case procedures::plainSendText:
    case procedures::plainSendData:
    case procedures::plainSendLastPrompt:
        return ProcedureFamily::PlainSend;
    case procedures::compressedFetch:
    case procedures::compressedFetchIdentified:
    case procedures::compressedFetchData:
        return ProcedureFamily::CompressedFetch;
    case procedures::compressedSend:
    case procedures::compressedSendMore:
    case procedures::compressedSendProposed:
    case procedures::compressedSendLast:
    case procedures::compressedSendQuit:
    case procedures::compressedSendData:
        return ProcedureFamily::CompressedSend;
    case procedures::sysopLogin:
        return ProcedureFamily::SysopLoginWait;
    default:
        return std::nullopt;
    }
}

QByteArrayList stepsOf(const QByteArray &file) {
    QByteArrayList steps;
    for (QByteArray line : file.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            steps << line;
    }
    return steps;
}

// The procedure of a script that connects and then waits: it ends at the first text after
// the script, or with a login pending at the station's prompt, so the challenge gets its
// answer. The record that ended the script may already hold the challenge or the prompt.
class ConnectWait final : public ProcedureHandler {
public:
    explicit ConnectWait(QsoChannel &channel) : channel_(channel) {}

    void handleResponse(const HostResponse &response) override {
        const ProcedureState &state = channel_.procedureState();
        if (response.code != 7 || state.scriptActive)
            return;
        if (!state.login.password.isEmpty()) {
            if (channel_.loginPromptArrived())
                channel_.EndAutomation();
            return;
        }
        if (!channel_.scriptEndedByThisRecord())
            channel_.EndAutomation();
    }
    void linkLost() override { channel_.EndAutomation(); }

private:
    QsoChannel &channel_;
};

// The sysop login waits for the station's prompt after the challenge has been answered.
class SysopWait final : public ProcedureHandler {
public:
    explicit SysopWait(QsoChannel &channel) : channel_(channel) {}

    void handleResponse(const HostResponse &response) override {
        if (response.code == 7 && channel_.loginPromptArrived())
            channel_.EndSysopWait();
    }
    void linkLost() override { channel_.EndSysopWait(); }

private:
    QsoChannel &channel_;
};

} // namespace

void QsoChannel::installScriptProcedures() {
    scriptStep_ = [this](const HostResponse &response) { ScriptStep(response); };
    procedures_.registerHandler(ProcedureFamily::ConnectWait, std::make_unique<ConnectWait>(*this));
    procedures_.registerHandler(ProcedureFamily::SysopLoginWait,
                                std::make_unique<SysopWait>(*this));
}

void QsoChannel::SysopLogin(const LoginEntry &entry) {
    state_.login = {entry.password, entry.passwordPrompt, entry.md5};
    if (entry.password.isEmpty())
        return;
    send_.SendText(channel_, entry.command + '\r');
    state_.Procedure = procedures::sysopLogin;
    procedures_.setRunning(ProcedureFamily::SysopLoginWait, true);
    rx_.markNextLine();
    loginWait_->start();
}

void QsoChannel::EndSysopWait() {
    loginWait_->stop();
    state_.Procedure = procedures::none;
    procedures_.setRunning(ProcedureFamily::SysopLoginWait, false);
}

// No login prompt in time: nothing stays pending, the wait ends and the typing shows again.
void QsoChannel::giveUpLogin() {
    loginWait_->stop();
    state_.login = {};
    ShowText(stringToAnsi(terminaltexts::loginPromptMissing.in(context_.run.language())
                              .arg(loginWaitMs / 60000)) +
                 '\r',
             textcodes::notice);
    if (procedures_.isRunning(ProcedureFamily::SysopLoginWait))
        EndSysopWait();
    if (procedures_.isRunning(ProcedureFamily::ConnectWait))
        EndAutomation();
}

bool QsoChannel::loginPromptArrived() {
    int line = rx_.markedLine();
    for (; line < rx_.lineCount() && rx_.lineComplete(line); ++line) {
        if (IsPrompt(rx_.line(line))) {
            rx_.setMarkedLine(line + 1);
            return true;
        }
    }
    rx_.setMarkedLine(line);
    if (line >= rx_.lineCount())
        return false;
    const bool pending = !state_.login.password.isEmpty();
    const bool prompt = IsPrompt(rx_.line(line), false);
    // A challenge answered before its line end: what ends that line is no prompt.
    if (pending && state_.login.password.isEmpty())
        rx_.setMarkedLine(line + 1);
    return prompt;
}

bool QsoChannel::StartScript(int procedureCode, const QString &scriptPath) {
    QFile file(context_.run.directory.resolve(scriptPath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArrayList steps = stepsOf(file.readAll());
    if (steps.isEmpty())
        return false;
    const LoginEntry login = readLoginEntry(context_.run.directory, scriptPath);
    state_.login = {login.password, login.passwordPrompt, login.md5};
    state_.scriptLines = steps;
    state_.scriptLength = int(steps.size());
    send_.SendCommand(channel_, steps.front(), ReplyKind::Command);
    state_.Procedure = procedureCode;
    startingProcedure_ = procedureCode;
    if (const std::optional<ProcedureFamily> family = familyOf(procedureCode))
        procedures_.setRunning(*family, true);
    state_.scriptActive = true;
    silence_->start();
    rx_.markNextLine();
    state_.lineBuffer.clear();
    emit scriptChanged();
    return true;
}

void QsoChannel::ScriptStep(const HostResponse &response) {
    if (response.code == textcodes::linkStatus && hasNoLink(linkState())) {
        channelState().linkState = LinkState::Disconnected;
        dropScript();
        EndAutomation();
        return;
    }
    bool connected = false;
    if (response.code == textcodes::linkStatus && linkState() == LinkState::Connected) {
        connected = true;
        rx_.markNextLine();
    } else if (response.code == 1 || response.code == 2 || response.code == 7) {
        connected = scanForScriptTexts();
    }
    if (connected && state_.scriptActive)
        advanceScript();
}

// Each complete RX line is examined once; a last line without its line end waits until it
// has one, so one "CONNECTED TO" advances the script by one step. True on a connect.
bool QsoChannel::scanForScriptTexts() {
    bool connected = false;
    int line = rx_.markedLine();
    while (line < rx_.lineCount() && rx_.lineComplete(line)) {
        const QByteArray text = rx_.line(line++).toUpper();
        if (text.contains("CONNECTED TO"))
            connected = true;
        for (const char *failure : failureTexts)
            if (text.contains(failure))
                send_.SendCommand(channel_, "D", ReplyKind::Command);
        if (text.contains("CHANNEL NOT CONNECTED")) {
            channelState().linkState = LinkState::Disconnected;
            channelState().automation_claimed = false;
            dropScript();
            EndAutomation();
            return false;
        }
        // The last hop is there: what follows in the record is the station's, for the
        // procedure (a login challenge, the prompt).
        if (connected && state_.scriptLines.size() <= 1)
            break;
    }
    rx_.setMarkedLine(line);
    return connected;
}

void QsoChannel::advanceScript() {
    state_.scriptLines.removeFirst();
    if (state_.scriptLines.isEmpty()) {
        dropScript();
        scriptEndedByThisRecord_ = true;
        finishScriptedConnect();
        return;
    }
    emit scriptChanged();
    send_.SendText(channel_, state_.scriptLines.front() + '\r');
}

void QsoChannel::dropScript() {
    if (!state_.scriptActive && state_.scriptLines.isEmpty())
        return;
    state_.scriptActive = false;
    state_.scriptLines.clear();
    emit scriptChanged();
}

// The last hop has connected: the procedure carries on alone. One that this version does not
// have yet closes the link at once, so an unattended command ends cleanly.
void QsoChannel::finishScriptedConnect() {
    const std::optional<ProcedureFamily> family = familyOf(startingProcedure_);
    if (startingProcedure_ == procedures::connectWait && !state_.login.password.isEmpty())
        loginWait_->start();
    if (family && procedures_.handler(*family))
        return;
    send_.SendCommand(channel_, "d", ReplyKind::Command);
    ShowText(stringToAnsi(terminaltexts::transferNotBuilt.in(context_.run.language())) + '\r',
             textcodes::notice);
    EndAutomation();
}

void QsoChannel::EndAutomation() {
    if (startingProcedure_ == procedures::none)
        return;
    const int code = std::exchange(startingProcedure_, procedures::none);
    silence_->stop();
    crAnswer_.reset();
    loginWait_->stop();
    if (const std::optional<ProcedureFamily> family = familyOf(code))
        procedures_.setRunning(*family, false);
    state_.Procedure = procedures::none;
    state_.unattended = false;
    emit automationEnded(code);
}

// Nothing for ten minutes while the link stays up: the link is closed and the procedure ends
// as on a link loss.
void QsoChannel::giveUpOnSilence() {
    silence_->stop();
    ShowText(stringToAnsi(terminaltexts::procedureSilent.in(context_.run.language())) + '\r',
             textcodes::notice);
    send_.SendCommand(channel_, "d", ReplyKind::Command);
    dropScript();
    procedures_.abortRunning(channelState(), state_.Procedure);
    EndAutomation();
}

bool QsoChannel::looksLikePrompt(const QByteArray &line) const {
    if (line.isEmpty())
        return false;
    const QByteArray upper = line.toUpper();
    const Settings &settings = context_.run.settings;
    if (settings.bbsPromptSet)
        return upper.contains(settings.bbsPrompt);
    if (settings.homeBbs.isEmpty())
        return false;
    const qsizetype call = upper.indexOf(settings.homeBbs);
    const qsizetype arrow = upper.indexOf('>');
    return call >= 0 && call < latestPromptCallColumn && arrow > call;
}

bool QsoChannel::IsPrompt(const QByteArray &line, bool lineComplete) {
    if (line.isEmpty())
        return false;
    const bool prompt = looksLikePrompt(line);
    const ChallengeAnswer challenge = AnswerChallenge(line, state_.login, random_, lineComplete);
    switch (challenge.outcome) {
    case ChallengeAnswer::Outcome::NotAChallenge:
        return prompt;
    case ChallengeAnswer::Outcome::Answered:
        ShowText(challenge.answer, textcodes::notice);
        send_.SendText(channel_, challenge.answer);
        return false;
    case ChallengeAnswer::Outcome::Unanswerable:
    case ChallengeAnswer::Outcome::Incomplete:
        return false;
    }
    return prompt;
}

} // namespace krx
