/*
 * Encodes a NET/ROM routing table as NODES broadcast contents and spreads it over UI frames with
 * pid CF, with at most maxEntriesPerFrame routes in each frame.
 */
#include "tncsim/NodesBroadcast.h"

#include "tncsim/Callsign.h"

namespace krx::tncsim {

namespace {

constexpr int callCharacters = 6;

QByteArray aliasField(const QByteArray &alias) {
    // Cuts or pads the alias to exactly six bytes: "NOD3" becomes "NOD3" followed by two blanks.
    return alias.left(NodesBroadcast::aliasSize).leftJustified(NodesBroadcast::aliasSize, ' ');
}

} // namespace

QByteArray NodesBroadcast::address(const QByteArray &call) {
    const QByteArray normalized = Callsign::normalized(call);
    const qsizetype dash = normalized.indexOf('-');
    const QByteArray base = (dash < 0 ? normalized : normalized.left(dash))
                                .left(callCharacters)
                                .leftJustified(callCharacters, ' ');
    // The SSID is masked to four bits. A call ending in -15 gives a last byte of 0x60 | 30 = 0x7E,
    // and a call without a dash gives 0x60.
    const int ssid = dash < 0 ? 0 : normalized.mid(dash + 1).toInt() & 15;
    QByteArray bytes;
    for (char character : base)
        bytes += char(quint8(character) << 1);
    bytes += char(0x60 | ssid << 1);
    return bytes;
}

QByteArray NodesBroadcast::contents(const QByteArray &alias, const QList<NodesRoute> &routes) {
    QByteArray bytes = signatureByte + aliasField(alias);
    for (const NodesRoute &route : routes)
        bytes += address(route.call) + aliasField(route.alias) + address(route.neighbour) +
                 char(quint8(route.quality));
    return bytes;
}

QList<MonitorFrame> NodesBroadcast::frames(const QByteArray &from, bool versionTwoCommand) const {
    const QByteArray sender = Callsign::normalized(from);
    const QByteArray control = versionTwoCommand ? "UI^" : "UI";
    QList<MonitorFrame> frames;
    qsizetype at = 0;
    // A do-while, so an empty table still yields one frame holding the signature and alias. With
    // 12 routes, the two frames hold 11 routes and 1 route.
    do {
        const QByteArray bytes = contents(alias_, routes_.mid(at, maxEntriesPerFrame));
        frames << MonitorFrame{sender, "NODES", {}, control, "CF", bytes};
        at += maxEntriesPerFrame;
    } while (at < routes_.size());
    return frames;
}

} // namespace krx::tncsim
