/*
 * Simulates the links of the TNC's channels on a millisecond clock that passTime advances. Each
 * channel has a Link record in links_ that moves from Disconnected through Setup to Connected and
 * back. Host data waits in outgoing until its due time and then reaches the station; station data
 * goes straight to the host channel or, with frame pauses set, waits in incoming first. Every step
 * is also reported to the monitor as the frames both ends would send, with sequence numbers kept
 * modulo 8, and link events are queued as code 3 texts. Stations hold ChannelConnection objects
 * that only collectClosed frees.
 */
#include "tncsim/LinkLayer.h"

#include "tncsim/Callsign.h"
#include "tncsim/ChannelSet.h"
#include "tncsim/HostResponse.h"
#include "tncsim/Monitor.h"
#include "tncsim/Radio.h"
#include "tncsim/TimeStamp.h"

#include <algorithm>

namespace krx::tncsim {

namespace {

// Sequence numbers run modulo 8, so 9 prints as "1".
QByteArray sequence(int number) {
    return QByteArray::number(number % 8);
}

// The other end's frames name the digipeaters in the opposite order.
QByteArrayList reversed(QByteArrayList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// The station's end of a channel's link.
class LinkLayer::ChannelConnection final : public Connection {
public:
    // Hands send and disconnect back to the layer by channel number; both do nothing once close
    // has run.
    ChannelConnection(LinkLayer &layer, int channel, QByteArray stationCall, QByteArray tncCall)
        : layer_(layer), channel_(channel), stationCall_(std::move(stationCall)),
          tncCall_(std::move(tncCall)) {}

    QByteArray localCall() const override { return stationCall_; }
    QByteArray remoteCall() const override { return tncCall_; }
    bool isOpen() const override { return open_; }
    void send(const QByteArray &data) override {
        if (open_ && !data.isEmpty())
            layer_.stationSends(channel_, data);
    }
    void disconnect() override {
        if (open_)
            layer_.stationDisconnects(channel_);
    }
    void close() { open_ = false; }

private:
    LinkLayer &layer_;
    int channel_;
    QByteArray stationCall_;
    QByteArray tncCall_;
    bool open_ = true;
};

// links_ is indexed directly by channel number, hence one entry more than maxChannels.
LinkLayer::LinkLayer(ChannelSet &channels, Radio &radio, Monitor &monitor, const TimeStamp &stamp)
    : channels_(channels), radio_(radio), monitor_(monitor), stamp_(stamp),
      links_(ChannelSet::maxChannels + 1) {}

LinkLayer::~LinkLayer() = default;

// Resetting the record drops anything left from an earlier link. With no connect delay the station
// answers before connect returns; otherwise passTime answers once answerDue is reached.
void LinkLayer::connect(int channel, const QByteArray &call, const QByteArrayList &via) {
    Link &link = links_.at(channel);
    link = Link{};
    link.phase = Phase::Setup;
    link.localCall = channels_.ownCall(channel);
    link.remoteCall = Callsign::normalized(call);
    for (const QByteArray &digipeater : via)
        link.via << Callsign::normalized(digipeater);
    link.answerDue = now_ + connectDelay_;
    reportOurs(channel, "SABM+");
    if (connectDelay_ <= 0)
        answerConnect(channel);
}

// A call that no station on the radio answers to ends like an unanswered one, with LINK FAILURE.
void LinkLayer::answerConnect(int channel) {
    Link &link = links_.at(channel);
    Station *station = radio_.reachable(link.remoteCall);
    const ConnectAnswer answer =
        station ? station->answerConnect(link.localCall) : ConnectAnswer::NoAnswer;
    switch (answer) {
    case ConnectAnswer::Accept:
        reportTheirs(channel, "UA-");
        linkUp(channel, *station);
        break;
    case ConnectAnswer::Busy:
        reportTheirs(channel, "DM-");
        linkDown(channel, "BUSY fm");
        break;
    case ConnectAnswer::NoAnswer:
        linkDown(channel, "LINK FAILURE with");
        break;
    }
}

// Counting down leaves free at the lowest disconnected channel: with channels 2 and 4 free it ends
// at 2. With none free, the refusal is reported to the monitor directly, since no link record
// holds it.
void LinkLayer::incoming(Station &from, const QByteArray &toCall) {
    int free = 0;
    for (int channel = channels_.count(); channel >= 1; --channel)
        if (links_.at(channel).phase == Phase::Disconnected)
            free = channel;
    if (free == 0) {
        monitor_.report({from.call(), toCall, {}, "SABM+", {}, {}});
        monitor_.report({toCall, from.call(), {}, "DM-", {}, {}});
        from.connectFailed(toCall, ConnectAnswer::Busy);
        return;
    }
    Link &link = links_.at(free);
    link = Link{};
    link.localCall = toCall;
    link.remoteCall = from.call();
    reportTheirs(free, "SABM+");
    reportOurs(free, "UA-");
    linkUp(free, from);
}

// The CONNECTED text is queued before the station hears of the link, so whatever it sends on
// connecting follows that text on the host channel. Host frames queued during setup go out as soon
// as they are due.
void LinkLayer::linkUp(int channel, Station &station) {
    Link &link = links_.at(channel);
    link.phase = Phase::Connected;
    link.station = &station;
    queueLinkText(channel, "CONNECTED to", true);
    connections_.push_back(
        std::make_unique<ChannelConnection>(*this, channel, link.remoteCall, link.localCall));
    link.connection = connections_.back().get();
    station.connected(*link.connection);
    deliverDue(channel, false);
}

// The text is queued and the station and connection are saved before the record is reset, because
// both need the old record. Closing first means the station's disconnected callback sees a
// connection that no longer sends. The object itself stays in connections_ until collectClosed.
void LinkLayer::linkDown(int channel, const QByteArray &event) {
    Link &link = links_.at(channel);
    queueLinkText(channel, event);
    Station *station = link.station;
    ChannelConnection *connection = link.connection;
    link = Link{};
    if (connection) {
        connection->close();
        station->disconnected(*connection);
    }
}

// Delivering the pending frames can make the station hang up in its received callback, which takes
// the link down already. A link still in setup ends without DISC and UA frames.
void LinkLayer::disconnect(int channel) {
    if (links_.at(channel).phase == Phase::Connected) {
        // Frames already handed to the TNC go out before the link is taken down.
        deliverDue(channel, true);
        if (links_.at(channel).phase != Phase::Connected)
            return;
        reportOurs(channel, "DISC+");
        reportTheirs(channel, "UA-");
    }
    linkDown(channel, "DISCONNECTED fm");
}

// While station frames are still on their way, the hang-up waits; deliverStationFrames calls this
// again once the queue is empty.
void LinkLayer::stationDisconnects(int channel) {
    Link &link = links_.at(channel);
    if (!link.incoming.empty()) {
        link.hangingUp = true;
        return;
    }
    reportTheirs(channel, "DISC+");
    reportOurs(channel, "UA-");
    linkDown(channel, "DISCONNECTED fm");
}

// Resetting the record in linkDown discards the undelivered frames.
void LinkLayer::loseLink(int channel) {
    reportOurs(channel, "RR" + sequence(links_.at(channel).receiveSequence) + "+");
    linkDown(channel, "LINK FAILURE with");
}

// Each call is one frame, due linkDelay_ after now; with no delay it reaches the station at once.
void LinkLayer::send(int channel, const QByteArray &data) {
    links_.at(channel).outgoing.push_back({data, now_ + linkDelay_});
    deliverDue(channel, false);
}

// With all set, due times are ignored. The loop rechecks the phase because the station's received
// callback may end the link. Example: with sendSequence 7 the frame shows N(S) 7, then
// sendSequence becomes 0 and the station answers RR0.
void LinkLayer::deliverDue(int channel, bool all) {
    Link &link = links_.at(channel);
    while (link.phase == Phase::Connected && !link.outgoing.empty() &&
           (all || link.outgoing.front().due <= now_)) {
        const QByteArray data = link.outgoing.front().data;
        link.outgoing.pop_front();
        reportOurs(channel,
                   "I" + sequence(link.receiveSequence) + sequence(link.sendSequence) + "^", data);
        link.sendSequence = (link.sendSequence + 1) % 8;
        reportTheirs(channel, "RR" + sequence(link.sendSequence) + "v");
        link.station->received(*link.connection, data);
    }
}

// Without pauses the data is cut only by size: 600 bytes give frames of 256, 256 and 88.
void LinkLayer::stationSends(int channel, const QByteArray &data) {
    if (!framePauses_.isEmpty()) {
        queueStationFrames(channel, data);
        return;
    }
    for (qsizetype at = 0; at < data.size(); at += HostResponse::maxData)
        receiveStationFrame(channel, data.mid(at, HostResponse::maxData));
}

// Each frame is due one pause after the last queued frame, or after now when none is queued, and
// pausesTaken keeps cycling the list across calls. Example: with pauses 100 and 300, an empty
// queue at time 0 and "A\rB\r", "A\r" is due at 100 and "B\r" at 400.
void LinkLayer::queueStationFrames(int channel, const QByteArray &data) {
    Link &link = links_.at(channel);
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype lineEnd = data.indexOf('\r', at);
        const qsizetype end = lineEnd < 0 ? data.size() : lineEnd + 1;
        const qsizetype length = std::min<qsizetype>(end - at, HostResponse::maxData);
        const qint64 after = link.incoming.empty() ? now_ : link.incoming.back().due;
        const qint64 pause = framePauses_.at(link.pausesTaken++ % framePauses_.size());
        link.incoming.push_back({data.mid(at, length), after + pause});
        at += length;
    }
}

void LinkLayer::deliverStationFrames(int channel) {
    Link &link = links_.at(channel);
    while (link.phase == Phase::Connected && !link.incoming.empty() &&
           link.incoming.front().due <= now_) {
        const QByteArray frame = link.incoming.front().data;
        link.incoming.pop_front();
        receiveStationFrame(channel, frame);
    }
    if (link.phase == Phase::Connected && link.hangingUp && link.incoming.empty())
        stationDisconnects(channel);
}

void LinkLayer::receiveStationFrame(int channel, const QByteArray &frame) {
    Link &link = links_.at(channel);
    reportTheirs(channel, "I" + sequence(link.sendSequence) + sequence(link.receiveSequence) + "^",
                 frame);
    link.receiveSequence = (link.receiveSequence + 1) % 8;
    channels_.at(channel).queue(HostResponse::ConnectedInfo, frame);
    reportOurs(channel, "RR" + sequence(link.receiveSequence) + "v");
}

// link is a reference, so its phase is read again after answerConnect. The else keeps a link that
// just came up from a second deliverDue, while its station frames are still delivered.
void LinkLayer::passTime(qint64 milliseconds) {
    now_ += milliseconds;
    for (int channel = 1; channel < int(links_.size()); ++channel) {
        const Link &link = links_.at(channel);
        if (link.phase == Phase::Setup && link.answerDue <= now_)
            answerConnect(channel);
        else if (link.phase == Phase::Connected)
            deliverDue(channel, false);
        if (link.phase == Phase::Connected)
            deliverStationFrames(channel);
    }
}

// Ended connections are kept until this call, so a station's callback never holds a freed object.
void LinkLayer::collectClosed() {
    std::erase_if(connections_, [](const auto &connection) { return !connection->isOpen(); });
}

LinkLayer::Phase LinkLayer::phase(int channel) const {
    return links_.at(channel).phase;
}

QByteArray LinkLayer::remoteCall(int channel) const {
    return links_.at(channel).remoteCall;
}

int LinkLayer::framesWaiting(int channel) const {
    return int(links_.at(channel).outgoing.size());
}

// 1 while the link is in setup, otherwise 0.
int LinkLayer::tries(int channel) const {
    return links_.at(channel).phase == Phase::Setup ? 1 : 0;
}

// Counts every record, index 0 included, that is not disconnected.
int LinkLayer::linksInUse() const {
    return int(std::count_if(links_.begin(), links_.end(),
                             [](const Link &link) { return link.phase != Phase::Disconnected; }));
}

// Only channels 1 to count are checked, the same range incoming searches.
bool LinkLayer::hasFreeChannel() const {
    for (int channel = 1; channel <= channels_.count(); ++channel)
        if (links_.at(channel).phase == Phase::Disconnected)
            return true;
    return false;
}

bool LinkLayer::anyLinkUp() const {
    return std::any_of(links_.begin(), links_.end(),
                       [](const Link &link) { return link.phase == Phase::Connected; });
}

// Builds for example "(2) DISCONNECTED fm" followed by the remote call, the via list only when
// withVia is set, and the stamp suffix.
void LinkLayer::queueLinkText(int channel, const QByteArray &event, bool withVia) {
    const Link &link = links_.at(channel);
    QByteArray text = '(' + QByteArray::number(channel) + ") " + event + ' ' + link.remoteCall;
    if (withVia && !link.via.isEmpty())
        text += " via " + link.via.join(' ');
    channels_.at(channel).queue(HostResponse::LinkStatus, text + stamp_.suffix());
}

// Frames go from the TNC's call to the remote one along the via list; information frames get PID
// F0.
void LinkLayer::reportOurs(int channel, const QByteArray &control, const QByteArray &info) {
    const Link &link = links_.at(channel);
    MonitorFrame frame{link.localCall, link.remoteCall, link.via, control, {}, info};
    if (frame.frameClass() == 'I')
        frame.pid = "F0";
    monitor_.report(frame);
}

// The mirror of reportOurs: the calls are swapped and the path is reversed.
void LinkLayer::reportTheirs(int channel, const QByteArray &control, const QByteArray &info) {
    const Link &link = links_.at(channel);
    MonitorFrame frame{link.remoteCall, link.localCall, reversed(link.via), control, {}, info};
    if (frame.frameClass() == 'I')
        frame.pid = "F0";
    monitor_.report(frame);
}

} // namespace krx::tncsim
