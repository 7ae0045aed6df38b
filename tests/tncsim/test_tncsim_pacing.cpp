// The simulator as strict as a real TNC on a line: answers late and in pieces, a request that
// does not wait for them counted, host mode kept across reconnects and a TNC that starts
// in host mode.

#include "FakeClock.h"
#include "HostLine.h"
#include "SocketLine.h"
#include "foundation/SystemClock.h"
#include "tncsim/AnswerPacer.h"
#include "tncsim/EchoStation.h"
#include "tncsim/TncServer.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

using namespace krx::tncsim;
using krx::SystemClock;
using krx::test::commandFrame;
using krx::test::exchange;
using krx::test::FakeClock;
using krx::test::okAnswer;
using krx::test::readSocket;
using krx::test::textAnswer;

namespace {

constexpr int waitMs = 5000;
constexpr int delayMs = 40;

// The pieces an answer reached the host in, each with the time it came.
struct Received {
    QByteArrayList pieces;
    QList<qint64> at;
};

} // namespace

class TncPacingTest : public QObject {
    Q_OBJECT

private slots:
    void answersComeLateAndInPieces_data() {
        QTest::addColumn<bool>("hostMode");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::newRow("the confirmation, a character at a time")
            << false << QByteArray("\x18\x1bjhost1\r")
            << QByteArrayList{"*", " ", "j", "h", "o", "s", "t", "1", "\r", "\n"};
        QTest::newRow("channel byte, code byte, then the text")
            << true << commandFrame(0, "@B")
            << QByteArrayList{QByteArray(1, 0), QByteArray(1, 1), QByteArray("8192", 4) + '\0'};
    }
    void answersComeLateAndInPieces() {
        QFETCH(bool, hostMode);
        QFETCH(QByteArray, request);
        QFETCH(QByteArrayList, pieces);
        FakeClock clock;
        Tnc tnc(clock);
        if (hostMode)
            tnc.startInHostMode(false);
        Received received;
        const QDateTime start = clock.now();
        AnswerPacer pacer(tnc, clock, delayMs, [&](const QByteArray &bytes) {
            received.pieces << bytes;
            received.at << start.msecsTo(clock.now());
        });
        tnc.write(request);
        pacer.answerReady();
        clock.advance(delayMs - 1);
        QVERIFY(received.pieces.isEmpty());
        for (int i = 0; i < 20 && tnc.hasOutput(); ++i)
            clock.advance(delayMs);
        QCOMPARE(received.pieces, pieces);
        for (int i = 0; i < received.at.size(); ++i)
            QCOMPARE(received.at[i], qint64(delayMs) * (i + 1));
    }

    // A request that comes while an answer is still on its way is a violation, unless the
    // answer has been pending for 20 seconds: then the host may ask again.
    void aRequestMustWaitForTheWholeAnswer_data() {
        QTest::addColumn<int>("waitedMs");
        QTest::addColumn<int>("violations");
        QTest::newRow("after the first piece") << delayMs << 1;
        QTest::newRow("a re-poll after 20 s") << Tnc::repollAfterMs << 0;
    }
    void aRequestMustWaitForTheWholeAnswer() {
        QFETCH(int, waitedMs);
        QFETCH(int, violations);
        FakeClock clock;
        Tnc tnc(clock);
        tnc.startInHostMode(false);
        QByteArray received;
        AnswerPacer pacer(tnc, clock, waitedMs,
                          [&](const QByteArray &bytes) { received += bytes; });
        tnc.write(commandFrame(0, "@B"));
        pacer.answerReady();
        clock.advance(waitedMs);
        QCOMPARE(received, QByteArray(1, 0)); // only the channel byte so far
        tnc.write(commandFrame(0, "G"));
        QCOMPARE(tnc.violationCount(), violations);
    }

    void aKeptTncStaysInHostModeAcrossReconnects_data() {
        QTest::addColumn<bool>("keepTnc");
        QTest::newRow("kept: still in host mode") << true;
        QTest::newRow("fresh: terminal mode again") << false;
    }
    void aKeptTncStaysInHostModeAcrossReconnects() {
        QFETCH(bool, keepTnc);
        SystemClock clock;
        TncServer server(clock,
                         [](Tnc &tnc) { tnc.addStation(std::make_unique<EchoStation>("QQ7ECH")); },
                         {3, keepTnc, ServeOptions::Start::TerminalMode});
        QVERIFY2(server.listen(0), qPrintable(server.errorString()));
        {
            QTcpSocket first;
            first.connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(first.waitForConnected(waitMs));
            QCOMPARE(exchange(first, "\x18\x1bjhost1\r", 10), QByteArray("* jhost1\r\n"));
            QCOMPARE(exchange(first, commandFrame(0, "I QQ1ZZZ"), 2), okAnswer(0));
            first.disconnectFromHost();
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.sessions().size(), 0, waitMs);
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(second.waitForConnected(waitMs));
        const QByteArray call = textAnswer(0, 1, "QQ1ZZZ");
        if (keepTnc) {
            QCOMPARE(exchange(second, commandFrame(0, "I"), call.size()), call);
            QCOMPARE(server.violationCount(), 0);
        } else {
            // A frame to a TNC in terminal mode is not a command: nothing comes back.
            QCOMPARE(exchange(second, commandFrame(0, "I"), 1), QByteArray());
            QVERIFY(!server.sessions().front()->isHostMode());
        }
    }

    void startsInHostMode_data() {
        QTest::addColumn<bool>("midFrame");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        // At a frame boundary the next frame is answered.
        QTest::newRow("at a frame boundary")
            << false << commandFrame(0, "@B") << textAnswer(0, 1, "8192");
        // Inside a frame the host's bytes finish the frame begun: "G" on channel 1 needs only
        // its length byte and the letter.
        QTest::newRow("inside a frame") << true << QByteArray("\x00G", 2) << okAnswer(1);
    }
    void startsInHostMode() {
        QFETCH(bool, midFrame);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        FakeClock clock;
        Tnc tnc(clock);
        tnc.startInHostMode(midFrame);
        QVERIFY(tnc.isHostMode());
        tnc.write(sent);
        QCOMPARE(tnc.takeOutput(), answer);
        QCOMPARE(tnc.violationCount(), 0);
    }

    // The bytes of the enter-host-mode command, to a TNC already in host mode, start a frame of
    // 107 bytes: nothing is answered.
    void enterHostModeBytesInHostModeBeginAFrame() {
        FakeClock clock;
        Tnc tnc(clock);
        tnc.startInHostMode(false);
        tnc.write("\x18\x1bjhost1\r");
        QCOMPARE(tnc.takeOutput(), QByteArray());
        tnc.write(commandFrame(0, "G"));
        QCOMPARE(tnc.takeOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TncPacingTest)
#include "test_tncsim_pacing.moc"
