/*
 * Relays traffic between node users and the stations they connect on to. users_ keeps each user's
 * line buffer and onward link, and userOfOnward_ maps each onward link back to its user; that is
 * how received and disconnected tell the two kinds of connection apart. connectingUser_ is set
 * only while network().connect runs, so connected and connectFailed, when they are called during
 * it, know which user asked.
 */
#include "tncsim/NodeStation.h"

#include "tncsim/Callsign.h"

namespace krx::tncsim {

void NodeStation::connected(Connection &connection) {
    // A connection that arrives while no C command is running is a new user.
    if (!connectingUser_) {
        users_[&connection] = User{};
        return;
    }
    // The onward link of a C command: the user hears of it before the far station talks.
    users_[connectingUser_].onward = &connection;
    userOfOnward_[&connection] = connectingUser_;
    connectingUser_->send("*** CONNECTED to " + connection.remoteCall() + '\r');
}

void NodeStation::received(Connection &connection, const QByteArray &data) {
    if (const auto onward = userOfOnward_.find(&connection); onward != userOfOnward_.end()) {
        onward->second->send(data);
        return;
    }
    receivedFromUser(connection, data);
}

void NodeStation::receivedFromUser(Connection &user, const QByteArray &data) {
    if (!users_.contains(&user))
        return;
    if (Connection *onward = users_[&user].onward) {
        onward->send(data);
        return;
    }
    // The entry is looked up again for each line because a command may erase it (B) or give it an
    // onward link (C); after a C, the remaining lines of this batch go to the far station.
    for (const QByteArray &line : users_[&user].lines.add(data)) {
        // A command may end the user's link or connect it onward.
        const auto found = users_.find(&user);
        if (found == users_.end())
            return;
        if (found->second.onward)
            found->second.onward->send(line);
        else
            command(user, line);
    }
    // Once the user is connected onward, the partial text left in the buffer follows the forwarded
    // lines, so none of it stays behind.
    const auto found = users_.find(&user);
    if (found != users_.end() && found->second.onward)
        found->second.onward->send(found->second.lines.takeRest());
}

void NodeStation::command(Connection &user, const QByteArray &line) {
    const QByteArrayList words = line.simplified().split(' ');
    const QByteArray verb = words.front().toUpper();
    if (verb.isEmpty())
        return;
    if (verb == "C" || verb == "CONNECT") {
        if (words.size() != 2 || !Callsign::isValid(words[1])) {
            user.send("*** Invalid call\r");
            return;
        }
        connectingUser_ = &user;
        network().connect(*this, words[1]);
        connectingUser_ = nullptr;
        return;
    }
    if (verb == "B" || verb == "BYE" || verb == "Q" || verb == "QUIT") {
        user.disconnect();
        return;
    }
    user.send("*** Unknown command: " + verb + '\r');
}

void NodeStation::connectFailed(const QByteArray &toCall, ConnectAnswer answer) {
    if (!connectingUser_)
        return;
    // Busy is always reported as BUSY; any other failed answer uses the word chosen at
    // construction.
    const QByteArray report = answer == ConnectAnswer::Busy          ? "*** BUSY from "
                              : failureWord_ == FailureWord::Timeout ? "*** TIMEOUT connecting to "
                                                                     : "*** FAILURE with ";
    connectingUser_->send(report + toCall + '\r');
}

void NodeStation::disconnected(Connection &connection) {
    // When the far station ends the onward link, the user stays connected to the node and can give
    // commands again.
    if (const auto onward = userOfOnward_.find(&connection); onward != userOfOnward_.end()) {
        Connection *user = onward->second;
        userOfOnward_.erase(onward);
        users_[user].onward = nullptr;
        user->send("*** Reconnected to " + call() + '\r');
        return;
    }
    const auto found = users_.find(&connection);
    if (found == users_.end())
        return;
    // Both map entries are gone before onward->disconnect(), so the disconnected callback it may
    // cause for this node's end finds nothing and returns.
    Connection *onward = found->second.onward;
    users_.erase(found);
    if (onward) {
        userOfOnward_.erase(onward);
        onward->disconnect();
    }
}

} // namespace krx::tncsim
