// The simulated TNC is a strict peer: it notes every breach of host mode by the host.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/EchoStation.h"

#include <QtTest>

using namespace krx::tncsim;
using krx::test::commandFrame;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::informationFrame;
using krx::test::okAnswer;
using krx::test::textAnswer;

using Kind = Violation::Kind;
// Registering Kind as a metatype lets it serve as a QTest data column, so each row of
// notesEachKindOfBreach can name the violation it expects and fetch it with QFETCH.
Q_DECLARE_METATYPE(Kind)

namespace {

// Gathers the kind of each violation in the order the TNC noted them. Comparing whole lists
// catches both a missing note and an extra one.
QList<Kind> kindsOf(const Tnc &tnc) {
    QList<Kind> kinds;
    for (const Violation &violation : tnc.violations())
        kinds << violation.kind;
    return kinds;
}

} // namespace

class TncViolationsTest : public QObject {
    Q_OBJECT

private slots:
    // A full session by the rules: setup commands on channel 0, a link on channel 1 to the echo
    // station, information on both channels, polls until empty, and a disconnect. Each step goes
    // through HostLine, which reads each answer before the next request, so no breach is expected.
    void aWellBehavedHostCausesNone() {
        FakeClock clock;
        Tnc tnc(clock);
        tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
        HostLine host(tnc);
        host.enterHostMode();
        for (const QByteArray command : {"MUISC", "K 2", "I QQ1ZZZ", "Y 4", "@B", "L"})
            host.command(0, command);
        host.command(1, "C QQ7ECH");
        host.information(1, "text\r");
        host.information(0, "unproto\r");
        host.pollAll(0);
        host.pollAll(1);
        host.command(1, "D");
        // The host-mode exit goes out as a raw frame through send rather than through command.
        host.send(commandFrame(0, "JHOST0"));
        QCOMPARE(tnc.violationCount(), 0);
    }

    // Each row breaks one rule, and the answer column holds what the TNC still replies. The first
    // row sends two G polls in one chunk; both are answered, but the second is noted because it
    // came before the first answer was read.
    void notesEachKindOfBreach_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("second request in the same chunk")
            << commandFrame(0, "G") + commandFrame(1, "G") << okAnswer(0) + okAnswer(1)
            << Kind::RequestBeforeAnswer;
        QTest::newRow("code byte other than 0 or 1")
            << QByteArray("\x00\x05\x00G", 4) << QByteArray() << Kind::MalformedFrame;
        QTest::newRow("command for a channel above the count")
            << commandFrame(5, "G") << textAnswer(5, 2, "INVALID CHANNEL NUMBER")
            << Kind::ChannelOutOfRange;
        QTest::newRow("information for a channel above the count")
            << informationFrame(200, "x") << textAnswer(200, 2, "INVALID CHANNEL NUMBER")
            << Kind::ChannelOutOfRange;
        QTest::newRow("information for a channel without a link")
            << informationFrame(2, "hello\r") << textAnswer(2, 2, "CHANNEL NOT CONNECTED")
            << Kind::DataOnUnconnectedChannel;
        // Channel 24, code 27, length 'j': a frame of 107 bytes, of which 6 came with it.
        QTest::newRow("host mode switch sent again in host mode")
            << QByteArray("\x18\x1bjhost1\r") + QByteArray(101, ' ') << QByteArray()
            << Kind::MalformedFrame;
    }
    // Y 4 sets the channel count to 4, so channels 5 and 200 are above the count, and channel 2 is
    // in range but has no link.
    void notesEachKindOfBreach() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        QFETCH(Kind, kind);
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        host.command(0, "Y 4");
        QCOMPARE(host.send(bytes), answer);
        QCOMPARE(kindsOf(tnc), QList<Kind>{kind});
    }

    void notesARequestSentBeforeTheAnswerWasRead() {
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        // The bytes are written straight to the TNC without taking output in between, so the
        // second request begins while the G answer is unread. Both requests are still answered,
        // the L with "0 0", and the breach is noted once.
        tnc.write(commandFrame(0, "G"));
        tnc.write(QByteArray("\x00\x01", 2)); // the next request starts, answer still unread
        tnc.write(QByteArray("\x00L", 2));
        QCOMPARE(tnc.takeOutput(), okAnswer(0) + textAnswer(0, 1, "0 0"));
        QCOMPARE(kindsOf(tnc), QList<Kind>{Kind::RequestBeforeAnswer});
    }

    // The first frame is channel 1, code 9, length byte 2. The length byte counts one less than
    // the bytes that follow, so "GGG" belongs to the frame. The next four bytes form a well-made G
    // poll on channel 1.
    void readsAMalformedFrameToItsLength() {
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        // The bad frame is read to its length; the frame after it is answered.
        QCOMPARE(host.send(QByteArray("\x01\x09\x02GGG\x01\x01\x00G", 10)), okAnswer(1));
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        QCOMPARE(kindsOf(tnc), QList<Kind>{Kind::MalformedFrame});
    }

    // Both rows arrive in terminal mode: an ESC command other than the host mode switch, and host
    // frames that never end in CR.
    void notesUnexpectedTerminalInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("other ESC command") << QByteArray("\x1bI QQ1ZZZ\r");
        QTest::newRow("host frames before host mode")
            << commandFrame(0, "G").repeated(100); // no CR: garbage once it gets long
    }
    // Terminal input gets no answer here, every note is of one kind, and the TNC never enters host
    // mode.
    void notesUnexpectedTerminalInput() {
        QFETCH(QByteArray, bytes);
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        QCOMPARE(host.send(bytes), QByteArray());
        QVERIFY(!kindsOf(tnc).isEmpty());
        for (Kind kind : kindsOf(tnc))
            QCOMPARE(kind, Kind::UnexpectedTerminalInput);
        QVERIFY(!tnc.isHostMode());
    }

    // The handler runs once per breach as it is noted, and its text names the channel involved.
    void reportsEachViolationAsItHappens() {
        FakeClock clock;
        Tnc tnc(clock);
        QStringList reported;
        tnc.setViolationHandler([&](const Violation &violation) { reported << violation.text; });
        HostLine host(tnc);
        host.enterHostMode();
        host.send(informationFrame(3, "x"));
        host.send(commandFrame(11, "G"));
        QCOMPARE(reported.size(), 2);
        QVERIFY(reported[0].contains("channel 3"));
        QVERIFY(reported[1].contains("channel 11"));
    }
};

QTEST_GUILESS_MAIN(TncViolationsTest)
#include "test_tncsim_violations.moc"
