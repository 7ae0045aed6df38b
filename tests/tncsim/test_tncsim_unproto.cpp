// The mailbox's unproto header service as the host sees it on channel 0, as LinFBB runs it:
// every 5 s a round broadcasts the header lines after its position to FBB and answers the
// requests "? MMMMMMMMCC" sent unproto to the mailbox; broadcasts dropped on purpose leave
// gaps.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/BbsStation.h"

#include <QtTest>

using namespace krx::tncsim;
using namespace krx::test;

namespace {

const QByteArray mailboxHeader = "fm QQ2BBS to FBB ctl UI pid F0";

// A TNC in host mode monitoring everything, with a mailbox in FBB's form holding the
// messages 101 to 1000.
struct World {
    explicit World(qint64 postIntervalMs = 0) {
        auto station = std::make_unique<BbsStation>("QQ2BBS", BbsStation::ListingForm::Fbb, 900,
                                                    postIntervalMs);
        bbs = station.get();
        tnc.addStation(std::move(station));
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
        host.command(0, "M UISC");
    }

    // The request as the program sends it: the destination, the text, the destination back.
    void request(const QByteArray &box, const QByteArray &text) {
        QCOMPARE(host.command(0, "C " + box), okAnswer(0));
        QCOMPARE(host.information(0, text + '\r'), okAnswer(0));
        QCOMPARE(host.command(0, "C CQ"), okAnswer(0));
    }

    // The contents of every frame the mailbox sent to FBB, in order; the host's own frames
    // and their contents are passed over.
    QByteArrayList mailboxFrames() {
        QByteArrayList answers;
        for (int round = 0; round < 10; ++round) { // pollAll stops after a thousand polls
            const QByteArrayList more = host.pollAll(0);
            if (more.isEmpty())
                break;
            answers += more;
        }
        QByteArrayList frames;
        for (qsizetype i = 0; i + 1 < answers.size(); ++i)
            if (answers[i] == textAnswer(0, 5, mailboxHeader) && answers[i + 1].at(1) == 6)
                frames << answers[i + 1].mid(3);
        return frames;
    }

    // Lets `count` broadcast rounds go by.
    void rounds(int count) { clock.advance(count * UnprotoService::roundMs); }

    FakeClock clock{QDateTime(QDate(2026, 12, 11), QTime(14, 37, 5), Qt::UTC)};
    Tnc tnc{clock};
    HostLine host{tnc};
    BbsStation *bbs = nullptr;
};

BbsStation::Message bulletin(const QByteArray &subject) {
    BbsStation::Message m;
    m.to = "ALL";
    m.route = "WW";
    m.from = "QQ3ABC";
    m.size = 1234;
    m.subject = subject;
    return m;
}

// The mailbox's own header lines for its last messages.
const QByteArray line998 = "998    B   4189 KRX   @WW     QQ4DEF 261211 Message 998\r";
const QByteArray line999 = "999    B   4226 DX    @WW     QQ3ABC 261211 Message 999\r";
const QByteArray line1000 = "1000   B   4263 SALE  @WW     QQ3ABC 261211 Message 1000\r";
const QByteArray lastThree = line998 + line999 + line1000;

} // namespace

class TncUnprotoTest : public QObject {
    Q_OBJECT

private slots:
    void headerLinesOfTheMessageBase_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bulletin") << 899 << line1000;
        QTest::newRow("private with a route")
            << 895 << QByteArray("996    P   4115 QQ5XYZ@QQ9BBS QQ3ABC 261211 Message 996\r");
        QTest::newRow("private without a route")
            << 890 << QByteArray("991    P   3930 QQ1ZZZ        QQ3ABC 261211 Message 991\r");
    }
    void headerLinesOfTheMessageBase() {
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        const BbsStation bbs("QQ2BBS", BbsStation::ListingForm::Fbb, 900);
        QCOMPARE(BbsStation::unprotoLine(bbs.messages().at(std::size_t(index))), line);
    }

    // FBB broadcasts bulletins and end-user private mail; anything else is a number without a
    // message.
    void numbersWithoutALineGoAsHash_data() {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bulletin") << 1000 << line1000;
        QTest::newRow("private to a user")
            << 991 << QByteArray("991    P   3930 QQ1ZZZ        QQ3ABC 261211 Message 991\r");
        QTest::newRow("private with a route") << 996 << QByteArray("996    #\r");
        QTest::newRow("killed") << 999 << QByteArray("999    #\r");
    }
    void numbersWithoutALineGoAsHash() {
        QFETCH(qint32, number);
        QFETCH(QByteArray, line);
        BbsStation bbs("QQ2BBS", BbsStation::ListingForm::Fbb, 900);
        bbs.kill(999);
        QCOMPARE(bbs.broadcastLine(number), line);
    }

    void longFieldsAreCutAsFbbCutsThem() {
        BbsStation::Message m = bulletin(QByteArray(40, 'x'));
        m.number = 5301;
        m.type = "B";
        m.route = "QQ9BBS.#QQ.FIN";
        m.size = 2000000;
        m.date = "261211";
        QCOMPARE(BbsStation::unprotoLine(m),
                 "5301   B 999999 ALL   @QQ9BBS QQ3ABC 261211 " + QByteArray(34, 'x') + '\r');
    }

    // A new message: a code 5 header from the mailbox to FBB, then its line as code 6, in
    // either header style.
    void postingBroadcastsTheHeader_data() {
        QTest::addColumn<bool>("agwpe");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bulletin, type filled in")
            << false << QByteArray() << QByteArray("WW") << mailboxHeader
            << QByteArray("1001   B   1234 ALL   @WW     QQ3ABC 261211 Test broadcast\r");
        QTest::newRow("private, no route")
            << false << QByteArray("PN") << QByteArray() << mailboxHeader
            << QByteArray("1001   P   1234 ALL           QQ3ABC 261211 Test broadcast\r");
        QTest::newRow("AGWPE style")
            << true << QByteArray("B$") << QByteArray("WW")
            << QByteArray("1:Fm QQ2BBS To FBB <UI pid=F0 Len=59 >[00:00:05]")
            << QByteArray("1001   B   1234 ALL   @WW     QQ3ABC 261211 Test broadcast\r");
    }
    void postingBroadcastsTheHeader() {
        QFETCH(bool, agwpe);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, route);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, line);
        World world;
        if (agwpe)
            world.tnc.setMonitorStyle(MonitorStyle::Agwpe);
        BbsStation::Message message = bulletin("Test broadcast");
        message.type = type;
        message.route = route;
        QCOMPARE(world.bbs->post(message), 1001);
        QCOMPARE(world.host.pollAll(0), QByteArrayList{}); // it waits for the next round
        world.rounds(1);
        QCOMPARE(world.host.pollAll(0),
                 (QByteArrayList{textAnswer(0, 5, header), dataAnswer(0, 6, line)}));
        QCOMPARE(world.bbs->newestNumber(), 1001);
        QCOMPARE(world.tnc.violationCount(), 0);
    }

    void numbersContinueAfterTheNewest() {
        World world;
        QVERIFY(world.bbs->kill(1000));
        QCOMPARE(world.bbs->post(bulletin("one")), 1001);
        QCOMPARE(world.bbs->post(bulletin("two")), 1002);
        world.rounds(1);
        // One round, one frame: as many lines as fit in 250 characters.
        QCOMPARE(world.mailboxFrames(),
                 QByteArrayList{"1001   B   1234 ALL   @WW     QQ3ABC 261211 one\r"
                                "1002   B   1234 ALL   @WW     QQ3ABC 261211 two\r"});
        QVERIFY(!world.bbs->kill(1000));
    }

    // Requests sent to a box are answered in the next round; the lines after a number within
    // the back limit follow from the round after.
    void answersRequests_data() {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArrayList>("frames");
        QTest::newRow("three behind")
            << QByteArray("QQ2BBS") << QByteArray("? 000003E5E8") << QByteArrayList{lastThree};
        QTest::newRow("lower-case digits")
            << QByteArray("QQ2BBS") << QByteArray("? 000003e5e8") << QByteArrayList{lastThree};
        QTest::newRow("through a digipeater")
            << QByteArray("QQ2BBS, QQ3NOD-6") << QByteArray("? 000003E5E8")
            << QByteArrayList{lastThree};
        QTest::newRow("in step") << QByteArray("QQ2BBS") << QByteArray("? 000003E8EB")
                                 << QByteArrayList{"1000   !!\r"};
        QTest::newRow("ahead of the mailbox")
            << QByteArray("QQ2BBS") << QByteArray("? 000003EDF0") << QByteArrayList{"1000   !!\r"};
        QTest::newRow("for 0: no request")
            << QByteArray("QQ2BBS") << QByteArray("? 0000000000") << QByteArrayList{};
        QTest::newRow("wrong check value")
            << QByteArray("QQ2BBS") << QByteArray("? 000003E5E9") << QByteArrayList{};
        QTest::newRow("check value missing")
            << QByteArray("QQ2BBS") << QByteArray("? 000003E5") << QByteArrayList{};
        QTest::newRow("to another box")
            << QByteArray("QQ3BBS") << QByteArray("? 000003E5E8") << QByteArrayList{};
    }
    void answersRequests() {
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, request);
        QFETCH(QByteArrayList, frames);
        World world;
        world.request(box, request);
        QCOMPARE(world.mailboxFrames(), QByteArrayList{});
        world.rounds(2);
        QCOMPARE(world.mailboxFrames(), frames);
        QCOMPARE(world.tnc.violationCount(), 0);
    }

    // The mailbox's own settings: missing messages, refused callers, the back limit and
    // another box call.
    void answersRequestsAsItIsSetUp_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArrayList>("frames");
        QTest::newRow("a number without a message")
            << 0 << QByteArray("QQ2BBS") << QByteArrayList{line998 + "999    #\r" + line1000};
        QTest::newRow("a refused caller")
            << 1 << QByteArray("QQ2BBS") << QByteArrayList{"1000   / QQ1ZZZ\r"};
        QTest::newRow("further behind than the back limit")
            << 2 << QByteArray("QQ2BBS")
            << QByteArrayList{"998    ! QQ1ZZZ\r" + line999 + line1000};
        QTest::newRow("box FBB") << 3 << QByteArray("FBB") << QByteArrayList{lastThree};
        QTest::newRow("box FBB, not its own call any more")
            << 3 << QByteArray("QQ2BBS") << QByteArrayList{};
    }
    void answersRequestsAsItIsSetUp() {
        QFETCH(int, setting);
        QFETCH(QByteArray, box);
        QFETCH(QByteArrayList, frames);
        World world;
        switch (setting) {
        case 0:
            QVERIFY(world.bbs->kill(999));
            break;
        case 1:
            world.bbs->refuseUnprotoFrom("qq1zzz");
            break;
        case 2:
            world.bbs->setBackLimit(2);
            break;
        case 3:
            world.bbs->setUnprotoBox("FBB");
            break;
        }
        world.request(box, "? 000003E5E8");
        world.rounds(2);
        QCOMPARE(world.mailboxFrames(), frames);
    }

    // Far behind: the caller's unread private message after the number asked for is told
    // first ("110 ! QQ1ZZZ" and its line); the lines after the back limit follow, a frame of
    // at most 250 characters a round.
    void answersFarBehindWithTheDefaultLimit() {
        World world;
        world.request("QQ2BBS", "? 0000006565"); // 101
        world.rounds(1);
        QCOMPARE(world.mailboxFrames(),
                 QByteArrayList{"110    ! QQ1ZZZ\r" + world.bbs->broadcastLine(111)});
        world.rounds(200);
        const QByteArrayList frames = world.mailboxFrames();
        QByteArray expected;
        for (qint32 number = 501; number <= 1000; ++number)
            expected += world.bbs->broadcastLine(number);
        QCOMPARE(frames.join(), expected);
        for (const QByteArray &frame : frames)
            QVERIFY(frame.size() <= UnprotoService::frameLimit);
    }

    // Two requests in one round: the last one that has something to say is broadcast, and
    // once one was answered from within the back limit the other gets no lines.
    void oneRoundTellsTheLastAnswer() {
        World world;
        world.bbs->setBackLimit(2);
        world.request("QQ2BBS", "? 000003E8EB"); // 1000, in step
        world.request("QQ2BBS", "? 000003E5E8"); // 997, further back than the limit
        world.rounds(1);
        QCOMPARE(world.mailboxFrames(), QByteArrayList{"1000   !!\r"});
        world.rounds(1);
        QCOMPARE(world.mailboxFrames(), QByteArrayList{line999 + line1000});
    }

    // The beacon says where the mailbox stands while its broadcasts are there; not while it
    // catches up.
    void theBeaconTellsTheNewestWhenInStep() {
        World world;
        world.bbs->setBeaconInterval(7000);
        world.clock.advance(7000);
        QCOMPARE(world.mailboxFrames(), QByteArrayList{"1000   !!\r"});
        world.request("QQ2BBS", "? 000003DEE1"); // 990
        world.clock.advance(21000);
        QByteArrayList frames = world.mailboxFrames();
        QCOMPARE(frames.takeLast(), QByteArray("1000   !!\r"));
        QByteArray caughtUp;
        for (qint32 number = 991; number <= 1000; ++number)
            caughtUp += world.bbs->broadcastLine(number);
        QCOMPARE(frames.join(), caughtUp);
    }

    // Dropped broadcasts leave a gap that a request closes.
    void droppedBroadcastsAreAnsweredOnRequest() {
        World world;
        world.bbs->dropBroadcasts(2);
        QCOMPARE(world.bbs->post(bulletin("one")), 1001);
        QCOMPARE(world.bbs->post(bulletin("two")), 1002);
        QCOMPARE(world.bbs->post(bulletin("three")), 1003);
        world.rounds(1);
        const QByteArray one = "1001   B   1234 ALL   @WW     QQ3ABC 261211 one\r";
        const QByteArray two = "1002   B   1234 ALL   @WW     QQ3ABC 261211 two\r";
        const QByteArray three = "1003   B   1234 ALL   @WW     QQ3ABC 261211 three\r";
        QCOMPARE(world.mailboxFrames(), QByteArrayList{three});
        world.request("QQ2BBS", "? 000003E8EB");
        world.rounds(2);
        QCOMPARE(world.mailboxFrames(), QByteArrayList{one + two + three});
    }

    void postsNewBulletinsEverySoOften() {
        World world(60000);
        world.clock.advance(59900);
        QCOMPARE(world.mailboxFrames(), QByteArrayList());
        world.clock.advance(100);
        QCOMPARE(world.mailboxFrames(),
                 QByteArrayList{
                     "1001   B   1853 KRX   @WW     QQ3ABC 261211 New node QQ3NOD-6 on air\r"});
        world.clock.advance(60000);
        const QByteArrayList second = world.mailboxFrames();
        QCOMPARE(second.size(), 1);
        QVERIFY2(second.front().startsWith("1002   B "), second.front().constData());
        QCOMPARE(world.bbs->newestNumber(), 1002);
    }
};

QTEST_GUILESS_MAIN(TncUnprotoTest)
#include "test_tncsim_unproto.moc"
