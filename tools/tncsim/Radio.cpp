/*
 * Holds the simulated stations and routes their traffic. A connect between two stations becomes a
 * StationLink, whose two End connections hand data straight to the other station's received.
 * Connects, unproto and frames meant for the TNC go to the RadioPort. A closed link stays in
 * links_ until collectClosedLinks, so its Ends stay valid while callbacks set off by its own close
 * are still running.
 */
#include "tncsim/Radio.h"

#include "foundation/Clock.h"
#include "tncsim/Callsign.h"

#include <algorithm>

namespace krx::tncsim {

// A link between two stations; both ends hear of its end.
class Radio::StationLink {
public:
    StationLink(Station &caller, Station &called) : caller_(*this, caller), called_(*this, called) {
        caller_.other = &called_;
        called_.other = &caller_;
    }

    // The caller hears of the link first, so it knows the link before the other end talks.
    void open() {
        // open_ is checked after the caller's callback because the caller may disconnect at once.
        // In that case the called side never hears of the link, and calledConnected_ stays false,
        // so close does not tell it of the end.
        caller_.station.connected(caller_);
        if (!open_)
            return;
        calledConnected_ = true;
        called_.station.connected(called_);
    }
    bool isOpen() const { return open_; }

private:
    struct End final : Connection {
        End(StationLink &link, Station &station) : link(link), station(station) {}
        QByteArray localCall() const override { return station.call(); }
        QByteArray remoteCall() const override { return other->station.call(); }
        bool isOpen() const override { return link.open_; }
        void send(const QByteArray &data) override {
            if (link.open_ && !data.isEmpty())
                other->station.received(*other, data);
        }
        void disconnect() override { link.close(); }

        StationLink &link;
        Station &station;
        End *other = nullptr;
    };

    void close() {
        if (!open_)
            return;
        // open_ is cleared before the callbacks, so a disconnect from inside them returns at once
        // instead of announcing the end twice.
        open_ = false;
        caller_.station.disconnected(caller_);
        if (calledConnected_)
            called_.station.disconnected(called_);
    }

    End caller_;
    End called_;
    bool open_ = true;
    bool calledConnected_ = false;
};

Radio::Radio(const Clock &clock) : clock_(clock) {}

Radio::~Radio() = default;

bool Radio::addStation(std::unique_ptr<Station> station) {
    // Calls are compared with Callsign::same, so a duplicate is judged by that rule, not byte for
    // byte.
    if (!station || this->station(station->call()))
        return false;
    station->attach(*this);
    stations_.push_back(std::move(station));
    return true;
}

Station *Radio::station(const QByteArray &call) const {
    for (const auto &station : stations_)
        if (Callsign::same(station->call(), call))
            return station.get();
    return nullptr;
}

Station *Radio::reachable(const QByteArray &call) const {
    if (Station *here = station(call))
        return here;
    return farStations_ ? farStations_(call) : nullptr;
}

// The loops walk this copy of raw pointers, so a station added to stations_ during a callback does
// not disturb the loop; the new station is not called in that round.
std::vector<Station *> Radio::stationList() const {
    std::vector<Station *> list;
    for (const auto &station : stations_)
        list.push_back(station.get());
    return list;
}

void Radio::broadcastUnproto(const QByteArray &fromCall, const QByteArray &toCall,
                             const QByteArray &data) {
    for (Station *station : stationList())
        station->heardUnproto(fromCall, toCall, data);
}

void Radio::passTime(qint64 milliseconds) {
    for (Station *station : stationList())
        station->timePassed(milliseconds);
}

void Radio::collectClosedLinks() {
    std::erase_if(links_, [](const auto &link) { return !link->isOpen(); });
}

void Radio::connect(Station &from, const QByteArray &toCall) {
    // A call the TNC answers to goes to the port first, even when a station here has the same
    // call.
    if (port_ && port_->answersTo(toCall)) {
        port_->incomingConnect(from, Callsign::normalized(toCall));
        return;
    }
    Station *target = station(toCall);
    // A missing target, or a station calling itself, counts as NoAnswer.
    const ConnectAnswer answer =
        target && target != &from ? target->answerConnect(from.call()) : ConnectAnswer::NoAnswer;
    if (answer != ConnectAnswer::Accept) {
        from.connectFailed(Callsign::normalized(toCall), answer);
        return;
    }
    links_.push_back(std::make_unique<StationLink>(from, *target));
    links_.back()->open();
}

void Radio::sendUnproto(Station &from, const QByteArray &toCall, const QByteArray &data) {
    if (port_)
        port_->heardUnproto(from.call(), Callsign::normalized(toCall), data);
}

bool Radio::transmit(const MonitorFrame &frame) {
    return port_ && port_->heardFrame(frame);
}

QByteArray Radio::tncCall() const {
    return port_ ? port_->call() : QByteArray();
}

QDateTime Radio::now() const {
    return clock_.now();
}

} // namespace krx::tncsim
