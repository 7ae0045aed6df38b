// The answers of the simulated TNC to each host-mode request, byte for byte.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/EchoStation.h"

#include <QtTest>

using namespace krx::tncsim;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::okAnswer;
using krx::test::textAnswer;

// Each slot builds its own TNC on a fake clock and compares the answers byte for byte against
// okAnswer and textAnswer.
class TncHostTest : public QObject {
    Q_OBJECT

private slots:
    // Each row's chunks are written in order; the echo is an asterisk and a blank, the command
    // exactly as typed, then CR LF. ESC begins the command and a leading CAN is optional, as the
    // second row shows.
    void entersHostMode_data() {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArray>("echo"); // the command as the host typed it
        QTest::newRow("as the program sends it")
            << QByteArrayList{"\x18\x1bjhost1\r"} << QByteArray("* jhost1\r\n");
        QTest::newRow("upper case, no CAN")
            << QByteArrayList{"\x1bJHOST1\r"} << QByteArray("* JHOST1\r\n");
        QTest::newRow("mixed case")
            << QByteArrayList{"\x18\x1bJhOsT1\r"} << QByteArray("* JhOsT1\r\n");
        QTest::newRow("in three chunks")
            << QByteArrayList{"\x18\x1bjh", "ost", "1\r"} << QByteArray("* jhost1\r\n");
        // CAN erases what was typed before it, in any chunk, however long.
        QTest::newRow("after typed garbage")
            << QByteArrayList{QByteArray(40, '\x01'), "garbage\x18\x1bjhost1\r"}
            << QByteArray("* jhost1\r\n");
        QTest::newRow("after a run of CAN")
            << QByteArrayList{QByteArray(260, '\x18'), "\x01\x01\x18\x1bjhost1\r"}
            << QByteArray("* jhost1\r\n");
    }
    // Host mode must not start before the last chunk, whose CR completes the command; the output
    // from all chunks is gathered before the comparison.
    void entersHostMode() {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArray, echo);
        FakeClock clock;
        Tnc tnc(clock);
        QByteArray answer;
        for (const QByteArray &chunk : chunks) {
            QVERIFY(!tnc.isHostMode());
            tnc.write(chunk);
            answer += tnc.takeOutput();
        }
        QCOMPARE(answer, echo);
        QVERIFY(tnc.isHostMode());
        QCOMPARE(tnc.violationCount(), 0);
    }

    // Two lines the TNC does not act on: JHOST0 while already in terminal mode, and jhost1 without
    // its ESC. Neither gets a reply, each counts as one violation, and terminal mode stays.
    void staysInTerminalModeForOtherLines() {
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        QCOMPARE(host.send("\x1bJHOST0\r"), QByteArray());
        QCOMPARE(host.send("jhost1\r"), QByteArray()); // no ESC: not a command
        QVERIFY(!tnc.isHostMode());
        QCOMPARE(tnc.violationCount(), 2);
    }

    // Queries report with code 1 and refusals with code 2; bare C on a free channel differs, its
    // not-connected text coming with code 1 where D's comes with code 2.
    void answersRequests_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("G, nothing on channel 0") << 0 << QByteArray("G") << okAnswer(0);
        QTest::newRow("G, nothing on channel 3") << 3 << QByteArray("G") << okAnswer(3);
        // L reports two numbers on channel 0 and six on the other channels.
        QTest::newRow("L on channel 0") << 0 << QByteArray("L") << textAnswer(0, 1, "0 0");
        QTest::newRow("L on a free channel")
            << 2 << QByteArray("L") << textAnswer(2, 1, "0 0 0 0 0 0");
        QTest::newRow("@B") << 0 << QByteArray("@B") << textAnswer(0, 1, "8192");
        QTest::newRow("bare c on a free channel")
            << 1 << QByteArray("c") << textAnswer(1, 1, "CHANNEL NOT CONNECTED");
        // Bare C on channel 0 reports the unproto destination, which is CQ until set.
        QTest::newRow("bare C on channel 0") << 0 << QByteArray("C") << textAnswer(0, 1, "CQ");
        QTest::newRow("C with a bad call")
            << 1 << QByteArray("C QQ1ZZZ-16") << textAnswer(1, 2, "INVALID CALLSIGN");
        QTest::newRow("D on a free channel")
            << 4 << QByteArray("D") << textAnswer(4, 2, "CHANNEL NOT CONNECTED");
        QTest::newRow("D on channel 0")
            << 0 << QByteArray("D") << textAnswer(0, 2, "CHANNEL NOT CONNECTED");
        QTest::newRow("bare I") << 0 << QByteArray("I") << textAnswer(0, 1, "NOCALL");
        QTest::newRow("I with a bad call")
            << 0 << QByteArray("I QQ1ZZZZ") << textAnswer(0, 2, "INVALID CALLSIGN");
        QTest::newRow("bare Y") << 0 << QByteArray("Y") << textAnswer(0, 1, "10 (0)");
        // Y accepts at most ten channels, the number it reports by default.
        QTest::newRow("Y above ten")
            << 0 << QByteArray("Y 11") << textAnswer(0, 2, "INVALID PARAMETER");
        QTest::newRow("bare T") << 0 << QByteArray("T") << textAnswer(0, 1, "30");
        QTest::newRow("MUISC") << 0 << QByteArray("MUISC") << okAnswer(0);
        QTest::newRow("M with a bad flag")
            << 0 << QByteArray("M X") << textAnswer(0, 2, "INVALID PARAMETER");
        // K's switch values end at 2, so K 3 is refused.
        QTest::newRow("K 2") << 0 << QByteArray("K 2") << okAnswer(0);
        QTest::newRow("K 3") << 0 << QByteArray("K 3") << textAnswer(0, 2, "INVALID PARAMETER");
        QTest::newRow("T with a word")
            << 0 << QByteArray("T five") << textAnswer(0, 2, "INVALID PARAMETER");
        QTest::newRow("X 1") << 0 << QByteArray("X 1") << okAnswer(0);
        QTest::newRow("@T2 150") << 0 << QByteArray("@T2 150") << okAnswer(0);
        QTest::newRow("O 4") << 0 << QByteArray("O 4") << okAnswer(0);
        // Unknown commands are echoed after the error text, argument included.
        QTest::newRow("unknown command")
            << 0 << QByteArray("Q") << textAnswer(0, 2, "INVALID COMMAND: Q");
        QTest::newRow("unknown extended command")
            << 0 << QByteArray("@Q 5") << textAnswer(0, 2, "INVALID COMMAND: @Q 5");
        // JHOST1 while already in host mode only gets OK.
        QTest::newRow("JHOST1 in host mode") << 0 << QByteArray("JHOST1") << okAnswer(0);
        QTest::newRow("answer on the asking channel")
            << 7 << QByteArray("T") << textAnswer(7, 1, "30");
    }
    // Each row starts a fresh TNC, so earlier settings never leak in, and the row must not add a
    // violation.
    void answersRequests() {
        QFETCH(int, channel);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        QCOMPARE(host.command(channel, command), answer);
        QCOMPARE(tnc.violationCount(), 0);
    }

    // A setting is acknowledged with a bare OK, and the query then reports the stored value with
    // code 1 in normalised form: calls upper-cased with a -0 SSID dropped, T's value taken with or
    // without a blank, monitor flags upper-cased.
    void setsAndReports_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("reported");
        QTest::newRow("own call") << 0 << QByteArray("I QQ1ZZZ") << QByteArray("I")
                                  << QByteArray("QQ1ZZZ");
        QTest::newRow("own call in lower case with SSID 0")
            << 0 << QByteArray("i qq1zzz-0") << QByteArray("I") << QByteArray("QQ1ZZZ");
        QTest::newRow("channel count")
            << 0 << QByteArray("Y 4") << QByteArray("Y") << QByteArray("4 (0)");
        QTest::newRow("T with a blank")
            << 0 << QByteArray("T 5") << QByteArray("T") << QByteArray("5");
        QTest::newRow("T without a blank")
            << 0 << QByteArray("T5") << QByteArray("T") << QByteArray("5");
        QTest::newRow("monitor flags")
            << 0 << QByteArray("muisc") << QByteArray("M") << QByteArray("UISC");
        QTest::newRow("extended parameter")
            << 0 << QByteArray("@T2 200") << QByteArray("@T2") << QByteArray("200");
        // On channel 0, C with an argument sets the unproto path instead of connecting, and the
        // via list is kept.
        QTest::newRow("unproto path") << 0 << QByteArray("C QQ2BBS via QQ3NOD") << QByteArray("C")
                                      << QByteArray("QQ2BBS via QQ3NOD");
    }
    void setsAndReports() {
        QFETCH(int, channel);
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reported);
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        QCOMPARE(host.command(channel, setting), okAnswer(channel));
        QCOMPARE(host.command(channel, query), textAnswer(channel, 1, reported));
    }

    // Channel 0's call is the default for the other channels: channel 3 reports QQ1ZZZ until it is
    // given its own, and setting that leaves channels 0 and 2 unchanged.
    void channelsHaveTheirOwnCalls() {
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
        QCOMPARE(host.command(3, "I"), textAnswer(3, 1, "QQ1ZZZ"));
        QCOMPARE(host.command(3, "i QQ1ZZZ-3"), okAnswer(3));
        QCOMPARE(host.command(3, "I"), textAnswer(3, 1, "QQ1ZZZ-3"));
        QCOMPARE(host.command(0, "I"), textAnswer(0, 1, "QQ1ZZZ"));
        QCOMPARE(host.command(2, "I"), textAnswer(2, 1, "QQ1ZZZ"));
    }

    void leavesAndReentersHostMode() {
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        // The length is given because the frame begins with a zero byte, which would end a plain
        // string literal; JHOST0 sent as a host-mode command is answered with OK and returns the
        // TNC to terminal mode.
        QCOMPARE(host.send(QByteArray("\x00\x01\x05jhost0", 9)), okAnswer(0));
        QVERIFY(!tnc.isHostMode());
        // From terminal mode the usual entry sequence works again and is echoed as before.
        QCOMPARE(host.enterHostMode(), QByteArray("* jhost1\r\n"));
        QCOMPARE(host.command(0, "G"), okAnswer(0));
        QCOMPARE(tnc.violationCount(), 0);
    }

    // A rule matches regardless of case and of the blanks between command and value, but the value
    // itself must match; its error text defaults to INVALID PARAMETER and is sent with code 2.
    void rejectsConfiguredCommands_data() {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QByteArray>("errorText");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("as written")
            << QByteArray("X 1") << QByteArray() << QByteArray("X 1") << true;
        QTest::newRow("without blank, lower case")
            << QByteArray("X 1") << QByteArray() << QByteArray("x1") << true;
        QTest::newRow("two blanks")
            << QByteArray("X 1") << QByteArray() << QByteArray("X  1") << true;
        QTest::newRow("other value")
            << QByteArray("X 1") << QByteArray() << QByteArray("X 0") << false;
        QTest::newRow("own text") << QByteArray("MUISC") << QByteArray("NOT NOW")
                                  << QByteArray("M UISC") << true;
        QTest::newRow("extended command")
            << QByteArray("@T2 150") << QByteArray() << QByteArray("@t2 150") << true;
    }
    void rejectsConfiguredCommands() {
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, errorText);
        QFETCH(QByteArray, command);
        QFETCH(bool, rejected);
        FakeClock clock;
        Tnc tnc(clock);
        // rejectCommand is called without text when the row has none, so the default text is
        // exercised.
        if (errorText.isEmpty())
            tnc.rejectCommand(rule);
        else
            tnc.rejectCommand(rule, errorText);
        HostLine host(tnc);
        host.enterHostMode();
        const QByteArray expectedText = errorText.isEmpty() ? "INVALID PARAMETER" : errorText;
        QCOMPARE(host.command(0, command), rejected ? textAnswer(0, 2, expectedText) : okAnswer(0));
    }

    // K 1 and K 2 both append a blank, a dash and the TNC's clock to link texts; K 0 leaves them
    // bare.
    void stampsLinkTextsWhileKIsOn_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("linkText");
        QTest::newRow("K 0") << QByteArray("K 0") << QByteArray("(1) CONNECTED to QQ7ECH");
        // The TNC's clock started when the TNC did: 00/00/00 00:00:00, plus the second the
        // connect took.
        QTest::newRow("K 1") << QByteArray("K 1")
                             << QByteArray("(1) CONNECTED to QQ7ECH - 00/00/00 00:00:01");
        QTest::newRow("K 2") << QByteArray("K 2")
                             << QByteArray("(1) CONNECTED to QQ7ECH - 00/00/00 00:00:01");
    }
    void stampsLinkTextsWhileKIsOn() {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, linkText);
        // The fake clock's 2027 date plays no part: the stamp still shows 00/00/00, so the TNC's
        // clock does not start from the wall date.
        FakeClock clock(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
        Tnc tnc(clock);
        tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
        HostLine host(tnc);
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
        host.command(0, setting);
        // One second passes before the connect, which gives 00:00:01 in the stamp.
        clock.advance(1000);
        host.command(1, "C QQ7ECH");
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, linkText));
    }

    // A date is DD.MM.YY and a time HH:MM:SS; a partial line, a non-digit field, or a day or hour
    // that does not exist is refused. Any answer other than OK counts as refused.
    void kTakesTheDateAndTimeTheProgramSends_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("date") << QByteArray("K 11.12.26") << true;
        QTest::newRow("time") << QByteArray("K 14:37:05") << true;
        QTest::newRow("half a date") << QByteArray("K 11.12") << false;
        QTest::newRow("not a time") << QByteArray("K 14:37:xx") << false;
        QTest::newRow("no such day") << QByteArray("K 31.02.26") << false;
        QTest::newRow("no such hour") << QByteArray("K 24:00:00") << false;
    }
    void kTakesTheDateAndTimeTheProgramSends() {
        QFETCH(QByteArray, command);
        QFETCH(bool, accepted);
        FakeClock clock;
        Tnc tnc(clock);
        HostLine host(tnc);
        host.enterHostMode();
        QCOMPARE(host.command(0, command) == okAnswer(0), accepted);
    }

    // The clock runs from 00/00/00 00:00:00; valid date and time lines set it and it runs on
    // from them, across midnight too; a malformed line leaves it as it was.
    void clockStartsAtZeroAndTakesTheDateAndTime() {
        FakeClock clock;
        Tnc tnc(clock);
        tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
        HostLine host(tnc);
        host.enterHostMode();
        host.command(0, "K 1");
        // 61000 ms is one minute and one second, so the clock reads 00:01:01.
        clock.advance(61000);
        QCOMPARE(tnc.clockText(), QByteArray("00/00/00 00:01:01"));
        // Date and time are set by separate lines; the two malformed lines after them are ignored,
        // since day 32 and minute 61 do not exist.
        host.command(0, "K 31.12.26");
        host.command(0, "K 23:59:58");
        host.command(0, "K 32.12.26");
        host.command(0, "K 23:61:00");
        QCOMPARE(tnc.clockText(), QByteArray("31/12/26 23:59:58"));
        // Three seconds after 23:59:58 on the last day of 2026 the clock reads 00:00:01 on 1
        // January 2027, with day, month and year rolling over together.
        clock.advance(3000);
        QCOMPARE(tnc.clockText(), QByteArray("01/01/27 00:00:01"));
    }
};

QTEST_GUILESS_MAIN(TncHostTest)
#include "test_tncsim_host.moc"
