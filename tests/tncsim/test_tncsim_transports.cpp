// The ways the program reaches the simulator: in process (tests in simulated time), over
// TCP on 127.0.0.1 and through a pseudo-terminal.

#include "FakeClock.h"
#include "HostLine.h"
#include "SocketLine.h"
#include "foundation/SystemClock.h"
#include "tncsim/EchoStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/PtyServer.h"
#include "tncsim/TncServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace krx::tncsim;
using krx::SystemClock;
using krx::test::commandFrame;
using krx::test::dataAnswer;
using krx::test::exchange;
using krx::test::FakeClock;
using krx::test::informationFrame;
using krx::test::okAnswer;
using krx::test::readSocket;
using krx::test::textAnswer;

namespace {

// The command that switches a TNC from terminal mode into host mode. A TNC confirms it with the 10
// bytes of the line below.
const QByteArray enterHostMode("\x18\x1bjhost1\r");
const QByteArray hostModeConfirmed("* jhost1\r\n");
constexpr int waitMs = 5000;

// The PTY server runs in this thread, so processEvents must run for it to read the request and
// write its answer. The fd is non-blocking, so an empty read returns at once and the loop sleeps 5
// ms before trying again.
QByteArray readPty(int fd, int count) {
    QByteArray data;
    QElapsedTimer waited;
    waited.start();
    while (data.size() < count && waited.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            data.append(buffer, got);
        else
            QThread::msleep(5);
    }
    return data;
}

QByteArray exchangePty(int fd, const QByteArray &request, int answerSize) {
    if (::write(fd, request.constData(), request.size()) != request.size())
        return "write failed";
    return readPty(fd, answerSize);
}

// Given to TncServer, which calls it for each new TNC, and called directly for the
// pseudo-terminal's TNC.
void addEchoStation(Tnc &tnc) {
    tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
}

} // namespace

class TncTransportsTest : public QObject {
    Q_OBJECT

private slots:
    // QSignalSpy needs Tnc * registered as a metatype to record signals whose arguments are of
    // that type.
    void initTestCase() { qRegisterMetaType<Tnc *>(); }

    void inProcessAnswersOnTheNextTick() {
        FakeClock clock;
        Tnc tnc(clock);
        InProcessTransport transport(tnc, clock);
        // With valiaika at 20, the answer is delivered once 20 ms of clock have passed, so 19 ms
        // brings nothing and the 20th brings the signal.
        transport.valiaika = 20;
        QSignalSpy arrived(&transport, &InProcessTransport::tulleet_merkit);
        transport.SetActive(true);
        QVERIFY(transport.isActive());

        transport.SendFrame(enterHostMode);
        QCOMPARE(arrived.count(), 0);
        QCOMPARE(transport.TakeResponse(), QByteArray());
        clock.advance(19);
        QCOMPARE(arrived.count(), 0);
        clock.advance(1);
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(transport.TakeResponse(), hostModeConfirmed);
        // TakeResponse empties what it returns, so a second call gives nothing.
        QCOMPARE(transport.TakeResponse(), QByteArray());

        transport.SendFrame(commandFrame(0, "T"));
        clock.advance(20);
        QCOMPARE(arrived.count(), 2);
        // Time passing with no new output raises no further signal.
        clock.advance(100); // nothing new: no event
        QCOMPARE(arrived.count(), 2);
        QCOMPARE(transport.TakeResponse(), textAnswer(0, 1, "30"));
        QCOMPARE(tnc.violationCount(), 0);
    }

    void inProcessCatchesAFrameSentBeforeTheAnswerCame() {
        FakeClock clock;
        Tnc tnc(clock);
        InProcessTransport transport(tnc, clock);
        transport.SetActive(true);
        transport.SendFrame(enterHostMode);
        clock.advance(transport.valiaika);
        transport.TakeResponse();
        transport.SendFrame(commandFrame(0, "G"));
        // The second G goes out before the first answer has come, which counts as one
        // RequestBeforeAnswer violation.
        transport.SendFrame(commandFrame(0, "G"));
        QCOMPARE(tnc.violationCount(), 1);
        QCOMPARE(tnc.violations().front().kind, Violation::Kind::RequestBeforeAnswer);
    }

    void inProcessDropsFramesWhileClosed() {
        FakeClock clock;
        Tnc tnc(clock);
        InProcessTransport transport(tnc, clock);
        // An inactive transport drops frames, so even 1000 ms later the TNC is still in terminal
        // mode. The same holds again after it is switched on and off.
        transport.SendFrame(enterHostMode);
        clock.advance(1000);
        QVERIFY(!tnc.isHostMode());
        transport.SetActive(true);
        transport.SetActive(false);
        QVERIFY(!transport.isActive());
        transport.SendFrame(enterHostMode);
        QVERIFY(!tnc.isHostMode());
    }

    void tcpServesAFreshTncPerConnection() {
        SystemClock clock;
        TncServer server(clock, addEchoStation);
        QVERIFY2(server.listen(0), qPrintable(server.errorString()));
        QSignalSpy started(&server, &TncServer::sessionStarted);

        QTcpSocket first;
        first.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(first.waitForConnected(waitMs));
        QCOMPARE(exchange(first, enterHostMode, hostModeConfirmed.size()), hostModeConfirmed);
        QCOMPARE(exchange(first, commandFrame(0, "I QQ1ZZZ"), 2), okAnswer(0));
        QCOMPARE(exchange(first, commandFrame(1, "C QQ7ECH"), 2), okAnswer(1));
        const QByteArray connected = textAnswer(1, 3, "(1) CONNECTED to QQ7ECH");
        QCOMPARE(exchange(first, commandFrame(1, "G"), connected.size()), connected);
        QCOMPARE(exchange(first, informationFrame(1, "ping\r"), 2), okAnswer(1));
        QCOMPARE(exchange(first, commandFrame(1, "G"), 8), dataAnswer(1, 7, "ping\r"));

        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(second.waitForConnected(waitMs));
        QCOMPARE(exchange(second, enterHostMode, hostModeConfirmed.size()), hostModeConfirmed);
        const QByteArray noCall = textAnswer(0, 1, "NOCALL");
        // The second connection has its own TNC with no call set, so it answers NOCALL rather than
        // the first connection's QQ1ZZZ.
        QCOMPARE(exchange(second, commandFrame(0, "I"), noCall.size()), noCall);
        QCOMPARE(started.count(), 2);
        QCOMPARE(server.sessions().size(), 2);

        first.disconnectFromHost();
        // The session is removed only after the disconnect has been processed, hence the polling
        // compare.
        QTRY_COMPARE_WITH_TIMEOUT(server.sessions().size(), 1, waitMs);
        QCOMPARE(server.violationCount(), 0);
    }

    void tcpCountsViolationsOfEveryConnection() {
        SystemClock clock;
        TncServer server(clock, {});
        QVERIFY(server.listen(0));
        QSignalSpy seen(&server, &TncServer::violationSeen);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(waitMs));
        // Only the host-mode switch matters here, so its answer is not checked.
        exchange(socket, enterHostMode, hostModeConfirmed.size());
        // Both frames in one write: the second comes before the first was answered.
        QCOMPARE(exchange(socket, commandFrame(0, "G") + commandFrame(0, "G"), 4),
                 okAnswer(0) + okAnswer(0));
        QCOMPARE(server.violationCount(), 1);
        QCOMPARE(seen.count(), 1);
        socket.disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(server.sessions().size(), 0, waitMs);
        // The count outlives the session that caused it.
        QCOMPARE(server.violationCount(), 1);
    }

    void tcpListensOnLoopbackOnly() {
        SystemClock clock;
        TncServer server(clock, {});
        QVERIFY(server.listen(0));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(waitMs));
        QCOMPARE(socket.peerAddress(), QHostAddress(QHostAddress::LocalHost));
        TncServer second(clock, {});
        // A second listen on the same port fails, since the first server already holds it on
        // 127.0.0.1.
        QVERIFY(!second.listen(server.port())); // the port is taken on 127.0.0.1
    }

    void ptyCarriesHostModeUnchanged() {
        SystemClock clock;
        Tnc tnc(clock);
        addEchoStation(tnc);
        PtyServer pty(tnc, clock);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        QVERIFY(pty.slavePath().startsWith("/dev/"));
        const int fd =
            ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QCOMPARE(exchangePty(fd, enterHostMode, hostModeConfirmed.size()), hostModeConfirmed);
        QCOMPARE(exchangePty(fd, commandFrame(0, "I QQ1ZZZ"), 2), okAnswer(0));
        QCOMPARE(exchangePty(fd, commandFrame(1, "C QQ7ECH"), 2), okAnswer(1));
        const QByteArray connected = textAnswer(1, 3, "(1) CONNECTED to QQ7ECH");
        QCOMPARE(exchangePty(fd, commandFrame(1, "G"), connected.size()), connected);
        // CR, LF and every other byte pass untouched both ways.
        const QByteArray line("a\nb\x03\x11\x13\x7f\r", 8);
        QCOMPARE(exchangePty(fd, informationFrame(1, line), 2), okAnswer(1));
        // A data answer is three bytes plus the data, so 3 + 8 = 11 bytes are read here.
        QCOMPARE(exchangePty(fd, commandFrame(1, "G"), 3 + line.size()), dataAnswer(1, 7, line));
        ::close(fd);

        // The TNC stays in host mode while the slave is closed, as a real one does.
        const int again =
            ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(again >= 0);
        // The channel 1 link made before the close still answers with QQ7ECH: 3 + 6 = 9 bytes.
        QCOMPARE(exchangePty(again, commandFrame(1, "c"), 9), textAnswer(1, 1, "QQ7ECH"));
        ::close(again);
        QCOMPARE(tnc.violationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TncTransportsTest)
#include "test_tncsim_transports.moc"
