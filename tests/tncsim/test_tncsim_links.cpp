// Links between the host's channels and the simulated stations: connect, data both ways,
// disconnect, the outcomes of a connect, a node that relays, stations that call in.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/BbsStation.h"
#include "tncsim/CallingStation.h"
#include "tncsim/EchoStation.h"
#include "tncsim/NodeStation.h"
#include "tncsim/RefusingStations.h"

#include <QtTest>

using namespace krx::tncsim;
using krx::test::dataAnswer;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::okAnswer;
using krx::test::textAnswer;

namespace {

// A TNC in host mode with own call QQ1ZZZ and the usual stations behind it.
struct World {
    // Every test starts from the same state: five stations are added, host mode is entered, and
    // the own call is set on channel 0. Tests that need further stations add them afterwards.
    World() {
        tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
        tnc.addStation(std::make_unique<NodeStation>("QQ3NOD"));
        tnc.addStation(std::make_unique<NodeStation>("QQ4NOD"));
        tnc.addStation(std::make_unique<BusyStation>("QQ8BSY"));
        tnc.addStation(std::make_unique<UnreachableStation>("QQ9NOA"));
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
    }
    // Connects the channel and reads the CONNECTED text.
    void connect(int channel, const QByteArray &call) {
        // A connect first answers a plain OK. The code-3 CONNECTED text arrives only on the next G
        // poll. For channel 2 and QQ7ECH, for example, the helper expects "(2) CONNECTED to
        // QQ7ECH".
        QCOMPARE(host.command(channel, "C " + call), okAnswer(channel));
        QCOMPARE(
            host.command(channel, "G"),
            textAnswer(channel, 3, "(" + QByteArray::number(channel) + ") CONNECTED to " + call));
    }
    // All connected data waiting on the channel, joined.
    QByteArray received(int channel) {
        // Polls everything waiting on the channel and joins the payloads. It stops at the first
        // answer whose byte at index 1 is not 7, the code these tests use for connected data. That
        // answer is returned as hex text, so the comparison that shows it fails.
        QByteArray data;
        for (const QByteArray &answer : host.pollAll(channel)) {
            if (answer.at(1) != 7)
                return "unexpected answer " + answer.toHex();
            // mid(3) drops the three bytes in front of the data. An echoed "hello\r" therefore
            // adds exactly "hello\r".
            data += answer.mid(3);
        }
        return data;
    }

    // Members are built in declaration order. The Tnc takes the clock and HostLine takes the Tnc,
    // so clock must come before tnc, and tnc before host.
    FakeClock clock;
    Tnc tnc{clock};
    HostLine host{tnc};
};

} // namespace

class TncLinksTest : public QObject {
    Q_OBJECT

private slots:
    void connectsEchoesAndDisconnects() {
        World world;
        HostLine &host = world.host;
        world.connect(1, "QQ7ECH");
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        // The L status has six figures. A linked channel with nothing queued reads "0 0 0 0 0 4".
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 4"));
        QCOMPARE(host.command(1, "c"), textAnswer(1, 1, "QQ7ECH"));
        QCOMPARE(host.command(0, "Y"), textAnswer(0, 1, "10 (1)"));

        // The echo station returns each complete line. Until G takes the line, the second status
        // figure counts it as one frame waiting for the host.
        QCOMPARE(host.information(1, "hello\r"), okAnswer(1));
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 1 0 0 0 4"));
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "hello\r"));
        QCOMPARE(host.information(1, "par"), okAnswer(1));
        QCOMPARE(host.command(1, "G"), okAnswer(1)); // no line end yet
        QCOMPARE(host.information(1, "tial\r"), okAnswer(1));
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "partial\r"));

        // After D the channel reports DISCONNECTED and its status falls back to all zeros. The c
        // query then no longer names a call.
        QCOMPARE(host.command(1, "D"), okAnswer(1));
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ7ECH"));
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 0"));
        QCOMPARE(host.command(1, "c"), textAnswer(1, 1, "CHANNEL NOT CONNECTED"));
        // The Tnc has recorded no violations for any command or information frame in this
        // exchange.
        QCOMPARE(world.tnc.violationCount(), 0);
    }

    // Each row pairs the text after "C " with the code-3 text expected on channel 2. The
    // lower-case "qq6xyz" row shows the call comes back upper-cased. The "v" row shows a
    // digipeater reported after "via".
    void reportsTheOutcomeOfAConnect_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QByteArray>("linkText");
        QTest::newRow("busy station") << QByteArray("QQ8BSY") << QByteArray("(2) BUSY fm QQ8BSY");
        QTest::newRow("station that never answers")
            << QByteArray("QQ9NOA") << QByteArray("(2) LINK FAILURE with QQ9NOA");
        QTest::newRow("nobody with that call")
            << QByteArray("qq6xyz") << QByteArray("(2) LINK FAILURE with QQ6XYZ");
        QTest::newRow("through a digipeater")
            << QByteArray("QQ7ECH v QQ3NOD") << QByteArray("(2) CONNECTED to QQ7ECH via QQ3NOD");
    }
    void reportsTheOutcomeOfAConnect() {
        QFETCH(QByteArray, call);
        QFETCH(QByteArray, linkText);
        World world;
        // Every outcome starts with a plain OK. The result comes on the first G, and a second G
        // finds nothing more.
        QCOMPARE(world.host.command(2, "C " + call), okAnswer(2));
        QCOMPARE(world.host.command(2, "G"), textAnswer(2, 3, linkText));
        QCOMPARE(world.host.command(2, "G"), okAnswer(2));
    }

    void freesTheChannelAfterAFailedConnect() {
        World world;
        // The busy answer is drained with pollAll. After that the status is all zeros and a new
        // connect on the same channel succeeds, so a refused connect leaves no link state behind.
        world.host.command(2, "C QQ8BSY");
        world.host.pollAll(2);
        QCOMPARE(world.host.command(2, "L"), textAnswer(2, 1, "0 0 0 0 0 0"));
        world.connect(2, "QQ7ECH");
    }

    void refusesASecondConnectOnALinkedChannel() {
        World world;
        world.connect(1, "QQ7ECH");
        // Code 2 is the error answer. The existing link to QQ7ECH stays as it was.
        QCOMPARE(world.host.command(1, "C QQ3NOD"), textAnswer(1, 2, "CHANNEL ALREADY CONNECTED"));
        QCOMPARE(world.tnc.linkedCall(1), QByteArray("QQ7ECH"));
    }

    void answersAConnectAfterTheDelay() {
        World world;
        // With a 1000 ms connect delay the link is only being set up. The status reads "0 0 0 0 1
        // 1" and c already names the target. CONNECTED comes only when the fake clock reaches the
        // full delay, not at 900 ms.
        world.tnc.setConnectDelay(1000);
        HostLine &host = world.host;
        QCOMPARE(host.command(1, "C QQ7ECH"), okAnswer(1));
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 1 1"));
        QCOMPARE(host.command(1, "c"), textAnswer(1, 1, "QQ7ECH"));
        world.clock.advance(900);
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        world.clock.advance(100);
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, "(1) CONNECTED to QQ7ECH"));
    }

    void sendsDataGivenDuringLinkSetupOnceConnected() {
        World world;
        world.tnc.setConnectDelay(500);
        world.host.command(1, "C QQ7ECH");
        // Information given during setup is accepted without a violation and held. Once the 500 ms
        // delay has passed, the CONNECTED text comes first, then the echoed "early\r".
        QCOMPARE(world.host.information(1, "early\r"), okAnswer(1));
        QCOMPARE(world.tnc.violationCount(), 0);
        world.clock.advance(500);
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) CONNECTED to QQ7ECH"));
        QCOMPARE(world.received(1), QByteArray("early\r"));
    }

    void abandonsALinkSetupOnDisconnect() {
        World world;
        world.tnc.setConnectDelay(1000);
        HostLine &host = world.host;
        host.command(1, "C QQ7ECH");
        // D during setup is reported as DISCONNECTED at once. Moving the clock well past the delay
        // brings no late CONNECTED, and the channel stays free.
        QCOMPARE(host.command(1, "D"), okAnswer(1));
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ7ECH"));
        world.clock.advance(2000);
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 0"));
    }

    void cutsLongStationOutputIntoFrames() {
        World world;
        world.connect(1, "QQ7ECH");
        // 200 'a', 100 'b' and a CR make 301 bytes, given in two information calls of 200 and 101
        // bytes. The echo comes back as two frames: the first holds 256 bytes and the second the
        // remaining 45.
        const QByteArray line = QByteArray(200, 'a') + QByteArray(100, 'b') + '\r';
        world.host.information(1, line.left(200));
        world.host.information(1, line.mid(200));
        QCOMPARE(world.host.command(1, "L"), textAnswer(1, 1, "0 2 0 0 0 4"));
        QCOMPARE(world.host.command(1, "G"), dataAnswer(1, 7, line.left(256)));
        QCOMPARE(world.host.command(1, "G"), dataAnswer(1, 7, line.mid(256)));
    }

    void countsFramesOnTheirWayWithALinkDelay() {
        World world;
        // A 1000 ms link delay keeps sent frames travelling for a second. This lets the status
        // show frames waiting and frames on the air.
        world.tnc.setLinkDelay(1000);
        world.connect(1, "QQ7ECH");
        for (int frame = 0; frame < 9; ++frame)
            QCOMPARE(world.host.information(1, "line " + QByteArray::number(frame) + '\r'),
                     okAnswer(1));
        // MAXFRAME (O) 7 frames on the air, two waiting to be sent.
        QCOMPARE(world.host.command(1, "L"), textAnswer(1, 1, "0 0 2 7 0 4"));
        // Lowering O to 3 while nine frames are out moves four of them back to waiting: 6 waiting,
        // 3 on the air. One link delay later all nine lines have come back, in order, and the
        // second figure reads 9.
        QCOMPARE(world.host.command(1, "O 3"), okAnswer(1));
        QCOMPARE(world.host.command(1, "L"), textAnswer(1, 1, "0 0 6 3 0 4"));
        world.clock.advance(1000);
        QCOMPARE(world.host.command(1, "L"), textAnswer(1, 1, "0 9 0 0 0 4"));
        QCOMPARE(world.received(1), QByteArray("line 0\rline 1\rline 2\rline 3\rline 4\r"
                                               "line 5\rline 6\rline 7\rline 8\r"));
    }

    void deliversWaitingFramesBeforeDisconnecting() {
        World world;
        world.tnc.setLinkDelay(1000);
        world.connect(1, "QQ7ECH");
        // With the link delay, the line is still travelling when D is given. The echo is delivered
        // first, then the DISCONNECTED text.
        world.host.information(1, "last words\r");
        world.host.command(1, "D");
        QCOMPARE(world.host.command(1, "G"), dataAnswer(1, 7, "last words\r"));
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ7ECH"));
    }

    // With frame pauses what a station says comes as over a slow radio link: a frame per line,
    // each a pause after the one before, the pauses taken in turn; a station that ends the
    // link does so after its last frame.
    void pacesStationOutputAsASlowRadioLink() {
        World world;
        world.tnc.addStation(std::make_unique<BbsStation>("QQ2BBS"));
        // The pauses 1000 and 2000 alternate frame by frame, each counted from the frame before.
        // The banner is due at 1000 (not at 900) and the next line at 1000+2000=3000. The next two
        // come at 4000 and 6000, both covered by the 3000 ms step. The last comes at 7000,
        // followed at once by the disconnect.
        world.tnc.setStationFramePauses({1000, 2000});
        world.connect(1, "QQ2BBS");
        HostLine &host = world.host;
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        world.clock.advance(900);
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        world.clock.advance(100);
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "[FBB-7.0.11-AB1FHMRX$]\r"));
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        QCOMPARE(host.information(1, "B\r"), okAnswer(1));
        world.clock.advance(2000);
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "QQ2BBS BBS, QTH JO00AA.\r"));
        QCOMPARE(host.command(1, "G"), okAnswer(1));
        world.clock.advance(3000);
        QCOMPARE(host.command(1, "G"),
                 dataAnswer(1, 7, "Hello QQ1ZZZ, you are now on channel 1.\r"));
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "(1) QQ2BBS BBS (H for help) >\r"));
        // Between paced frames nothing is queued for the host, so the status is empty while the
        // next frame is still due.
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 4"));
        world.clock.advance(1000);
        QCOMPARE(host.command(1, "G"), dataAnswer(1, 7, "73 de QQ2BBS\r"));
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ2BBS"));
    }

    // Node answers start with "***", and calls and the unknown command word come back upper-cased.
    // A call ending in "-99" is answered "Invalid call" rather than a connect outcome.
    void relaysThroughANode_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("nodeAnswer");
        QTest::newRow("connect onward")
            << QByteArray("C QQ7ECH\r") << QByteArray("*** CONNECTED to QQ7ECH\r");
        QTest::newRow("lower case, long verb")
            << QByteArray("connect qq7ech\r") << QByteArray("*** CONNECTED to QQ7ECH\r");
        QTest::newRow("busy station")
            << QByteArray("C QQ8BSY\r") << QByteArray("*** BUSY from QQ8BSY\r");
        QTest::newRow("station that never answers")
            << QByteArray("C QQ9NOA\r") << QByteArray("*** FAILURE with QQ9NOA\r");
        QTest::newRow("nobody with that call")
            << QByteArray("C QQ6XYZ\r") << QByteArray("*** FAILURE with QQ6XYZ\r");
        QTest::newRow("bad call") << QByteArray("C QQ6XYZ-99\r")
                                  << QByteArray("*** Invalid call\r");
        QTest::newRow("unknown command")
            << QByteArray("xyz\r") << QByteArray("*** Unknown command: XYZ\r");
    }
    void relaysThroughANode() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, nodeAnswer);
        World world;
        world.connect(1, "QQ3NOD");
        // The whole line goes as one information frame. received joins everything the node sends
        // back.
        world.host.information(1, line);
        QCOMPARE(world.received(1), nodeAnswer);
    }

    void relaysDataBothWaysOnceConnectedOnward() {
        World world;
        world.connect(1, "QQ3NOD");
        // The line after the connect command in the same frame already goes onward.
        world.host.information(1, "C QQ7ECH\rfirst\r");
        QCOMPARE(world.received(1), QByteArray("*** CONNECTED to QQ7ECH\rfirst\r"));
        // Once the user is connected onward, lines reach the echo station and come back unchanged,
        // with no node text added.
        world.host.information(1, "ping\r");
        QCOMPARE(world.received(1), QByteArray("ping\r"));
    }

    void tellsTheUserWhenTheFarEndLeaves() {
        World world;
        world.connect(1, "QQ3NOD");
        world.host.information(1, "C QQ4NOD\r");
        QCOMPARE(world.received(1), QByteArray("*** CONNECTED to QQ4NOD\r"));
        world.host.information(1, "B\r"); // ends the link from QQ3NOD to QQ4NOD
        // When QQ4NOD ends the onward link, the user stays linked to QQ3NOD, gets the Reconnected
        // notice, and can connect onward again.
        QCOMPARE(world.received(1), QByteArray("*** Reconnected to QQ3NOD\r"));
        world.host.information(1, "C QQ7ECH\r");
        QCOMPARE(world.received(1), QByteArray("*** CONNECTED to QQ7ECH\r"));
    }

    void nodeEndsTheOnwardLinkWithTheUsersLink() {
        World world;
        world.connect(1, "QQ3NOD");
        world.host.information(1, "C QQ4NOD\r");
        world.received(1);
        // Ending the user's link also ends QQ3NOD's link to QQ4NOD. The second user on channel 2
        // reaching QQ4NOD shows this.
        world.host.command(1, "D");
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ3NOD"));
        // QQ4NOD is free again: a new user gets through to it.
        world.connect(2, "QQ3NOD");
        world.host.information(2, "C QQ4NOD\r");
        QCOMPARE(world.received(2), QByteArray("*** CONNECTED to QQ4NOD\r"));
    }

    void reportsAStationThatEndsTheLink() {
        World world;
        world.connect(1, "QQ3NOD");
        // The node ends the link itself on "bye". The channel is freed, and later information is
        // refused with code 2.
        world.host.information(1, "bye\r");
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ3NOD"));
        QCOMPARE(world.host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 0"));
        QCOMPARE(world.host.information(1, "late\r"), textAnswer(1, 2, "CHANNEL NOT CONNECTED"));
    }

    void takesACallOnTheFirstFreeChannel() {
        World world;
        // The station is created raw so the test keeps a pointer after the Tnc takes ownership.
        // The pointer stays valid for as long as world lives.
        auto *caller = new CallingStation("QQ5CAL");
        world.tnc.addStation(std::unique_ptr<Station>(caller));
        world.connect(1, "QQ7ECH");
        // callNow connects at once. Channel 1 is taken, so the call lands on channel 2, which
        // shows CONNECTED, then the caller's greeting, and then echoes what the host sends.
        caller->callNow();
        QVERIFY(caller->isConnected());
        QCOMPARE(world.host.command(2, "G"), textAnswer(2, 3, "(2) CONNECTED to QQ5CAL"));
        QCOMPARE(world.received(2), QByteArray("Hello from QQ5CAL\r"));
        world.host.information(2, "echo me\r");
        QCOMPARE(world.received(2), QByteArray("echo me\r"));
    }

    void refusesACallWhenNoChannelIsFree() {
        World world;
        auto *caller = new CallingStation("QQ5CAL");
        world.tnc.addStation(std::unique_ptr<Station>(caller));
        // "Y 1" leaves a single channel, and the connect below takes it. The incoming call is
        // therefore refused, and the caller records Busy as its lastFailure.
        world.host.command(0, "Y 1");
        world.connect(1, "QQ7ECH");
        caller->callNow();
        QVERIFY(!caller->isConnected());
        QCOMPARE(caller->lastFailure(), std::optional(ConnectAnswer::Busy));
    }

    void callsTheTncAfterItsDelay() {
        World world;
        // The caller waits 3000 ms: nothing has happened at 2900, and CONNECTED is on channel 1 by
        // 3100. Ten seconds later channel 2 is still empty, so the caller calls only once.
        auto *caller = new CallingStation("QQ5CAL", 3000);
        world.tnc.addStation(std::unique_ptr<Station>(caller));
        world.clock.advance(2900);
        QCOMPARE(world.host.command(1, "G"), okAnswer(1));
        world.clock.advance(200);
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) CONNECTED to QQ5CAL"));
        world.clock.advance(10000); // it calls once only
        world.host.pollAll(1);
        QCOMPARE(world.host.command(2, "G"), okAnswer(2));
    }

    void reportsLinkFailureWhenTheStationGoesOffTheAir() {
        World world;
        HostLine &host = world.host;
        host.command(0, "M SC");
        world.tnc.setLinkDelay(1000);
        world.connect(1, "QQ7ECH");
        host.pollAll(0);
        QCOMPARE(host.information(1, "never heard\r"), okAnswer(1));
        // loseLink returns true for a link that is up and reports LINK FAILURE. The queued line
        // goes with the link. The only frame monitored afterwards is an RR0+ from the own call,
        // and the channel can connect again without violations.
        QVERIFY(world.tnc.loseLink(1));
        QCOMPARE(host.command(1, "G"), textAnswer(1, 3, "(1) LINK FAILURE with QQ7ECH"));
        world.clock.advance(2000);
        QCOMPARE(host.command(1, "G"), okAnswer(1)); // the waiting frame went with the link
        QCOMPARE(host.command(1, "L"), textAnswer(1, 1, "0 0 0 0 0 0"));
        QCOMPARE(host.pollAll(0), QByteArrayList{textAnswer(0, 4, "fm QQ1ZZZ to QQ7ECH ctl RR0+")});
        world.connect(1, "QQ7ECH");
        QCOMPARE(world.tnc.violationCount(), 0);
    }

    void losesOnlyALinkThatIsUp() {
        World world;
        world.tnc.setConnectDelay(1000);
        world.host.command(2, "C QQ7ECH");
        // loseLink returns false for a link still being set up, a free channel, channel 0, and the
        // out-of-range numbers 11 and -1.
        QVERIFY(!world.tnc.loseLink(2)); // still being set up
        QVERIFY(!world.tnc.loseLink(1));
        QVERIFY(!world.tnc.loseLink(0));
        QVERIFY(!world.tnc.loseLink(11));
        QVERIFY(!world.tnc.loseLink(-1));
    }

    void countsPendingItemsAgainstTheBuffers() {
        World world;
        world.connect(1, "QQ7ECH");
        world.host.information(1, "one\r");
        world.host.information(1, "two\r");
        // The two echoed lines are still unread on channel 1 when @B is asked, and this is the
        // buffer figure expected in that state.
        QCOMPARE(world.host.command(0, "@B"), textAnswer(0, 1, "8190"));
    }
};

QTEST_GUILESS_MAIN(TncLinksTest)
#include "test_tncsim_links.moc"
