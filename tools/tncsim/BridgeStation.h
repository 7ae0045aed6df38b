#pragma once

#include "tncsim/Station.h"

#include <QHostAddress>
#include <map>
#include <memory>

namespace krx::tncsim {

// A real FBB behind a simulated call: each connect to the call opens a TCP connection to the
// BBS's telnet port, logs in as the caller (its call without SSID, the password "password")
// in the port's binary mode, hides the login and relays the bytes both ways untouched, so the
// radio side sees the BBS as on the air, compressed frames included. Either side ending ends the
// other; a BBS that cannot be reached or refuses the login ends the link right after it came up,
// with the BBS's words if it said any.
class BridgeStation final : public Station {
public:
    static constexpr char loginPassword[] = "password";
    // Real milliseconds the BBS has to answer the connect and the login.
    static constexpr int loginPatienceMs = 30000;

    BridgeStation(const QByteArray &call, const QHostAddress &host, quint16 port);
    ~BridgeStation() override;

    // From "CALL=ADDRESS:PORT" as the command line gives it; nothing, and the reason in
    // error, when it is not one.
    static std::unique_ptr<BridgeStation> create(const QByteArray &description, QString *error);

    void connected(Connection &connection) override;
    void received(Connection &connection, const QByteArray &data) override;
    void disconnected(Connection &connection) override;

    // Every byte the radio side has given for the BBS, in order, over all connections.
    const QByteArray &relayed() const { return relayed_; }

private:
    class Session;

    QHostAddress host_;
    quint16 port_;
    std::map<Connection *, std::unique_ptr<Session>> sessions_;
    QByteArray relayed_;
};

} // namespace krx::tncsim
