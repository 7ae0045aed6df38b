/*
 * Broadcasts a fixed table of five routes as NODES frames, under an alias made from the station's
 * own call, as many times as Period reports for each span of time that passes.
 */
#include "tncsim/NodesBroadcaster.h"

#include "tncsim/Callsign.h"

#include <algorithm>

namespace krx::tncsim {

namespace {

// Routes with SSIDs 0 and 15 among the destinations and the neighbours.
const QList<NodesRoute> routes{
    {"QQ3NOD", "NOD3", "QQ3NOD", 192},      {"QQ6NOD-15", "TAMPR", "QQ3NOD", 152},
    {"QQ2BBS-1", "BBS2", "QQ6NOD-15", 120}, {"QQ5DX", "DXC5", "QQ3NOD", 140},
    {"QQ8NOD-7", "ESPOO", "QQ8NOD-7", 90},
};

} // namespace

// The second Period value is the interval capped at longestFirstDelayMs: 10000 for the 60000
// default, and 5000 for an interval of 5000.
NodesBroadcaster::NodesBroadcaster(const QByteArray &call, qint64 intervalMilliseconds)
    : Station(call), broadcast_(aliasOf(Callsign::normalized(call)), routes),
      period_(intervalMilliseconds, std::min(intervalMilliseconds, longestFirstDelayMs)) {}

// The letters after the call's area digit, then the digit.
QByteArray NodesBroadcaster::aliasOf(const QByteArray &call) {
    const QByteArray base = call.left(call.indexOf('-') < 0 ? call.size() : call.indexOf('-'));
    qsizetype digit = base.size() - 1;
    // Scanning back finds the last digit: "QQ4NOD-3" gives the base "QQ4NOD" and the alias "NOD" +
    // "4" = "NOD4"; right keeps the last six characters of a longer result.
    while (digit >= 0 && (base[digit] < '0' || base[digit] > '9'))
        --digit;
    if (digit < 0)
        return base.left(NodesBroadcast::aliasSize);
    return (base.mid(digit + 1) + base[digit]).right(NodesBroadcast::aliasSize);
}

bool NodesBroadcaster::broadcastNow() {
    if (!isAttached())
        return false;
    bool shown = true;
    // Every frame is transmitted even after one goes unshown; the result is true only if all of
    // them were shown.
    for (const MonitorFrame &frame : broadcast_.frames(call()))
        shown = network().transmit(frame) && shown;
    return shown;
}

void NodesBroadcaster::timePassed(qint64 milliseconds) {
    for (int broadcasts = period_.elapse(milliseconds); broadcasts > 0; --broadcasts)
        broadcastNow();
}

} // namespace krx::tncsim
