/*
 * A simulated DX cluster. Each connection has a LineBuffer in users_ that splits its bytes into
 * lines for command, and being in users_ is what marks a live user. timePassed uses Period to
 * decide when spots are due. Spots come in turn from a fixed list, go to every user, and are kept
 * newest first, at most spotsListed of them, for SH/DX. Times come from the network's clock, in
 * UTC.
 */
#include "tncsim/DxClusterStation.h"

#include <QLocale>
#include <vector>

namespace krx::tncsim {

namespace {

// spotNow cycles through these in order, starting again at the first.
const QList<DxSpot> sampleSpots{
    {"QQ6AB", 14025.0, "QQ0XYZ", "CQ DX"},
    {"QQ2KL", 7012.5, "QQ0ABC", "up 2"},
    {"QQ8RT", 21074.0, "QQ0DEF", "FT8 -12 dB"},
    {"QQ4MN", 3520.0, "QQ0GHI", "strong signal"},
    {"QQ9PQ", 28495.0, "QQ0JKL/P", "island activation"},
    {"QQ3UV", 50110.0, "QQ0MNO", "Es opening"},
};

// "  sh/dx  " gives "SH/DX"; a blank line gives an empty word, which gets only the prompt.
QByteArray word(const QByteArray &line) {
    return line.simplified().split(' ').front().toUpper();
}

} // namespace

DxClusterStation::DxClusterStation(const QByteArray &call, qint64 intervalMilliseconds)
    : Station(call), period_(intervalMilliseconds, intervalMilliseconds) {}

// Columns as a DX Spider cluster lays them out.
QByteArray DxClusterStation::spotLine(const DxSpot &spot, const QTime &utc) {
    // Spotter with colon, left-justified to 7 and cut; frequency with one decimal, right-justified
    // to 11 and not cut; DX call to 12; comment to 25; then hhmm. The C locale keeps the digits
    // fixed.
    return "DX de " + (spot.spotter + ':').leftJustified(7, ' ', true) +
           QByteArray::number(spot.frequencyKhz, 'f', 1).rightJustified(11, ' ') + "  " +
           spot.dxCall.leftJustified(12, ' ', true) + ' ' +
           spot.comment.leftJustified(25, ' ', true) + ' ' +
           QLocale::c().toString(utc, QStringLiteral("hhmm")).toLatin1() + 'Z';
}

// The C locale keeps the month name in the same form whatever the system locale is.
QByteArray DxClusterStation::prompt(const Connection &connection) const {
    const QDateTime utc = network().now().toUTC();
    return connection.remoteCall() + " de " + call() + ' ' +
           QLocale::c().toString(utc, QStringLiteral("dd-MMM-yyyy hhmm")).toLatin1() +
           "Z dxspider >\r";
}

void DxClusterStation::connected(Connection &connection) {
    users_[&connection] = LineBuffer{};
    connection.send("Hello " + connection.remoteCall() + ", this is " + call() +
                    ", a simulated DX cluster\r" + prompt(connection));
}

void DxClusterStation::received(Connection &connection, const QByteArray &data) {
    const auto user = users_.find(&connection);
    if (user == users_.end())
        return;
    // Stops after a command that ended the link, because that user's entry and its LineBuffer are
    // gone.
    for (const QByteArray &line : user->second.add(data)) {
        command(connection, line);
        if (!users_.contains(&connection))
            return; // the command ended the link
    }
}

void DxClusterStation::command(Connection &connection, const QByteArray &line) {
    const QByteArray verb = word(line);
    // Leaving sends 73 and no prompt.
    if (verb == "B" || verb == "BYE" || verb == "Q" || verb == "QUIT") {
        connection.send("73 de " + call() + '\r');
        connection.disconnect();
        return;
    }
    if (verb == "SH/DX" || verb == "SHOW/DX") {
        QByteArray listing;
        for (const QByteArray &spot : latest_)
            listing += spot + '\r';
        connection.send(listing.isEmpty() ? QByteArray("No spots yet\r") : listing);
    }
    connection.send(prompt(connection));
}

void DxClusterStation::disconnected(Connection &connection) {
    users_.erase(&connection);
}

QByteArray DxClusterStation::spotNow() {
    if (!isAttached())
        return {};
    // Without a network there is no clock, so nothing is sent and the rotation does not move.
    const QByteArray line = spotLine(sampleSpots.at(nextSpot_), network().now().toUTC().time());
    nextSpot_ = (nextSpot_ + 1) % int(sampleSpots.size());
    latest_.prepend(line);
    if (latest_.size() > spotsListed)
        latest_.removeLast();
    // A user may leave while hearing the spot.
    std::vector<Connection *> users;
    // The users are copied first, because a send may disconnect a user and erase it from users_
    // mid-loop; the contains check skips those gone.
    for (const auto &[connection, lines] : users_)
        users.push_back(connection);
    for (Connection *connection : users)
        if (users_.contains(connection))
            connection->send(line + spotMark + '\r');
    return line;
}

void DxClusterStation::timePassed(qint64 milliseconds) {
    // elapse returns how many intervals fell due, so one long step sends several spots.
    for (int spots = period_.elapse(milliseconds); spots > 0; --spots)
        spotNow();
}

} // namespace krx::tncsim
