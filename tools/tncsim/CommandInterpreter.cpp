/*
 * Turns one host command frame into one response frame. execute parses the text, answers from the
 * rejected table first, then dispatches by name to a handler that reads or changes the shared
 * ChannelSet, TncParameters and LinkLayer. Handlers answer with ok, a Message text or an Error
 * text; G instead returns the channel's next pending item. C and D only start work on the
 * LinkLayer, and their results come back later as pending items fetched with G.
 */
#include "tncsim/CommandInterpreter.h"

#include "tncsim/Callsign.h"
#include "tncsim/ChannelSet.h"
#include "tncsim/HostResponse.h"
#include "tncsim/LinkLayer.h"
#include "tncsim/TncParameters.h"

#include <algorithm>
#include <optional>

namespace krx::tncsim {

namespace {

using namespace HostResponse;

const QByteArray invalidParameter = "INVALID PARAMETER";
const QByteArray notConnected = "CHANNEL NOT CONNECTED";

constexpr int maxDigipeaters = 8;

// "CALL", "CALL via DIGI1 DIGI2" or "CALL DIGI1,DIGI2": the destination first, then the path.
std::optional<QByteArrayList> parsePath(const QByteArray &argument) {
    // Commas become spaces and simplified() collapses runs, so "QQ1AB via QQ2CD,QQ3EF" and "QQ1AB
    // QQ2CD QQ3EF" both give QQ1AB, QQ2CD, QQ3EF. VIA or V is skipped wherever it stands.
    QByteArray spaced = argument;
    spaced.replace(',', ' ');
    QByteArrayList calls;
    for (const QByteArray &word : spaced.simplified().split(' ')) {
        const QByteArray upper = word.toUpper();
        if (upper == "VIA" || upper == "V")
            continue;
        if (!Callsign::isValid(word))
            return std::nullopt;
        calls << Callsign::normalized(word);
    }
    // At most nine calls: the destination plus maxDigipeaters.
    if (calls.isEmpty() || calls.size() > 1 + maxDigipeaters)
        return std::nullopt;
    return calls;
}

} // namespace

// HostCommand::parse gets JHOST and @B in addition to the parameters' long names.
CommandInterpreter::CommandInterpreter(ChannelSet &channels, TncParameters &parameters,
                                       LinkLayer &links)
    : channels_(channels), parameters_(parameters), links_(links),
      longNames_(parameters.longNames() << "JHOST"
                                        << "@B") {}

// The key goes through the same parse and normalization that execute uses, so a lookup matches
// whatever normalized() treats as the same command.
void CommandInterpreter::reject(const QByteArray &command, const QByteArray &errorText) {
    rejected_[HostCommand::parse(command, longNames_).normalized()] = errorText;
}

CommandInterpreter::Result CommandInterpreter::execute(int channel, const QByteArray &text) {
    const HostCommand command = HostCommand::parse(text, longNames_);
    // A rejection wins over every command, JHOST included.
    if (const auto found = rejected_.find(command.normalized()); found != rejected_.end())
        return {HostResponse::text(channel, Error, found->second)};
    const QByteArray &name = command.name;
    if (name == "JHOST") {
        // "JHOST 0" answers ok and asks the caller to leave host mode; "JHOST 1" only answers ok.
        if (command.argument == "0")
            return {ok(channel), true};
        if (command.argument == "1")
            return {ok(channel)};
        return {HostResponse::text(channel, Error, invalidParameter)};
    }
    if (name == "G")
        return {poll(channel)};
    if (name == "L")
        return {status(channel)};
    if (name == "@B") {
        // 8192 minus all pending items on all channels, never below 0: 3 pending items give 8189.
        const int free = std::max(0, freeBuffers - channels_.pendingTotal());
        return {HostResponse::text(channel, Message, QByteArray::number(free))};
    }
    if (name == "C")
        return {connect(channel, command.argument)};
    if (name == "D")
        return {disconnect(channel)};
    if (name == "I")
        return {ownCall(channel, command.argument)};
    if (name == "Y")
        return {channelCount(channel, command.argument)};
    // Parameters are looked up only after the built-in names, so a parameter with one of those
    // names is never reached.
    if (parameters_.has(name))
        return {parameter(channel, command)};
    return {HostResponse::text(channel, Error, "INVALID COMMAND: " + text)};
}

QByteArray CommandInterpreter::poll(int channel) {
    // An empty channel answers a plain ok. Monitor and connected information go out as data
    // frames, and everything else as text frames.
    const auto next = channels_.at(channel).takeNext();
    if (!next)
        return ok(channel);
    if (next->code == MonitorInfo || next->code == ConnectedInfo)
        return data(channel, next->code, next->bytes);
    return HostResponse::text(channel, next->code, next->bytes);
}

QByteArray CommandInterpreter::status(int channel) const {
    const Channel &pending = channels_.at(channel);
    // Channel 0 reports two numbers, link-status items and monitor headers, counting headers with
    // and without information together.
    if (channel == 0) {
        const int monitored =
            pending.pendingCount(MonitorHeader) + pending.pendingCount(MonitorHeaderWithInfo);
        return HostResponse::text(channel, Message,
                                  QByteArray::number(pending.pendingCount(LinkStatus)) + ' ' +
                                      QByteArray::number(monitored));
    }
    // Up to MAXFRAME (O) frames are on the air waiting for their acknowledgement; the rest wait
    // to be sent.
    const int waiting = links_.framesWaiting(channel);
    // With 7 frames waiting and O at 4, 4 count as unacknowledged and 3 as unsent; with 2 waiting,
    // the counts are 2 and 0. The six numbers are link status, received information, unsent,
    // unacknowledged, tries and the phase's number.
    const int unacknowledged = std::min(waiting, parameters_.number("O"));
    const QList<int> numbers{pending.pendingCount(LinkStatus),
                             pending.pendingCount(ConnectedInfo),
                             waiting - unacknowledged,
                             unacknowledged,
                             links_.tries(channel),
                             int(links_.phase(channel))};
    QByteArrayList words;
    for (int number : numbers)
        words << QByteArray::number(number);
    return HostResponse::text(channel, Message, words.join(' '));
}

QByteArray CommandInterpreter::connect(int channel, const QByteArray &argument) {
    // On channel 0, C reads or sets the unproto path; by default it reads "CQ".
    if (channel == 0) {
        if (argument.isEmpty())
            return HostResponse::text(channel, Message, channels_.unprotoPath().join(" via "));
        const auto path = parsePath(argument);
        if (!path)
            return HostResponse::text(channel, Error, "INVALID CALLSIGN");
        channels_.setUnprotoPath(*path);
        return ok(channel);
    }
    // On a QSO channel, C without an argument names the remote call, or says the channel is not
    // connected.
    const bool linked = links_.phase(channel) != LinkLayer::Phase::Disconnected;
    if (argument.isEmpty())
        return HostResponse::text(channel, Message,
                                  linked ? links_.remoteCall(channel) : notConnected);
    if (linked)
        return HostResponse::text(channel, Error, "CHANNEL ALREADY CONNECTED");
    const auto path = parsePath(argument);
    if (!path)
        return HostResponse::text(channel, Error, "INVALID CALLSIGN");
    // The link text (CONNECTED, BUSY, LINK FAILURE) waits for a later G poll.
    links_.connect(channel, path->front(), path->mid(1));
    return ok(channel);
}

QByteArray CommandInterpreter::disconnect(int channel) {
    // Channel 0 never has a link, so D there always fails.
    if (channel == 0 || links_.phase(channel) == LinkLayer::Phase::Disconnected)
        return HostResponse::text(channel, Error, notConnected);
    links_.disconnect(channel);
    return ok(channel);
}

QByteArray CommandInterpreter::ownCall(int channel, const QByteArray &argument) {
    if (argument.isEmpty())
        return HostResponse::text(channel, Message, channels_.ownCall(channel));
    if (!Callsign::isValid(argument))
        return HostResponse::text(channel, Error, "INVALID CALLSIGN");
    channels_.setOwnCall(channel, argument);
    return ok(channel);
}

QByteArray CommandInterpreter::channelCount(int channel, const QByteArray &argument) {
    // Answers, for example, "10 (2)": the channel count and the links in use.
    if (argument.isEmpty())
        return HostResponse::text(channel, Message,
                                  QByteArray::number(channels_.count()) + " (" +
                                      QByteArray::number(links_.linksInUse()) + ')');
    bool isNumber = false;
    const int count = argument.toInt(&isNumber);
    // Accepts 0 to 10 without looking at which links are in use.
    if (!isNumber || count < 0 || count > ChannelSet::maxChannels)
        return HostResponse::text(channel, Error, invalidParameter);
    channels_.setCount(count);
    return ok(channel);
}

// An empty argument reads the value; a value that set() refuses gives INVALID PARAMETER.
QByteArray CommandInterpreter::parameter(int channel, const HostCommand &command) {
    if (command.argument.isEmpty())
        return HostResponse::text(channel, Message, parameters_.value(command.name));
    if (!parameters_.set(command.name, command.argument))
        return HostResponse::text(channel, Error, invalidParameter);
    return ok(channel);
}

} // namespace krx::tncsim
