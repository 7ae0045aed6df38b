/*
 * Tests a socket transport against a QTcpServer on the local host, with a FakeClock driving its
 * polling so received bytes are handed on only when a test advances time. The Link fixture
 * collects the transport's failure reports, points it at the server's port, sets its cycle and
 * finds its internal QTcpSocket. Its connect and emulatorSends helpers run the real event loop
 * with five-second deadlines. The tests cover frames queued before the connection, poll-timed
 * delivery, failure reports in both languages, and activation races where socket reports queued
 * for an old connection are handled after a restart.
 */
#include "FakeClock.h"
#include "transport/socket/tporttisocket.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using krx::Language;
using krx::tporttisocket;
using krx::test::FakeClock;

namespace {

// Link sets the transport's cycle to this, and the clock advances in the tests are whole or half
// multiples of it.
constexpr int cycleMs = 20;         // `valiaika` on the main window
// The poll step the delivery tests check against: after aligning, nothing arrives at pollMs - 1
// and one event arrives a millisecond later.
constexpr int pollMs = cycleMs / 2; // two polls per cycle

// What the emulator side has received, gathered until `size` bytes or a bounded wait ends.
QByteArray readFrom(QTcpSocket *peer, qsizetype size) {
    QByteArray gathered;
    const QDeadlineTimer deadline(5000);
    // Stops at the size or after five seconds; the caller compares the result, so a short read
    // shows as a mismatch instead of a hang.
    while (gathered.size() < size && !deadline.hasExpired()) {
        // Socket data only arrives while events run, and readAll may pick it up in several pieces.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        gathered += peer->readAll();
    }
    return gathered;
}

// Twenty turns of at most 5 ms each, so queued socket and signal events get handled before a test
// checks that something did not happen.
void processEventsForAWhile() {
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A transport pointed at a local stand-in for the emulator.
struct Link {
    // The transport is built from clock, which is declared before it, and failures outlives the
    // transport that the lambda writes into, since members are built in declaration order and
    // destroyed in reverse.
    Link() : transport(clock) {
        QObject::connect(&transport, &krx::Transport::failed,
                         [this](const QString &text) { failures << text; });
        // Listens on any free port; handing that port to the transport gives each Link its own
        // server.
        server.listen(QHostAddress::LocalHost);
        transport.setServerPort(server.serverPort());
        transport.valiaika = cycleMs;
        // The transport's own client socket, which tests wait on or make emit signals directly.
        client = transport.findChild<QTcpSocket *>();
    }
    // Activates the transport and accepts its connection; null when it never came.
    QTcpSocket *connect() {
        // SetActive only starts the attempt; the server must accept and events must run before
        // isActive turns true.
        transport.SetActive(true);
        if (!server.waitForNewConnection(5000))
            return nullptr;
        QTcpSocket *peer = server.nextPendingConnection();
        const QDeadlineTimer deadline(5000);
        while (!transport.isActive() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Null when the transport never became active, so callers QVERIFY the result.
        return transport.isActive() ? peer : nullptr;
    }
    // Waits until the emulator's bytes have reached the transport's client.
    bool emulatorSends(QTcpSocket *peer, const QByteArray &bytes) {
        // Counting from what is already buffered keeps earlier unread bytes from ending the wait
        // early.
        const qint64 before = client->bytesAvailable();
        peer->write(bytes);
        const QDeadlineTimer deadline(5000);
        while (client->bytesAvailable() < before + bytes.size() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Exact equality, so extra bytes also fail the check.
        return client->bytesAvailable() == before + bytes.size();
    }

    FakeClock clock;
    QStringList failures; // the reports of the transport
    QTcpServer server;
    tporttisocket transport;
    QTcpSocket *client = nullptr;
};

// Gives a language-parametrised test two rows, Finnish and English, each with the report text
// expected in that language.
void addLanguageRows(const char *finnish, const char *english) {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("Finnish") << Language::Finnish << QString::fromUtf8(finnish);
    QTest::newRow("English") << Language::English << QString::fromUtf8(english);
}

} // namespace

class TestPorttiSocket : public QObject {
    Q_OBJECT
private slots:
    void addressesTheLocalEmulatorByDefault();
    void framesGivenBeforeTheConnectionAreSentOnceConnected();
    void bytesAreHandedOnOnlyAtThePoll();
    void twoPollsWithoutTakingDeliverBothReads();
    void restingPollResumesWithTheNextFrame();
    void refusedConnectionIsReported_data();
    void refusedConnectionIsReported();
    void closeByTheEmulatorIsReported_data();
    void closeByTheEmulatorIsReported();
    void brokenConnectionIsReported_data();
    void brokenConnectionIsReported();
    void deactivationIsSilentAndReactivationConnectsAgain();
    void deactivationWhileConnectingDropsHeldFrames();
    void activatingAgainKeepsTheConnection();
    void closeNoticedJustBeforeReconnectingDoesNotSpoilTheNewConnection();
    void connectionReportOfAnAbandonedAttemptIsIgnored();
    void frameGivenAfterTheCloseIsSeenIsDroppedQuietly();
};

// Without setup the transport targets the local host on port 7001 and is inactive.
void TestPorttiSocket::addressesTheLocalEmulatorByDefault() {
    FakeClock clock;
    tporttisocket transport(clock);
    QCOMPARE(transport.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(transport.serverPort(), quint16(7001));
    QVERIFY(!transport.isActive());
}

// SetActive returns before the connection is up, so both frames are given while inactive; they
// must reach the server in order as one stream once it accepts.
void TestPorttiSocket::framesGivenBeforeTheConnectionAreSentOnceConnected() {
    Link link;
    const QByteArray enterHostMode("\x18\x1bjhost1\r");
    const QByteArray command("\x00\x01\x01@B", 5);
    link.transport.SetActive(true);
    QVERIFY(!link.transport.isActive());
    link.transport.SendFrame(enterHostMode);
    link.transport.SendFrame(command);

    QVERIFY(link.server.waitForNewConnection(5000));
    QTcpSocket *peer = link.server.nextPendingConnection();
    QCOMPARE(readFrom(peer, enterHostMode.size() + command.size()), enterHostMode + command);
    QVERIFY(link.transport.isActive());
    QVERIFY(link.failures.isEmpty());
}

// With no request in flight the poll rests; the next frame wakes it.
void TestPorttiSocket::restingPollResumesWithTheNextFrame() {
    Link link;
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    QSignalSpy arrived(&link.transport, &tporttisocket::tulleet_merkit);
    // With polling paused, ten cycles of clock time hand on nothing, though the bytes wait in the
    // client.
    link.transport.pauseTicks();
    QVERIFY(link.emulatorSends(peer, "late"));
    link.clock.advance(10 * cycleMs);
    QCOMPARE(arrived.count(), 0);
    // Sending a frame restarts polling, and half a cycle later the waiting bytes are signalled and
    // can be taken.
    link.transport.SendFrame("poll");
    QCOMPARE(readFrom(peer, 4), QByteArray("poll"));
    link.clock.advance(pollMs);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(link.transport.TakeResponse(), QByteArray("late"));
}

void TestPorttiSocket::bytesAreHandedOnOnlyAtThePoll() {
    Link link;
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    QSignalSpy arrived(&link.transport, &tporttisocket::tulleet_merkit);
    // Advancing half a cycle first lines the next poll up with pollMs from here, so the boundary
    // checks below fall exactly on it.
    link.clock.advance(pollMs); // in step with the polls

    QVERIFY(link.emulatorSends(peer, "* JHOST1\r\n"));
    processEventsForAWhile();
    // Bytes sitting in the client socket are not signalled on arrival; only a poll hands them on.
    QCOMPARE(arrived.count(), 0);
    link.clock.advance(pollMs - 1);
    QCOMPARE(arrived.count(), 0);
    link.clock.advance(1);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(link.transport.TakeResponse(), QByteArray("* JHOST1\r\n"));
    // TakeResponse empties what was held, so a second call gives an empty array.
    QCOMPARE(link.transport.TakeResponse(), QByteArray());

    link.clock.advance(cycleMs);
    QCOMPARE(arrived.count(), 1); // nothing new, no event
}

void TestPorttiSocket::twoPollsWithoutTakingDeliverBothReads() {
    Link link;
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    QSignalSpy arrived(&link.transport, &tporttisocket::tulleet_merkit);

    // Each of the two polls signals its own read, and without a TakeResponse in between the held
    // response keeps both, in order.
    QVERIFY(link.emulatorSends(peer, "first "));
    link.clock.advance(pollMs);
    QVERIFY(link.emulatorSends(peer, "second"));
    link.clock.advance(pollMs);

    QCOMPARE(arrived.count(), 2);
    QCOMPARE(link.transport.TakeResponse(), QByteArray("first second"));
}

void TestPorttiSocket::refusedConnectionIsReported_data() {
    addLanguageRows("Yhteyttä VIOLA:lle ei saa muodostettua\r\nWinSock Interface pitää olla "
                    "valittuna AGW:n popupmenusta",
                    "Winsocket to VIOLA could not be opened\r\nWinSock Interface should be "
                    "selected from AGW popupmenu");
}

void TestPorttiSocket::refusedConnectionIsReported() {
    QFETCH(Language, language);
    QFETCH(QString, text);
    Link link;
    // With the server closed the connection attempt fails, which drives the refused-connection
    // report.
    link.server.close(); // nobody listens on its port any more
    link.transport.setLanguage(language);
    link.transport.SetActive(true);
    // The frame held through the failed attempt brings no report of its own; only one failure is
    // expected.
    link.transport.SendFrame("held");

    QTRY_COMPARE(link.failures, QStringList{text});
    QVERIFY(!link.transport.isActive());

    // Inactive now: a new activation tries again.
    link.transport.SetActive(true);
    // The failure left the transport inactive, so this activation makes a fresh attempt that fails
    // the same way and adds a second report.
    QTRY_COMPARE(link.failures.size(), 2);
    QVERIFY(!link.transport.isActive());
}

void TestPorttiSocket::closeByTheEmulatorIsReported_data() {
    addLanguageRows("Yhteys VIOLA:lle on katkennut", "Winsocket to VIOLA has been closed ");
}

void TestPorttiSocket::closeByTheEmulatorIsReported() {
    QFETCH(Language, language);
    QFETCH(QString, text);
    Link link;
    link.transport.setLanguage(language);
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    QSignalSpy arrived(&link.transport, &tporttisocket::tulleet_merkit);
    // Starts true, so the check below passes only if the handler ran and saw the transport already
    // inactive.
    bool activeWhileHandling = true;
    connect(&link.transport, &tporttisocket::tulleet_merkit,
            [&] { activeWhileHandling = link.transport.isActive(); });

    // Data and then a close: the final bytes are handed on with one tulleet_merkit after the
    // transport has gone inactive.
    peer->write("last words");
    peer->disconnectFromHost();

    QTRY_COMPARE(link.failures, QStringList{text});
    QVERIFY(!link.transport.isActive());
    // The bytes sent before the close are not lost.
    QCOMPARE(arrived.count(), 1);
    QVERIFY(!activeWhileHandling);
    QCOMPARE(link.transport.TakeResponse(), QByteArray("last words"));

    // After the close, new frames are dropped without a poll, an arrival or a second report.
    link.transport.SendFrame("dropped");
    link.clock.advance(cycleMs);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(link.failures.size(), 1);
}

void TestPorttiSocket::brokenConnectionIsReported_data() {
    addLanguageRows("Yhteys VIOLA:lle katkennut jostain syystä",
                    "Winsocket to VIOLA disconnected for some reason");
}

void TestPorttiSocket::brokenConnectionIsReported() {
    QFETCH(Language, language);
    QFETCH(QString, text);
    Link link;
    link.transport.setLanguage(language);
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);

    // The client reports a network failure, as a send into a broken route ends.
    emit link.client->errorOccurred(QAbstractSocket::NetworkError);

    QTRY_COMPARE(link.failures, QStringList{text});
    QVERIFY(!link.transport.isActive());
    // The transport also closes its end, so the peer ends unconnected.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

void TestPorttiSocket::deactivationIsSilentAndReactivationConnectsAgain() {
    Link link;
    QTcpSocket *first = link.connect();
    QVERIFY(first);
    QVERIFY(link.emulatorSends(first, "old"));
    link.clock.advance(cycleMs); // delivered, never taken

    // Deactivating closes the connection without any failure report, and frames given while
    // inactive are dropped.
    link.transport.SetActive(false);
    QVERIFY(!link.transport.isActive());
    QTRY_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
    link.transport.SendFrame("dropped");
    processEventsForAWhile();
    QVERIFY(link.failures.isEmpty());

    // The fresh connection does not bring back the undelivered "old": the next TakeResponse gives
    // only "ok".
    QTcpSocket *second = link.connect();
    QVERIFY(second);
    link.transport.SendFrame("again");
    QCOMPARE(readFrom(second, 5), QByteArray("again"));
    QVERIFY(link.emulatorSends(second, "ok"));
    link.clock.advance(cycleMs);
    QCOMPARE(link.transport.TakeResponse(), QByteArray("ok"));
    QVERIFY(link.failures.isEmpty());
}

void TestPorttiSocket::deactivationWhileConnectingDropsHeldFrames() {
    Link link;
    link.transport.SetActive(true);
    link.transport.SendFrame("stale");
    // Deactivated before the connection completes; the held frame must not be sent on this attempt
    // or on the next connection.
    link.transport.SetActive(false);
    processEventsForAWhile();
    QVERIFY(!link.transport.isActive());
    QVERIFY(link.failures.isEmpty());
    while (link.server.hasPendingConnections()) // the abandoned attempt, if it got through
        delete link.server.nextPendingConnection();

    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    link.transport.SendFrame("fresh");
    // Had "stale" been kept, it would arrive first and the comparison of the first five bytes
    // would fail.
    QCOMPARE(readFrom(peer, 5), QByteArray("fresh"));
}

void TestPorttiSocket::activatingAgainKeepsTheConnection() {
    Link link;
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);

    // A second activation while connected makes no new connection and the old one still carries
    // frames.
    link.transport.SetActive(true);
    processEventsForAWhile();
    QVERIFY(link.transport.isActive());
    QVERIFY(!link.server.hasPendingConnections());
    link.transport.SendFrame("still");
    QCOMPARE(readFrom(peer, 5), QByteArray("still"));
}

void TestPorttiSocket::closeNoticedJustBeforeReconnectingDoesNotSpoilTheNewConnection() {
    Link link;
    QTcpSocket *first = link.connect();
    QVERIFY(first);
    first->disconnectFromHost();
    // The client notices the close, but its reports are still queued for the transport.
    QVERIFY(link.client->waitForDisconnected(5000));

    // The old connection's close reports are handled only after the new connection is made; they
    // must neither report a failure nor deactivate the new connection.
    link.transport.SetActive(false);
    QTcpSocket *second = link.connect();
    QVERIFY(second);
    processEventsForAWhile();
    QVERIFY(link.transport.isActive());
    QVERIFY(link.failures.isEmpty());
}

void TestPorttiSocket::connectionReportOfAnAbandonedAttemptIsIgnored() {
    Link link;
    link.transport.SetActive(true);
    // Connected, but the report is still queued for the transport when it is restarted.
    QVERIFY(link.client->waitForConnected(5000));
    link.transport.SetActive(false);
    link.transport.SetActive(true);

    // Handles the abandoned attempt's queued connected report now; the transport must not take it
    // as the connection of the new attempt.
    QCoreApplication::sendPostedEvents(&link.transport);
    QVERIFY(!link.transport.isActive()); // the new attempt has not connected yet
    QTRY_VERIFY(link.transport.isActive());
}

void TestPorttiSocket::frameGivenAfterTheCloseIsSeenIsDroppedQuietly() {
    Link link;
    QTcpSocket *peer = link.connect();
    QVERIFY(peer);
    peer->disconnectFromHost();
    QVERIFY(link.client->waitForDisconnected(5000));
    // The client has seen the close but the transport has not yet handled it when this frame is
    // given; the frame brings no second report.
    link.transport.SendFrame("late");

    // No language was set, and the report comes in Finnish, matching the Finnish close text.
    QTRY_COMPARE(link.failures, QStringList{"Yhteys VIOLA:lle on katkennut"});
    processEventsForAWhile();
    QCOMPARE(link.failures.size(), 1);
    QVERIFY(!link.transport.isActive());
}

QTEST_GUILESS_MAIN(TestPorttiSocket)
#include "test_porttisocket.moc"
