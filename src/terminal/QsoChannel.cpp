/*
 * Runs one QSO channel of the terminal: it shows received text, follows the link from the TNC's
 * link-status records and sends what the user types. ProcessResponse takes every host response in
 * a fixed order: silence timer, raw file receive, link status, script step, procedure dispatch and
 * finally the remote command check. The link state is kept both in this channel's state and in the
 * shared ChannelStates, and ending a link also ends raw file transfers. Timers give up on a silent
 * procedure or a login. tauko_ sends a lone CR, and the prompt that answers it is not counted as
 * progress.
 */
#include "terminal/QsoChannel.h"

#include "foundation/Clock.h"
#include "foundation/CodePage.h"
#include "foundation/OemConversion.h"
#include "hostmode/SendOperations.h"
#include "terminal/ProcedureCodes.h"
#include "terminal/TerminalTexts.h"
#include "transport/HostResponse.h"

#include <algorithm>

namespace krx {

namespace {

constexpr char backspace = 8;
constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';

// The data phases of the binary transfers, whose bytes are not for the pane.
constexpr int binaryPhases[] = {
    procedures::compressedFetchData, procedures::autobinReceiveMailboxData,
    procedures::autobinReceiveTerminalData, procedures::autobinReceiveExtendedData};

// A typed line cut into pieces of at most `paclen` characters; an empty line is one piece.
QByteArrayList piecesOf(const QByteArray &line, int paclen) {
    // The do loop always gives at least one piece. With paclen 128, a 300-character line gives
    // pieces of 128, 128 and 44 characters, and an empty line gives one empty piece.
    QByteArrayList pieces;
    qsizetype position = 0;
    do {
        pieces << line.mid(position, paclen);
        position += paclen;
    } while (position < line.size());
    return pieces;
}

} // namespace

QsoChannel::QsoChannel(int channel, ChannelContext context, SendOperations &send,
                       ChannelStates &channels, QObject *parent)
    : QObject(parent), channel_(channel), context_(context), send_(send), channels_(channels),
      rx_({context.run.settings.scrollBack, rxCharacterLimit, rxCharacterCut}, normaliseLineEnds),
      meter_(context.run.services.clock, context.run.language()),
      sounds_(context.run.services.sound, context.run.directory),
      dxAlert_(context.run.settings, context.dxQuietTimer, sounds_),
      // A PACLEN below 1 could never cut a line.
      paclen_(std::max(context.run.settings.paclen, 1)),
      tauko_(context.run.services.clock.createTimer()),
      silence_(context.run.services.clock.createTimer()),
      crAnswer_([this](const QByteArray &line) { return looksLikePrompt(line); }),
      loginWait_(context.run.services.clock.createTimer()),
      statusPanels_{QString(), QString(), QString::fromLatin1(terminaltexts::scrollLockAtStart)} {
    // crSent lets crAnswer_ recognise the prompt that answers this CR, which showsProgress then
    // ignores.
    tauko_->onTimeout([this] {
        send_.SendText(channel_, QByteArray(1, carriageReturn));
        crAnswer_.crSent();
    });
    // Seeded from the clock's current milliseconds, so each run draws differently.
    random_.seed(quint32(context.run.services.clock.now().toMSecsSinceEpoch()));
    silence_->setInterval(procedureSilenceMs);
    silence_->onTimeout([this] { giveUpOnSilence(); });
    loginWait_->setInterval(loginWaitMs);
    loginWait_->onTimeout([this] { giveUpLogin(); });
    installScriptProcedures();
}

QsoChannel::~QsoChannel() = default;

bool QsoChannel::inBinaryPhase() const {
    return std::ranges::find(binaryPhases, state_.Procedure) != std::end(binaryPhases);
}

void QsoChannel::ShowText(const QByteArray &text, int code) {
    // An empty text or code 0 is never shown.
    if (text.isEmpty() || code == 0)
        return;
    // The channel's own text is hidden while any procedure runs.
    if (code == textcodes::ownText && state_.Procedure != procedures::none)
        return;
    // Codes below ownText come from the TNC and are converted from its OEM code page; higher codes
    // are shown as given.
    QByteArray shown = code < textcodes::ownText ? context_.run.oem.receivedToAnsi(text) : text;
    // The caption drops the last byte of the link-status text, and it is updated even in a binary
    // phase.
    if (code == textcodes::linkStatus)
        emit captionChanged(ansiToString(shown.chopped(1)));
    // During a binary phase, codes below notice are neither shown nor checked for DX alerts.
    if (code < textcodes::notice && inBinaryPhase())
        return;
    rx_.append(shown, code);
    dxAlert_.CheckDxAlert(shown, state_.dx_mode);
}

void QsoChannel::ProcessResponse(const HostResponse &response) {
    // The record and the script-end flag are reset for every response before any handler runs.
    lastRecord_ = response;
    scriptEndedByThisRecord_ = false;
    // While a procedure is being started, each record that shows progress restarts the silence
    // timer, so giveUpOnSilence fires only after procedureSilenceMs with no progress.
    if (startingProcedure_ != procedures::none && showsProgress(response))
        silence_->start();
    // Only the first length bytes of the text are data.
    if (rawFiles_ && rawFiles_->isReceiving() && response.length > 0)
        rawFiles_->receive(response.text.left(response.length));
    if (response.code == textcodes::linkStatus)
        HandleLinkStatus(response.text);
    if (state_.scriptActive && scriptStep_)
        scriptStep_(response);
    // Read before dispatch, which may end the procedure and clear state_.Procedure.
    const bool procedureRan = state_.Procedure != procedures::none;
    procedures_.dispatch(response, channelState(), state_.Procedure);
    // Data a procedure took, such as the last bytes of a file, is no command.
    const bool taken = procedureRan && response.code == textcodes::receivedText;
    // The remote command check sees a record only when no procedure is left after dispatch, and
    // not when it is received text that came while a procedure ran.
    if (state_.Procedure == procedures::none && !taken && remoteCommandCheck_)
        remoteCommandCheck_(response);
}

// A poll's empty answer is no sign of life, nor the prompt that answers our timed CR.
bool QsoChannel::showsProgress(const HostResponse &response) {
    // Code 0 is a poll's empty answer.
    if (response.code == 0)
        return false;
    // Anything but received text counts as progress; received text counts unless crAnswer_ takes
    // it for the answer to the timed CR.
    return response.code != textcodes::receivedText ||
           crAnswer_.isProgress(response.text.left(response.length));
}

void QsoChannel::HandleLinkStatus(const QByteArray &text) {
    // Cleared on every link-status record, even one without a blank.
    channelState().automation_claimed = false;
    const qsizetype space = text.indexOf(' ');
    if (space < 0)
        return;
    // The event is everything after the first blank.
    const QByteArray event = text.mid(space + 1);
    // Every word that matches applies, in this order.
    static constexpr std::pair<const char *, void (QsoChannel::*)()> events[] = {
        {"BUSY", &QsoChannel::onBusy},
        {"CONNECTED", &QsoChannel::onConnected},
        {"LINK RESET", &QsoChannel::onLinkReset},
        {"DISCONNECTED", &QsoChannel::onDisconnected},
        {"LINK FAILURE", &QsoChannel::onLinkFailure},
        {"CONNECT REQUEST", &QsoChannel::onConnectRequest},
        {"FRAME REJECT", &QsoChannel::onFrameReject},
    };
    // Each table word that begins the event calls its handler; "LINK FAILURE to X", for example,
    // calls only onLinkFailure.
    for (const auto &[word, handler] : events)
        if (event.startsWith(word))
            (this->*handler)();
}

void QsoChannel::onBusy() {
    channelState().linkState = LinkState::Busy;
    // While a script runs, a busy report makes the channel send the command "d".
    if (state_.scriptActive)
        send_.SendCommand(channel_, "d");
}

void QsoChannel::onConnected() {
    ChannelState &link = channelState();
    setConnected(true);
    if (!link.connect_initiated_here) {
        // The other station connected to us.
        sounds_.playFirstOf(QStringLiteral("con_aani.wav"), QStringLiteral("connect.wav"));
        send_.SendText(channel_, context_.run.settings.greeting + carriageReturn);
    }
    // Cleared after every connect, whoever started it, so the flag covers one connect only.
    link.connect_initiated_here = false;
    emit connectionButtonsDown(true);
}

void QsoChannel::onLinkReset() {
    channelState().linkState = LinkState::Connected;
}

void QsoChannel::onDisconnected() {
    endLink(true);
}

// A failed link may come back; the DX cluster connection keeps its mode meanwhile.
void QsoChannel::onLinkFailure() {
    endLink(false);
}

void QsoChannel::onConnectRequest() {
    channelState().linkState = LinkState::ConnectRequest;
}

void QsoChannel::onFrameReject() {
    channelState().linkState = LinkState::FrameReject;
}

void QsoChannel::endLink(bool endsDxMode) {
    setConnected(false);
    channelState().connect_initiated_here = false;
    if (endsDxMode) {
        state_.dx_mode = false;
        context_.dxQuietTimer.stop();
    }
    emit connectionButtonsDown(false);
    if (rawFiles_)
        rawFiles_->endTransfers();
}

void QsoChannel::setConnected(bool connected) {
    // Both the channel's own state and the shared ChannelStates follow.
    channelState().linkState = connected ? LinkState::Connected : LinkState::Disconnected;
    channels_.setConnected(channel_, connected);
}

int QsoChannel::ShowLinkStatus(const QByteArray &text) {
    setStatusPanel(0, QString::fromLatin1(terminaltexts::statusPrefix) + ansiToString(text));
    // Unreadable numbers are -1, whose state name is empty, so panel 1 then keeps its text and no
    // query is sent.
    statusNumbers_ = LinkStatusNumbers::parse(text);
    const QString stateName = linkStateName(statusNumbers_.linkState);
    if (!stateName.isEmpty()) {
        setStatusPanel(1, stateName);
        // The TNC has a link that this window does not know of: ask who is there.
        if (linkState() == LinkState::Disconnected && !state_.scriptActive &&
            statusNumbers_.linkState >= 2)
            send_.SendCommand(channel_, "c", ReplyKind::ConnectionStatus);
    }
    const int waiting = statusNumbers_.receivedFrames;
    // Returns the waiting received frames only above receivedFramesThreshold_: with a threshold of
    // 5, seven waiting returns 7, while five returns 0.
    return waiting > receivedFramesThreshold_ ? waiting : 0;
}

void QsoChannel::ShowConnectStatus(const QByteArray &text) {
    const qsizetype cr = text.indexOf(carriageReturn);
    // Only the text up to the first CR is the answer; without a CR the answer is empty and
    // ignored.
    const QByteArray answer = cr < 0 ? QByteArray() : text.left(cr);
    if (answer.isEmpty())
        return; // a broken answer tells nothing about the link
    if (answer == "CHANNEL NOT CONNECTED") {
        setConnected(false);
        return;
    }
    emit captionChanged(terminaltexts::connectedEarlier.in(context_.run.language())
                            .arg(channel_)
                            .arg(ansiToString(answer)));
    emit connectionButtonsDown(true);
    setConnected(true);
    // A link found this way clears the script lines and stops any script.
    state_.scriptLines.clear();
    state_.scriptActive = false;
}

bool QsoChannel::typeEnter(const QByteArray &line) {
    // Only Disconnected refuses the line; every other link state still sends it.
    if (linkState() == LinkState::Disconnected)
        return false;
    for (const QByteArray &piece : piecesOf(line, paclen_))
        send_.SendText(channel_, piece + carriageReturn);
    return true;
}

bool QsoChannel::typeCommand(const QByteArray &line) {
    if (line.isEmpty())
        return false;
    send_.SendCommand(channel_, line, ReplyKind::Command);
    return true;
}

bool QsoChannel::typeControl(char character) {
    // Only codes 1 to 27 are sent, apart from backspace, line feed and carriage return.
    if (character < 1 || character > 27 || character == backspace || character == lineFeed ||
        character == carriageReturn)
        return false;
    send_.SendText(channel_, QByteArray(1, character));
    return true;
}

void QsoChannel::setScrollLock(bool on) {
    rx_.setScrollLock(on);
    // Panel 2 is the scroll lock panel, set at start from scrollLockAtStart.
    setStatusPanel(
        2, QString::fromLatin1(on ? terminaltexts::scrollLockOn : terminaltexts::scrollLockOff));
    emit scrollLockChanged(on);
}

void QsoChannel::setStatusPanel(int panel, const QString &text) {
    statusPanels_.at(panel) = text;
    emit statusPanelChanged(panel, text);
}

} // namespace krx
