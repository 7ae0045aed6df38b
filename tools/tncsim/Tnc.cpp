/*
 * Simulates a TNC. Bytes from the host go to a frame reader, which yields terminal lines or
 * host-mode frames. Each request goes to the command interpreter, the link layer or the radio, and
 * answers gather in output_ until the host takes them. A timer counts ticks and advances link and
 * radio time; the tick count also judges whether the host sent a request before reading the last
 * answer. Protocol breaches are recorded as violations and passed to an optional handler, mode
 * changes go to an optional mode handler, and after joinAir() the radio looks up far calls on the
 * shared air.
 */
#include "tncsim/Tnc.h"

#include "foundation/Clock.h"
#include "tncsim/HostResponse.h"
#include "tncsim/SharedAir.h"

namespace krx::tncsim {

namespace {

constexpr char escapeByte = 27;

// Example: ESC followed by "X" prints as "<27>X".
QString printable(const QByteArray &bytes) {
    QString text;
    for (char byte : bytes) {
        const auto value = quint8(byte);
        text += value >= 32 && value < 127 ? QString(QLatin1Char(byte))
                                           : QStringLiteral("<%1>").arg(value);
    }
    return text;
}

} // namespace

Tnc::Tnc(Clock &clock)
    : clock_(clock),
      monitor_(channels_.at(0), parameters_, stamp_, [this] { return links_.anyLinkUp(); }),
      timer_(clock.createTimer()) {
    radio_.setPort(this);
    // The K command's date and time values are routed to the stamp clock.
    parameters_.setClockSetter([this](const QByteArray &value) { return stamp_.set(value); });
    timer_->onTimeout([this] { tick(); });
    timer_->start(tickMs);
}

Tnc::~Tnc() {
    // Leaving the air forgets this TNC there and hangs up the far end of each link that involved
    // it.
    if (air_)
        air_->leave(*this);
}

void Tnc::joinAir(SharedAir &air) {
    air_ = &air;
    air.join(*this);
    // The air is asked only when the radio looks for a call it does not have itself.
    radio_.setFarStations([this](const QByteArray &call) { return air_->reach(*this, call); });
}

bool Tnc::addStation(std::unique_ptr<Station> station) {
    return radio_.addStation(std::move(station));
}

bool Tnc::loseLink(int channel) {
    // Only a connected link on a channel in use can be lost; channel 0 is the unproto channel and
    // has none.
    if (!channels_.isInUse(channel) || channel == 0 ||
        links_.phase(channel) != LinkLayer::Phase::Connected)
        return false;
    links_.loseLink(channel);
    return true;
}

void Tnc::rejectCommand(const QByteArray &command, const QByteArray &errorText) {
    commands_.reject(command, errorText);
}

void Tnc::write(const QByteArray &bytes) {
    // Links that closed since the last tick are collected before the new bytes act.
    collectClosed();
    reader_.append(bytes);
    for (;;) {
        // This is checked before each request is taken, while the reader still holds that
        // request's bytes behind an unread answer.
        noteUnreadAnswer();
        const auto request = reader_.next(hostMode_);
        if (!request)
            break;
        // Cleared for each request, so each one is flagged at most once.
        requestFlagged_ = false;
        handle(*request);
    }
    if (!output_.isEmpty() && answerPendingSinceTick_ < 0)
        answerPendingSinceTick_ = ticks_;
}

QByteArray Tnc::takeOutput() {
    return takeOutput(output_.size());
}

QByteArray Tnc::takeOutput(qsizetype bytes) {
    const QByteArray piece = output_.left(bytes);
    output_.remove(0, piece.size());
    // An answer stops counting as pending only once every byte of it has been taken, piece by
    // piece or whole.
    if (output_.isEmpty()) {
        answerPendingSinceTick_ = -1;
        terminalText_ = false;
    }
    return piece;
}

void Tnc::startInHostMode(bool midFrame) {
    hostMode_ = true;
    if (midFrame)
        reader_.append(QByteArray("\x01\x01", 2)); // a command frame for channel 1, begun
}

// Host mode allows one outstanding request: bytes of the next one may come only after the
// host has read the answer.
void Tnc::noteUnreadAnswer() {
    // No flag when the answer has been read, no bytes wait, or repollAfterMs has passed since the
    // answer became pending. A host that waited that long may poll again.
    if (requestFlagged_ || output_.isEmpty() || !reader_.hasBufferedBytes() ||
        (ticks_ - answerPendingSinceTick_) * tickMs >= repollAfterMs)
        return;
    requestFlagged_ = true;
    violation(Violation::Kind::RequestBeforeAnswer,
              QStringLiteral("a request arrived before the answer to the previous one was read"));
}

void Tnc::handle(const HostFrameReader::Request &request) {
    using Type = HostFrameReader::Request::Type;
    switch (request.type) {
    case Type::TerminalLine:
        handleTerminalLine(request.bytes);
        return;
    case Type::Malformed:
        violation(hostMode_ ? Violation::Kind::MalformedFrame
                            : Violation::Kind::UnexpectedTerminalInput,
                  request.problem);
        return;
    case Type::Command:
    case Type::Information:
        break;
    }
    const int channel = request.channel;
    if (!channels_.isInUse(channel)) {
        violation(Violation::Kind::ChannelOutOfRange,
                  QStringLiteral("frame for channel %1, the TNC has channels 0 to %2")
                      .arg(channel)
                      .arg(channels_.count()));
        // The error answer still goes out, carrying the channel number as the host sent it.
        output_ += HostResponse::text(channel, HostResponse::Error, "INVALID CHANNEL NUMBER");
        return;
    }
    if (request.type == Type::Information) {
        handleInformation(channel, request.bytes);
        return;
    }
    const CommandInterpreter::Result result = commands_.execute(channel, request.bytes);
    output_ += result.response;
    if (result.leaveHostMode)
        switchMode(false);
}

void Tnc::handleTerminalLine(const QByteArray &command) {
    if (command.isEmpty())
        return;
    if (command.startsWith(escapeByte)) {
        // Spaces are removed and case is folded, so "ESC jhost 1" matches as well.
        const QByteArray name = command.mid(1).simplified().toUpper().replace(' ', "");
        if (name == "JHOST1") {
            switchMode(true);
            // The command comes back as the host typed it.
            output_ += "* " + command.mid(1).trimmed() + "\r\n";
            // The echo is terminal-mode text; takeOutput() clears this mark once all output is
            // taken.
            terminalText_ = true;
            return;
        }
    }
    // Any other line, including other ESC commands, counts as a breach.
    violation(Violation::Kind::UnexpectedTerminalInput,
              QStringLiteral("terminal-mode line %1 is not ESC JHOST1").arg(printable(command)));
}

void Tnc::handleInformation(int channel, const QByteArray &data) {
    if (channel == 0) {
        // Channel 0 data goes out as a UI frame. The first entry of the unproto path is the
        // destination and the rest are digipeaters.
        const QByteArrayList path = channels_.unprotoPath();
        monitor_.report({ownCall(0), path.front(), path.mid(1), "UI^", "F0", data});
        radio_.broadcastUnproto(ownCall(0), path.front(), data);
        output_ += HostResponse::ok(channel);
        return;
    }
    // Only a fully disconnected channel is refused; data on a channel in another phase is handed
    // to the link layer.
    if (links_.phase(channel) == LinkLayer::Phase::Disconnected) {
        violation(Violation::Kind::DataOnUnconnectedChannel,
                  QStringLiteral("%1 bytes of information for channel %2, which has no link")
                      .arg(data.size())
                      .arg(channel));
        output_ += HostResponse::text(channel, HostResponse::Error, "CHANNEL NOT CONNECTED");
        return;
    }
    links_.send(channel, data);
    output_ += HostResponse::ok(channel);
}

QByteArray Tnc::call() const {
    return channels_.ownCall(0);
}

bool Tnc::answersTo(const QByteArray &call) const {
    return channels_.isOwnCall(call);
}

void Tnc::incomingConnect(Station &from, const QByteArray &toCall) {
    links_.incoming(from, toCall);
}

void Tnc::heardUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                       const QByteArray &data) {
    // A frame carries at most 256 bytes; longer contents go out in several frames.
    qsizetype at = 0;
    // Because this is a do-while, empty data still gives one report. With 256-byte frames, 600
    // bytes give frames at 0, 256 and 512, the last one 88 bytes long.
    do {
        monitor_.report({fromCall, toCall, {}, "UI", "F0", data.mid(at, HostResponse::maxData)});
        at += HostResponse::maxData;
    } while (at < data.size());
}

void Tnc::tick() {
    ++ticks_;
    collectClosed();
    links_.passTime(tickMs);
    radio_.passTime(tickMs);
}

void Tnc::collectClosed() {
    links_.collectClosed();
    radio_.collectClosedLinks();
}

void Tnc::switchMode(bool hostMode) {
    // The mode is set before the handler is called, so the handler sees the new state.
    hostMode_ = hostMode;
    if (modeHandler_)
        modeHandler_(hostMode);
}

void Tnc::violation(Violation::Kind kind, const QString &text) {
    // The violation is stored first, and the handler gets a reference to the stored copy.
    violations_.append({kind, text});
    if (violationHandler_)
        violationHandler_(violations_.back());
}

} // namespace krx::tncsim
