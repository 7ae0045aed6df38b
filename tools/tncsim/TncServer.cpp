/*
 * Accepts local TCP connections and pairs each socket with a TNC and an AnswerPacer in a Session
 * held in sessions_. Incoming bytes go through serve(): all of them are written into the TNC, then
 * the pacer is told an answer may be ready and sends it on the socket through its write callback.
 * A disconnect removes the session, and its TNC goes with it unless keepTnc holds it in keptTnc_.
 * Each new TNC joins the server's shared air and reports mode changes and violations through the
 * server's signals.
 */
#include "tncsim/TncServer.h"

#include "tncsim/AnswerPacer.h"
#include "tncsim/Tnc.h"

#include <QTcpSocket>

namespace krx::tncsim {

// Each Session is held through a unique_ptr, so its address stays fixed while sessions_ grows; the
// readyRead lambda keeps a reference to it.
struct TncServer::Session {
    QTcpSocket *socket;
    std::shared_ptr<Tnc> tnc;
    std::unique_ptr<AnswerPacer> pacer;
};

TncServer::TncServer(Clock &clock, Setup setup, ServeOptions options, QObject *parent)
    : QObject(parent), clock_(clock), setup_(std::move(setup)), options_(options) {
    connect(&server_, &QTcpServer::newConnection, this, &TncServer::accept);
}

TncServer::~TncServer() {
    // Cuts the sockets' signals to this server, so nothing emitted while the members are torn down
    // reaches serve() or end().
    for (const auto &session : sessions_)
        session->socket->disconnect(this);
}

bool TncServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

void TncServer::close() {
    server_.close();
    // The sockets are copied out first because abort() can emit disconnected at once, and end()
    // then erases from sessions_ while it would still be iterated.
    QList<QTcpSocket *> sockets;
    for (const auto &session : sessions_)
        sockets << session->socket;
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

QList<Tnc *> TncServer::sessions() const {
    QList<Tnc *> list;
    for (const auto &session : sessions_)
        list << session->tnc.get();
    return list;
}

void TncServer::accept() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        // With keepTnc, the first connection creates the TNC and every later one reuses it, state
        // included; otherwise each connection gets a new TNC.
        std::shared_ptr<Tnc> tnc = options_.keepTnc && keptTnc_ ? keptTnc_ : newTnc();
        if (options_.keepTnc)
            keptTnc_ = tnc;
        auto pacer = std::make_unique<AnswerPacer>(
            *tnc, clock_, options_.answerDelayMs,
            [socket](const QByteArray &bytes) { socket->write(bytes); });
        sessions_.push_back(
            std::make_unique<Session>(Session{socket, std::move(tnc), std::move(pacer)}));
        Session &session = *sessions_.back();
        // The referenced Session stays valid because end() disconnects the socket from this server
        // before erasing the session.
        connect(socket, &QTcpSocket::readyRead, this, [this, &session] { serve(session); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { end(socket); });
        emit sessionStarted(session.tnc.get());
    }
}

std::shared_ptr<Tnc> TncServer::newTnc() {
    auto tnc = std::make_shared<Tnc>(clock_);
    // The TNC joins the air before the setup function runs, and the start mode is applied last,
    // after the handlers are set.
    tnc->joinAir(air_);
    if (setup_)
        setup_(*tnc);
    tnc->setModeHandler([this](bool hostMode) { emit modeChanged(hostMode); });
    tnc->setViolationHandler([this](const Violation &violation) {
        // The count is kept here rather than read from the TNCs, so violations of sessions that
        // have already ended still count.
        ++violationCount_;
        emit violationSeen(violation.text);
    });
    if (options_.start != ServeOptions::Start::TerminalMode)
        tnc->startInHostMode(options_.start == ServeOptions::Start::HostModeMidFrame);
    return tnc;
}

void TncServer::serve(Session &session) {
    // Everything that has arrived goes in before the answer is taken, so a host that sends
    // a second request without waiting is caught.
    session.tnc->write(session.socket->readAll());
    session.pacer->answerReady();
}

void TncServer::end(QTcpSocket *socket) {
    socket->disconnect(this);
    // Erasing destroys the Session's pacer and its TNC reference. The socket itself is deleted
    // later, because this runs inside its own disconnected signal.
    std::erase_if(sessions_, [socket](const auto &session) { return session->socket == socket; });
    socket->deleteLater();
    emit sessionEnded();
}

} // namespace krx::tncsim
