/*
 * Runs the TNC link in phases: HostModeEntry brings the TNC into host mode, the init commands go
 * out one at a time, and polling then holds each new request back while another is unanswered.
 * bytesArrived picks the phase from the flags kept in link_, so openLine, hostModeConfirmed and
 * finishInitialisation must set them before the next bytes arrive. Each answer is matched to its
 * request by channel, takes that request's reply kind and is routed to its channel's endpoint or
 * the monitor. Timers re-poll a silent line, wait out garbage, pause an idle line between polls
 * and reopen a failed transport.
 */
#include "hostmode/HostModeControl.h"

#include "foundation/Clock.h"
#include "foundation/OemConversion.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Prompter.h"
#include "foundation/SoundPlayer.h"
#include "hostmode/HostModeTexts.h"
#include "transport/HostResponse.h"
#include "transport/Transport.h"
#include "transport/TransportRegistry.h"

namespace krx {

namespace {

// Returns the text before the first carriage return, or all of it when there is none: "12\r34"
// gives "12".
QByteArray upToFirstCr(const QByteArray &text) {
    const int cr = text.indexOf('\r');
    return cr < 0 ? text : text.left(cr);
}

// Only a lower- or upper-case c followed by a space counts; a bare "c" does not.
bool isConnectCommand(const QByteArray &command) {
    return command.startsWith("c ") || command.startsWith("C ");
}

} // namespace

// Every timer is created by the context's clock; entry_, declared after them, writes its frames
// through send.
HostModeControl::HostModeControl(RunContext context, const RunState &run)
    : context_(context), run_(run), lineWatchdog_(context.services.clock.createTimer()),
      repollTimer_(context.services.clock.createTimer()),
      initAnswerTimer_(context.services.clock.createTimer()),
      quietTimer_(context.services.clock.createTimer()),
      reopenTimer_(context.services.clock.createTimer()),
      pauseTimer_(context.services.clock.createTimer()),
      entry_(context.services.clock, [this](const QByteArray &bytes) { send(bytes); }) {
    connect(&entry_, &HostModeEntry::confirmed, this, &HostModeControl::hostModeConfirmed);
    connect(&entry_, &HostModeEntry::stageChanged, this, &HostModeControl::showEntryStage);
    lineWatchdog_->setInterval(lineWatchdogMs);
    // accept starts it again with each answer, so it expires only after lineWatchdogMs without
    // one.
    lineWatchdog_->onTimeout([this] { watchdogExpired(); });
    // A TNC that lost one request is asked again until it answers.
    repollTimer_->setInterval(repollMs);
    repollTimer_->onTimeout([this] { repoll(); });
    initAnswerTimer_->setInterval(initAnswerTimeoutMs);
    // An init command unanswered after initAnswerTimeoutMs is given up and the next one sent, so
    // one silent command cannot stall the list.
    initAnswerTimer_->onTimeout([this] {
        link_.AbandonInitAnswer();
        sendNextInitCommand();
    });
    quietTimer_->setInterval(quietAfterGarbageMs);
    // Fires only after quietAfterGarbageMs of silence, because handleResponse starts it again on
    // every arrival while settling; partial bytes are dropped and a poll with code 0 restarts the
    // cycle.
    quietTimer_->onTimeout([this] {
        quietTimer_->stop();
        settling_ = false;
        link_.DiscardPartialResponse();
        sendPoll(0);
    });
    pauseTimer_->onTimeout([this] {
        pauseTimer_->stop();
        sendNextFrame(pausedCode_);
    });
    reopenTimer_->setInterval(reopenMs);
    // Retries only while the transport is still inactive; hostModeConfirmed stops this timer.
    reopenTimer_->onTimeout([this] {
        if (!transport_->isActive())
            openLine();
    });
}

HostModeControl::~HostModeControl() = default;

void HostModeControl::start(std::unique_ptr<Transport> transport) {
    // Set before the line opens, since polling and routing check channel numbers against it.
    link_.set_kanavien_maara(context_.settings.channelCount);
    transport_ = std::move(transport);
    connect(transport_.get(), &Transport::tulleet_merkit, this, &HostModeControl::bytesArrived);
    connect(transport_.get(), &Transport::failed, this, &HostModeControl::transportFailed);
    openLine();
}

// Host mode is entered, and the init list sent, on every opening: a TNC may have restarted
// while the line was down, or may still be in host mode.
void HostModeControl::openLine() {
    // Marked inactive and initialising so that bytesArrived hands the first bytes to entry_.
    link_.setHostModeActive(false);
    link_.setInitialising(true);
    link_.DiscardPartialResponse();
    // Copied afresh on each opening, as finishInitialisation clears the working copy.
    initCommands_ = context_.settings.initCommands;
    initIndex_ = 0;
    // Cleared before SetActive, because a port that fails reaches transportFailed during SetActive
    // and sets it again.
    openFailed_ = false;
    transport_->SetActive(true);
    if (!openFailed_) // a port that fails reports it at once
        entry_.begin();
}

void HostModeControl::transportFailed(const QString &text) {
    openFailed_ = true;
    stopTraffic();
    // The error is shown once per outage; hostModeConfirmed clears failureShown_ for the next one.
    if (!std::exchange(failureShown_, true))
        context_.services.prompter.notify(QString(), text);
    // While closing, the line is left down and not reopened.
    if (run_.closingRequested())
        return;
    emit monitorCaptionChanged(hostmodetexts::reopeningLine.in(context_.language()));
    // lineDownChanged fires only on the change from up to down, not on each failed reopen.
    if (!std::exchange(lineDown_, true))
        emit lineDownChanged(true);
    if (!reopenTimer_->isActive())
        reopenTimer_->start();
}

// Drops everything waiting or in flight, so a reopened line starts with an empty queue and no
// unanswered request; reopenTimer_ is left running.
void HostModeControl::stopTraffic() {
    entry_.stop();
    lineWatchdog_->stop();
    repollTimer_->stop();
    initAnswerTimer_->stop();
    quietTimer_->stop();
    pauseTimer_->stop();
    queue_.clear();
    outstanding_.clear();
    settling_ = false;
}

void HostModeControl::closeTransport() {
    stopTraffic();
    // Unlike a failure, a close also stops reopening.
    reopenTimer_->stop();
    if (transport_)
        transport_->SetActive(false);
}

void HostModeControl::setChannelEndpoint(int channel, ChannelEndpoint *endpoint) {
    endpoints_.at(channel) = endpoint;
}

// Frames such as the empty one of an empty init line are dropped here.
void HostModeControl::send(const QByteArray &frame) {
    if (transport_ && !frame.isEmpty())
        transport_->SendFrame(frame);
}

// True while the run is not configured; the send operations, sendNextFrame and repoll then send
// nothing.
bool HostModeControl::sendsNothing() const {
    return run_.notConfigured();
}

void HostModeControl::bytesArrived() {
    const QByteArray bytes = transport_->TakeResponse();
    if (bytes.isEmpty())
        return;
    // The phase picks the reader: entry_ before host mode, addInitAnswer during the init list,
    // handleResponse afterwards.
    if (!link_.isHostModeActive())
        entry_.bytesArrived(bytes);
    else if (link_.isInitialising())
        addInitAnswer(bytes);
    else
        handleResponse(bytes);
}

void HostModeControl::hostModeConfirmed() {
    failureShown_ = false;
    reopenTimer_->stop();
    if (std::exchange(lineDown_, false))
        emit lineDownChanged(false);
    // Host mode is active while initialising is still set, so the next bytes go to addInitAnswer.
    link_.setHostModeActive(true);
    transport_->hostModeConfirmed();
    sendNextInitCommand();
    emit monitorCaptionChanged(hostmodetexts::hostModeEntered.in(context_.language()));
}

void HostModeControl::showEntryStage(HostModeEntry::Stage stage) {
    const BiText *caption = nullptr;
    switch (stage) {
    case HostModeEntry::Stage::Asking:
        return; // the caption of the stage before stays until the TNC answers
    case HostModeEntry::Stage::FindingBoundary:
        caption = &hostmodetexts::findingFrameBoundary;
        break;
    case HostModeEntry::Stage::Leaving:
        caption = &hostmodetexts::leavingOldHostMode;
        break;
    case HostModeEntry::Stage::Waiting:
        caption = &hostmodetexts::turnOnTnc;
        break;
    }
    emit monitorCaptionChanged(caption->in(context_.language()));
}

void HostModeControl::addInitAnswer(const QByteArray &bytes) {
    const HostResponse answer = link_.AddInitBytes(bytes);
    if (!answer.isComplete())
        return;
    // Only an answer with code 2 is shown, as its first line; any complete answer moves the list
    // on.
    if (answer.code == 2)
        context_.services.prompter.notify(QString(), QString::fromLatin1(upToFirstCr(answer.text)));
    sendNextInitCommand();
}

void HostModeControl::sendNextInitCommand() {
    // Stopped first so the timeout of the command just answered cannot skip the next one.
    initAnswerTimer_->stop();
    while (initIndex_ < initCommands_.size()) {
        const QByteArray line = initCommands_.at(initIndex_);
        const QByteArray frame = Twa8ded::CommandFrame(0, line);
        // The caption takes the index before it is incremented, so the first command shows 0.
        emit monitorCaptionChanged(hostmodetexts::initCommandCaption.in(context_.language())
                                       .arg(initIndex_)
                                       .arg(QString::fromLatin1(line)));
        ++initIndex_;
        if (frame.isEmpty())
            continue; // an empty init line has nothing to send
        send(frame);
        initAnswerTimer_->start();
        return;
    }
    // Reached at once with an empty list, so a TNC without init commands goes straight to polling.
    finishInitialisation();
}

void HostModeControl::finishInitialisation() {
    // Clearing initialising before the first poll sends its answer to handleResponse.
    link_.setInitialising(false);
    link_.setHostModeActive(true);
    sendFirstPoll();
    initCommands_.clear();
    emit initialisationFinished();
}

void HostModeControl::sendFirstPoll() {
    emit firstPollSent();
    sendPoll(0);
    lineWatchdog_->start();
}

void HostModeControl::handleResponse(const QByteArray &bytes) {
    // Once closing is requested, each response only triggers leaveHostMode and nothing more is
    // polled.
    if (run_.closingRequested()) {
        leaveHostMode();
        return;
    }
    if (settling_) {
        quietTimer_->start(); // still arriving: wait again
        return;
    }
    int lastCode = 0;
    // The first pass feeds the new bytes; later passes feed nothing and parse answers already
    // buffered in link_, as when two answers arrive in one read.
    for (HostResponse response = link_.AddResponseBytes(bytes);;
         response = link_.AddResponseBytes({})) {
        if (response.isRejected()) {
            settleAfterGarbage();
            return;
        }
        // An incomplete answer waits in link_ for the next bytes; nothing is sent meanwhile.
        if (!response.isComplete())
            return;
        const std::optional<OutstandingRequests::Request> request =
            outstanding_.answer(response.channel);
        if (!request) {
            settleAfterGarbage(); // an answer nobody asked for
            return;
        }
        // The request's reply kind is copied onto the answer because route decides by it.
        response.kind = request->kind;
        accept(response);
        pacer_.noteAnswer(response);
        lastCode = response.code;
        // The loop ends normally only when every buffered byte is used.
        if (!link_.hasUnreadBytes())
            break;
    }
    // The late answer of a lost request: the re-poll's own answer goes on with the cycle.
    if (outstanding_.isEmpty())
        continuePolling(lastCode);
}

// While nothing is in flight nothing can arrive: the transport may rest during the pause.
void HostModeControl::continuePolling(int code) {
    // A non-zero pause from pacer_ holds the next frame back unless frames are queued or the code
    // is 5; e.g. a pause of 500 with an empty queue and code 0 starts pauseTimer_ for 500 ms.
    const int pause = pacer_.pause();
    if (pause == 0 || !queue_.empty() || code == 5) {
        sendNextFrame(code);
        return;
    }
    pausedCode_ = code;
    pauseTimer_->start(pause);
    transport_->pauseTicks();
}

void HostModeControl::wake() {
    // A pause in progress is cut short and its held frame sent now.
    pacer_.noteActivity();
    if (!pauseTimer_->isActive())
        return;
    pauseTimer_->stop();
    sendNextFrame(pausedCode_);
}

void HostModeControl::accept(const HostResponse &response) {
    // Any accepted answer ends a lost line, whichever channel it came from.
    if (lineLost_)
        resumeLine();
    // Channels outside 0 to the channel count are accepted but routed nowhere.
    if (response.channel >= 0 && response.channel <= link_.kanavien_maara())
        route(response);
    lineWatchdog_->start();
    if (response.channel == 1)
        emit monitorCaptionChanged(context_.services.clock.now().toString(
            hostmodetexts::pollCaptionPattern.in(context_.language())));
}

// Bytes that answer nothing, or a broken answer: nothing goes out until the line has been
// quiet for a while, then one poll.
void HostModeControl::settleAfterGarbage() {
    link_.DiscardPartialResponse();
    // Emptied because sendPoll would otherwise refuse the quiet timer's poll.
    outstanding_.clear();
    settling_ = true;
    quietTimer_->start();
}

void HostModeControl::leaveHostMode() {
    // Runs only while the watchdog runs and not on a first run; stopping the watchdog makes later
    // calls return here, so the leave frame goes once.
    if (!lineWatchdog_->isActive() || run_.firstRun())
        return;
    lineWatchdog_->stop();
    send(Twa8ded::LeaveHostModeFrame());
    emit monitorCaptionChanged(hostmodetexts::stoppingTimer.in(context_.language()));
    emit hostModeLeft();
}

void HostModeControl::route(const HostResponse &response) {
    const int channel = response.channel;
    ChannelEndpoint *endpoint = channel > 0 ? endpoints_.at(channel) : nullptr;
    const ReplyKind kind = response.kind;
    // Status answers only update status displays and are not shown as channel text.
    const bool isStatusAnswer = kind == ReplyKind::BufferQuery || kind == ReplyKind::StatusPoll ||
                                kind == ReplyKind::ConnectionStatus;
    if (!isStatusAnswer) {
        if (endpoint) {
            endpoint->ShowText(response.text, response.code);
            endpoint->ProcessResponse(response);
        } else if (channel == 0 && monitor_) {
            monitor_->ShowMonitorText(response.text, response.code);
            monitor_->CaptureMonitor(response);
        }
    }
    // Only code 1 answers go on to the kind-specific handling below.
    if (response.code != 1)
        return;
    switch (kind) {
    case ReplyKind::BufferQuery:
        emit bufferReport(hostmodetexts::bufferReport.in(context_.language())
                              .arg(QString::fromLatin1(upToFirstCr(response.text))));
        break;
    case ReplyKind::ConnectionStatus:
        if (endpoint)
            endpoint->ShowConnectStatus(response.text);
        break;
    case ReplyKind::StatusPoll: {
        const QByteArray status = upToFirstCr(response.text);
        // A positive waiting figure forces that many polls of the channel plus the run's burst: 3
        // waiting with a burst of 2 forces 5.
        const int waiting = endpoint                   ? endpoint->ShowLinkStatus(status)
                            : channel == 0 && monitor_ ? monitor_->ShowMonitorStatus(status)
                                                       : 0;
        if (waiting > 0)
            link_.ForcePolls(channel, waiting + run_.pollBurst());
        break;
    }
    default:
        break;
    }
}

void HostModeControl::sendNextFrame(int code) {
    if (sendsNothing())
        return;
    // With code 5 a poll goes out even while frames wait; otherwise the front frame stays queued
    // when another request is still unanswered.
    if (!queue_.empty() && code != 5) {
        if (sendRequest(queue_.front().frame, queue_.front().kind))
            queue_.pop_front();
        return;
    }
    sendPoll(code);
}

void HostModeControl::sendPoll(int code) {
    if (!outstanding_.isEmpty())
        return; // the poll would be a second request in flight
    const Twa8ded::Poll poll = link_.NextPoll(code);
    sendRequest(poll.frame, poll.expectedKind());
}

// The one way a request goes to the TNC while polling: never while another is unanswered.
bool HostModeControl::sendRequest(const QByteArray &frame, ReplyKind kind) {
    // The frame's first byte is recorded as its channel, so the frame must not be empty; while
    // another request is unanswered nothing is sent.
    if (!outstanding_.send({quint8(frame.at(0)), kind}))
        return false;
    link_.setExpectedKind(kind);
    send(frame);
    return true;
}

// A TNC that lost one request is asked again; its answer, or the late answer of the lost
// request, resumes the line.
void HostModeControl::repoll() {
    if (sendsNothing())
        return;
    // A re-poll ends any settling, since its answer must be read rather than waited out.
    settling_ = false;
    quietTimer_->stop();
    link_.DiscardPartialResponse();
    const int channel = outstanding_.repollChannel(link_.kanavien_maara());
    // Added beside the lost request, so either answer matches; repollTimer_ fires again every
    // repollMs until an answer resumes the line.
    outstanding_.repoll({channel, ReplyKind::DataPoll});
    link_.setExpectedKind(ReplyKind::DataPoll);
    send(Twa8ded::DataPollFrame(channel));
}

void HostModeControl::watchdogExpired() {
    // Stopped so it cannot fire again while lost; accept starts it with the next answer.
    lineWatchdog_->stop();
    context_.services.sound.play(context_.directory.resolve(QStringLiteral("virhe.wav")));
    lineLost_ = true;
    repollTimer_->start();
    emit lineLostChanged(true);
}

void HostModeControl::resumeLine() {
    lineLost_ = false;
    repollTimer_->stop();
    emit lineLostChanged(false);
}

void HostModeControl::queue(const QByteArray &frame, ReplyKind kind) {
    // Empty frames are never queued, which sendRequest's first-byte read needs; wake sends at once
    // if an idle pause was running.
    if (frame.isEmpty())
        return;
    queue_.push_back({frame, kind});
    wake();
}

void HostModeControl::SendText(int channel, const QByteArray &text) {
    if (sendsNothing() || text.isEmpty())
        return;
    QByteArray wire = text;
    if (context_.settings.transportCode == telnetTransport)
        wire += '\n';
    // The text is converted to OEM and split into information frames, queued in order.
    for (const QByteArray &frame :
         Twa8ded::InformationFramesFromText(channel, context_.oem.outgoingToOem(wire)))
        queue(frame, ReplyKind::InformationFrame);
    // The window echoes the text as typed, before OEM conversion and without the telnet newline.
    if (ChannelEndpoint *endpoint = channel > 0 ? endpoints_.at(channel) : nullptr)
        endpoint->ShowText(text, textcodes::ownText);
    else if (channel == 0 && monitor_)
        monitor_->ShowMonitorText(text, textcodes::ownText);
}

void HostModeControl::SendBytes(int channel, const QByteArray &bytes) {
    if (sendsNothing())
        return;
    // Raw bytes go out unconverted and with no echo in any window.
    for (const QByteArray &frame : Twa8ded::InformationFrames(channel, bytes))
        queue(frame, ReplyKind::InformationFrame);
}

void HostModeControl::SendCommand(int channel, const QByteArray &command, ReplyKind kind) {
    if (sendsNothing() || command.isEmpty())
        return;
    const QByteArray frame = Twa8ded::CommandFrame(channel, context_.oem.outgoingToOem(command));
    if (frame.isEmpty()) {
        // An empty frame means CommandFrame refused the command: a leading zero byte is reported
        // as empty, anything else as too long.
        const BiText &problem =
            command.front() == '\0' ? hostmodetexts::commandEmpty : hostmodetexts::commandTooLong;
        context_.services.prompter.notify(QString(), problem.in(context_.language()),
                                          MessageIcon::Warning);
        return;
    }
    if (isConnectCommand(command) && channel > 0) {
        ChannelState &state = channels_[channel];
        state.connect_initiated_here = true;
        // The i command is queued before the connect so it reaches the TNC first; channel 3 with
        // baseSsid 14 gives (3 + 14) % 16 = 1, so ownCall-1.
        if (state.automation_claimed || channels_.anyConnected()) {
            const Settings &settings = context_.settings;
            const int ssid = (channel + settings.baseSsid) % 16;
            queue(Twa8ded::CommandFrame(channel,
                                        "i " + settings.ownCall + '-' + QByteArray::number(ssid)),
                  ReplyKind::Command);
        }
    }
    queue(frame, kind);
}

int HostModeControl::answerQuietMs(int) const {
    // Without a transport the radio default applies.
    return transport_ ? transport_->answerQuietMs() : radioAnswerQuietMs;
}

int HostModeControl::transmitRoom(int) const {
    // A negative figure: -200 with agwpeTransport, otherwise minus the channel count, e.g. -4 for
    // four channels.
    return context_.settings.transportCode == agwpeTransport ? -200 : -link_.kanavien_maara();
}

} // namespace krx
