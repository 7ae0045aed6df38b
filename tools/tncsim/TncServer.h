#pragma once

#include "tncsim/ServeOptions.h"
#include "tncsim/SharedAir.h"

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace krx {
class Clock;
}

namespace krx::tncsim {

class Tnc;

// Serves the simulator on TCP, on 127.0.0.1 only. Each connection gets a fresh TNC, set up by
// the given function (stations, delays, rejected commands), unless the options keep one TNC
// for all of them. The TNCs share one air: a channel of one connection's TNC can connect to
// the call another connection's host gave its TNC, so two programs talk as two stations.
class TncServer final : public QObject {
    Q_OBJECT
public:
    using Setup = std::function<void(Tnc &)>;

    TncServer(Clock &clock, Setup setup, ServeOptions options = {}, QObject *parent = nullptr);
    ~TncServer() override;

    // Port 0 picks a free port.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

    // As an emulator that is shut down: the connections are closed and no new one is taken
    // until listen() is called again. A kept TNC stays as it is.
    void close();

    // The TNCs of the connections open now, oldest first.
    QList<Tnc *> sessions() const;
    // Violations seen on every connection so far, the closed ones included.
    int violationCount() const { return violationCount_; }

signals:
    void sessionStarted(krx::tncsim::Tnc *tnc);
    void sessionEnded();
    void violationSeen(const QString &text);
    // The host switched a TNC into host mode or out of it.
    void modeChanged(bool hostMode);

private:
    struct Session;

    void accept();
    void serve(Session &session);
    void end(QTcpSocket *socket);
    std::shared_ptr<Tnc> newTnc();

    Clock &clock_;
    Setup setup_;
    ServeOptions options_;
    SharedAir air_; // outlives the TNCs
    std::shared_ptr<Tnc> keptTnc_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Session>> sessions_;
    int violationCount_ = 0;
};

} // namespace krx::tncsim
