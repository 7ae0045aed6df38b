/*
 * Bridges each radio connection to a TCP socket on the BBS. connected makes a Session keyed by the
 * Connection, received records the bytes in relayed_ and hands them to that session, and
 * disconnected destroys it. The session feeds the BBS's output to TelnetLogin until the login is
 * done, holding radio bytes in early_ meanwhile, then relays raw bytes both ways. The patience
 * timer, the socket closing, a socket error that leaves it unconnected, or a failed login all lead
 * to bbsGone, which ends the radio link.
 */
#include "tncsim/BridgeStation.h"

#include "tncsim/Callsign.h"
#include "tncsim/TelnetLogin.h"

#include <QTcpSocket>
#include <QTimer>

namespace krx::tncsim {

namespace {

// A call such as "QQ1AB-5" becomes "QQ1AB"; a call without a dash comes back as it is.
QByteArray withoutSsid(const QByteArray &call) {
    const qsizetype dash = call.indexOf('-');
    return dash < 0 ? call : call.left(dash);
}

} // namespace

// One radio link and its TCP connection. The socket is handed to the event loop to close and
// delete, since the session may end inside one of the socket's own signals.
class BridgeStation::Session {
public:
    // The receiver of every socket and timer connection is context_, so destroying the session
    // drops them all at once.
    Session(Connection &radio, const QHostAddress &host, quint16 port)
        : radio_(radio), socket_(new QTcpSocket),
          login_(withoutSsid(radio.remoteCall()), BridgeStation::loginPassword) {
        // The bytes are handled first so that a failing login's last text is read before the
        // session ends.
        QObject::connect(socket_, &QTcpSocket::readyRead, &context_, [this] {
            relay();
            if (login_.hasFailed())
                bbsGone();
        });
        QObject::connect(socket_, &QTcpSocket::disconnected, &context_, [this] { bbsGone(); });
        // Errors that leave the socket connected are ignored; only those that leave it unconnected
        // end the session.
        QObject::connect(socket_, &QTcpSocket::errorOccurred, &context_, [this] {
            if (socket_->state() != QAbstractSocket::ConnectedState)
                bbsGone();
        });
        // Single-shot: relay stops the timer once the login is done, and if it fires first the
        // session ends.
        patience_.setSingleShot(true);
        QObject::connect(&patience_, &QTimer::timeout, &context_, [this] { bbsGone(); });
        patience_.start(BridgeStation::loginPatienceMs);
        // Connecting from the event loop keeps every failure out of the simulator's call.
        QTimer::singleShot(0, &context_,
                           [this, host, port] { socket_->connectToHost(host, port); });
    }

    // The socket's signals are cut from context_ first, so nothing calls back into this dying
    // session. The socket is deleted once it reports the disconnect, or at once if it is already
    // unconnected, because then no disconnected signal is coming.
    ~Session() {
        QTcpSocket *socket = socket_;
        QObject::disconnect(socket, nullptr, &context_, nullptr);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Radio bytes that arrive during the login are held back and written only after the login
    // answer, so they cannot get mixed into the BBS's login dialogue.
    void fromRadio(const QByteArray &data) {
        if (login_.isDone())
            socket_->write(data);
        else
            early_ += data;
    }

private:
    // All pending socket bytes are read each time. Once logged in they pass straight to the radio,
    // after a failure they are dropped, and otherwise they go to the login. When the login
    // completes, the reply goes out first, then the held radio bytes, and finally whatever the BBS
    // said after the login.
    void relay() {
        const QByteArray data = socket_->readAll();
        if (login_.isDone()) {
            radio_.send(data);
            return;
        }
        if (login_.hasFailed())
            return;
        const TelnetLogin::Step step = login_.feed(data);
        socket_->write(step.reply);
        if (!login_.isDone())
            return;
        patience_.stop();
        socket_->write(std::exchange(early_, {}));
        radio_.send(step.passed);
    }

    // The radio link goes too; this ends the session, so nothing may follow it.
    void bbsGone() {
        // Reading the socket first delivers any bytes still waiting. If the login ended neither
        // done nor failed, the BBS's last words go to the caller with a CR.
        relay();
        if (!login_.isDone() && !login_.hasFailed() && !login_.lastWords().isEmpty())
            radio_.send(login_.lastWords() + '\r');
        radio_.disconnect();
    }

    Connection &radio_;
    QObject context_; // the socket's and timers' calls to this session end with it
    QTcpSocket *socket_;
    QTimer patience_;
    TelnetLogin login_;
    QByteArray early_; // what the radio side sent before the login was done
};

BridgeStation::BridgeStation(const QByteArray &call, const QHostAddress &host, quint16 port)
    : Station(call), host_(host), port_(port) {}

BridgeStation::~BridgeStation() = default;

std::unique_ptr<BridgeStation> BridgeStation::create(const QByteArray &description,
                                                     QString *error) {
    const qsizetype equals = description.indexOf('=');
    const qsizetype colon = description.lastIndexOf(':');
    const QByteArray call = description.left(equals);
    const QHostAddress host(QString::fromLatin1(description.mid(equals + 1, colon - equals - 1)));
    bool isNumber = false;
    const uint port = description.mid(colon + 1).toUInt(&isNumber);
    const QString quoted = QStringLiteral("\"%1\"").arg(QString::fromLatin1(description));
    // All the parts are cut before this check, and the port's range is checked before it is
    // narrowed to quint16.
    if (equals < 0 || colon < equals || host.isNull() || !isNumber || port == 0 || port > 65535) {
        *error = QStringLiteral("%1 is not CALL=ADDRESS:PORT").arg(quoted);
        return nullptr;
    }
    if (!Callsign::isValid(call)) {
        *error = QStringLiteral("%1: %2 is not a call").arg(quoted, QString::fromLatin1(call));
        return nullptr;
    }
    return std::make_unique<BridgeStation>(call, host, quint16(port));
}

void BridgeStation::connected(Connection &connection) {
    // One session per connection address; a second connect on the same connection replaces the old
    // session and destroys it.
    sessions_[&connection] = std::make_unique<Session>(connection, host_, port_);
}

// Data for a connection with no session is dropped and is not recorded in relayed_.
void BridgeStation::received(Connection &connection, const QByteArray &data) {
    const auto session = sessions_.find(&connection);
    if (session == sessions_.end())
        return;
    relayed_ += data;
    session->second->fromRadio(data);
}

void BridgeStation::disconnected(Connection &connection) {
    // Destroying the session closes its socket through the event loop.
    sessions_.erase(&connection);
}

} // namespace krx::tncsim
