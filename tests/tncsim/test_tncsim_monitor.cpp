// What the simulated TNC shows on channel 0: the frames of its own links, frames heard on
// the air and its own unproto frames, as the M setting asks.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/EchoStation.h"

#include <QtTest>

using namespace krx::tncsim;
using krx::test::dataAnswer;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::okAnswer;
using krx::test::textAnswer;

// Registering MonitorFrame as a metatype lets QTest::addColumn<MonitorFrame> and QFETCH carry it
// as row data.
Q_DECLARE_METATYPE(krx::tncsim::MonitorFrame)

namespace {

// Sends unproto frames when told to and keeps what it hears.
class BeaconStation final : public Station {
public:
    using Station::Station;
    void beacon(const QByteArray &to, const QByteArray &data) {
        // The frame goes out from this station through its network. Channel 0 shows it as a UI
        // frame with pid F0, followed by its contents.
        network().sendUnproto(*this, to, data);
    }
    void heardUnproto(const QByteArray &from, const QByteArray &to,
                      const QByteArray &data) override {
        // Heard frames are recorded as "from>to:data" with no digipeaters. A host frame sent via
        // QQ3NOD is therefore kept as "QQ1ZZZ>FBB:…".
        heard << from + '>' + to + ':' + data;
    }
    QByteArrayList heard;
};

// On channel 0 a header uses code 4 when no contents follow and code 5 when they do. The contents
// come as a separate code-6 answer.
QByteArray header(int code, const QByteArray &text) {
    return textAnswer(0, code, text);
}
QByteArray contents(const QByteArray &data) {
    return dataAnswer(0, 6, data);
}

struct World {
    // The M flags are applied after host mode and the own call are set, so each test chooses which
    // frames channel 0 shows.
    explicit World(const QByteArray &monitorFlags) {
        tnc.addStation(std::make_unique<EchoStation>("QQ7ECH"));
        // The Tnc takes ownership of the station. World keeps only the raw pointer to drive it.
        tnc.addStation(std::unique_ptr<Station>(beacon));
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
        host.command(0, "M " + monitorFlags);
    }

    // The clock starts at a fixed moment whose time of day matches the stamps expected by the K
    // and style tests.
    FakeClock clock{QDateTime(QDate(2026, 12, 11), QTime(0, 1, 39))};
    Tnc tnc{clock};
    HostLine host{tnc};
    // Default member initializers run before the constructor body, so the station already exists
    // when addStation hands it to tnc.
    BeaconStation *beacon = new BeaconStation("QQ2BBS");
};

} // namespace

class TncMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheFramesOfItsOwnLink() {
        World world("UISC");
        HostLine &host = world.host;
        host.command(1, "C QQ7ECH");
        host.information(1, "hi\r");
        host.command(1, "D");
        const QByteArrayList expected{
            header(4, "fm QQ1ZZZ to QQ7ECH ctl SABM+"),
            header(4, "fm QQ7ECH to QQ1ZZZ ctl UA-"),
            header(5, "fm QQ1ZZZ to QQ7ECH ctl I00^ pid F0"),
            contents("hi\r"),
            header(4, "fm QQ7ECH to QQ1ZZZ ctl RR1v"),
            header(5, "fm QQ7ECH to QQ1ZZZ ctl I10^ pid F0"),
            contents("hi\r"),
            header(4, "fm QQ1ZZZ to QQ7ECH ctl RR1v"),
            header(4, "fm QQ1ZZZ to QQ7ECH ctl DISC+"),
            header(4, "fm QQ7ECH to QQ1ZZZ ctl UA-"),
        };
        QCOMPARE(host.pollAll(0), expected);
    }

    void countsMonitoredFramesInTheStatus() {
        World world("UISC");
        world.host.command(1, "C QQ7ECH");
        world.host.information(1, "hi\r");
        // SABM, UA, two I frames with contents and two RR: six frames, eight items.
        QCOMPARE(world.host.command(0, "L"), textAnswer(0, 1, "0 6"));
        world.host.command(0, "G");
        // After one G the count is 5, not 7. The figure counts frames, not items, and the G took
        // the SABM header.
        QCOMPARE(world.host.command(0, "L"), textAnswer(0, 1, "0 5"));
    }

    void showsInjectedFramesWithTheirContents() {
        World world("UISC");
        const MonitorFrame broadcast{
            "QQ2BBS", "FBB", {}, "UI", "F0", "5301 B 1234 ALL@WW QQ3ABC 261211 Test broadcast\r"};
        // injectMonitorFrame returns true when the frame is shown. With no pid and no info only a
        // code-4 header is given, and digipeaters appear after "via".
        QVERIFY(world.tnc.injectMonitorFrame(broadcast));
        QVERIFY(world.tnc.injectMonitorFrame({"QQ3NOD", "QQ9ABC", {"QQ4DIG"}, "DM-", {}, {}}));
        QCOMPARE(world.host.command(0, "G"), header(5, "fm QQ2BBS to FBB ctl UI pid F0"));
        QCOMPARE(world.host.command(0, "G"), contents(broadcast.info));
        QCOMPARE(world.host.command(0, "G"), header(4, "fm QQ3NOD to QQ9ABC via QQ4DIG ctl DM-"));
        QCOMPARE(world.host.command(0, "G"), okAnswer(0));
    }

    void stampsHeadersWhileKIsOn() {
        World world("UISC");
        // K 1 turns stamping on before the date and time are set. Each header then ends with " -
        // date time".
        world.host.command(0, "K 1");
        world.host.command(0, "K 11.12.26");
        world.host.command(0, "K 00:01:39");
        world.tnc.injectMonitorFrame({"QQ1ZZZ", "QQ3NOD", {}, "SABM+", {}, {}});
        QCOMPARE(world.host.command(0, "G"),
                 header(4, "fm QQ1ZZZ to QQ3NOD ctl SABM+ - 11/12/26 00:01:39"));
    }

    void refusesContentsLongerThanAFrame() {
        World world("UISC");
        // 256 bytes is the most a frame carries, the same size that cuts long echoes into frames.
        // A frame of 257 bytes is refused outright.
        QVERIFY(
            !world.tnc.injectMonitorFrame({"QQ2BBS", "FBB", {}, "UI", "F0", QByteArray(257, 'x')}));
        QVERIFY(
            world.tnc.injectMonitorFrame({"QQ2BBS", "FBB", {}, "UI", "F0", QByteArray(256, 'x')}));
    }

    // The style other transports deliver: "Fm"/"To"/"Via", the frame type in angle brackets
    // with its numbers, poll or final, pid and length, and the time of day even with K off.
    void writesHeadersInTheAgwpeStyle_data() {
        // In this style Len counts the info bytes, 48 for the first row. Control "I01^" turns into
        // "R0 S1", "+" into P and "-" into F, while "^" and "v" add nothing.
        QTest::addColumn<MonitorFrame>("frame");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("mailbox broadcast")
            << MonitorFrame{"QQ2BBS", "FBB", {}, "UI", "F0", QByteArray(48, 'x')}
            << QByteArray("1:Fm QQ2BBS To FBB <UI pid=F0 Len=48 >[00:01:39]");
        QTest::newRow("UI command through two digipeaters")
            << MonitorFrame{"QQ1ZZZ", "QQ2BBS", {"QQ3NOD-6", "QQ3NOD-15"}, "UI^", "F0", "? x\r"}
            << QByteArray(
                   "1:Fm QQ1ZZZ To QQ2BBS Via QQ3NOD-6,QQ3NOD-15 <UI pid=F0 Len=4 >[00:01:39]");
        QTest::newRow("I frame, receive and send numbers")
            << MonitorFrame{"QQ3NOD", "QQ1ZZZ", {}, "I01^", "F0", "hi\r"}
            << QByteArray("1:Fm QQ3NOD To QQ1ZZZ <I R0 S1 pid=F0 Len=3 >[00:01:39]");
        QTest::newRow("RR response") << MonitorFrame{"QQ1ZZZ", "QQ3NOD", {}, "RR1v", {}, {}}
                                     << QByteArray("1:Fm QQ1ZZZ To QQ3NOD <RR R1 >[00:01:39]");
        QTest::newRow("SABM with poll") << MonitorFrame{"QQ1ZZZ", "QQ3NOD", {}, "SABM+", {}, {}}
                                        << QByteArray("1:Fm QQ1ZZZ To QQ3NOD <SABM P >[00:01:39]");
        QTest::newRow("DM with final") << MonitorFrame{"QQ3NOD", "QQ1ZZZ", {}, "DM-", {}, {}}
                                       << QByteArray("1:Fm QQ3NOD To QQ1ZZZ <DM F >[00:01:39]");
    }
    void writesHeadersInTheAgwpeStyle() {
        QFETCH(MonitorFrame, frame);
        QFETCH(QByteArray, text);
        World world("UISC");
        world.tnc.setMonitorStyle(MonitorStyle::Agwpe);
        world.host.command(0, "K 00:01:39");
        QVERIFY(world.tnc.injectMonitorFrame(frame));
        // The header code follows the contents: 5 with info, then a code-6 answer, and 4 without.
        QCOMPARE(world.host.command(0, "G"), header(frame.info.isEmpty() ? 4 : 5, text));
        if (!frame.info.isEmpty())
            QCOMPARE(world.host.command(0, "G"), contents(frame.info));
        QCOMPARE(world.host.command(0, "G"), okAnswer(0));
    }

    void keepsTheTncStyleByDefault() {
        World world("UISC");
        world.host.command(0, "K 00:01:39");
        QVERIFY(world.tnc.injectMonitorFrame({"QQ2BBS", "FBB", {}, "UI", "F0", "x\r"}));
        // Without setMonitorStyle the TNC style stays in force, and no time is added even though K
        // was set.
        QCOMPARE(world.host.command(0, "G"), header(5, "fm QQ2BBS to FBB ctl UI pid F0"));
    }

    void monitorsAsTheFlagsSay_data() {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing with N") << QByteArray("N") << QByteArray("UI") << false;
        QTest::newRow("N wins") << QByteArray("NUISC") << QByteArray("UI") << false;
        QTest::newRow("UI with U") << QByteArray("U") << QByteArray("UI^") << true;
        QTest::newRow("UI without U") << QByteArray("ISC") << QByteArray("UI") << false;
        QTest::newRow("I with I") << QByteArray("I") << QByteArray("I35+") << true;
        QTest::newRow("I without I") << QByteArray("USC") << QByteArray("I35+") << false;
        QTest::newRow("SABM with S") << QByteArray("S") << QByteArray("SABM+") << true;
        QTest::newRow("RR without S") << QByteArray("UIC") << QByteArray("RR2v") << false;
    }
    void monitorsAsTheFlagsSay() {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, control);
        QFETCH(bool, shown);
        World world(flags);
        const MonitorFrame frame{"QQ2BBS", "QQ3ABC", {}, control, {}, {}};
        QCOMPARE(world.tnc.injectMonitorFrame(frame), shown);
        // frame.header() is the TNC-style header text, so a shown frame must match it exactly.
        QCOMPARE(world.host.command(0, "G"), shown ? header(4, frame.header()) : okAnswer(0));
    }

    void needsTheCFlagWhileALinkIsUp() {
        World world("UIS");
        world.host.command(1, "C QQ7ECH");
        // The own-link frames are drained first. While a link is up without the C flag, injected
        // frames are hidden, and after "M UISC" the same frame is shown.
        world.host.pollAll(0);
        QVERIFY(!world.tnc.injectMonitorFrame({"QQ2BBS", "FBB", {}, "UI", "F0", "x"}));
        world.host.command(0, "M UISC");
        QVERIFY(world.tnc.injectMonitorFrame({"QQ2BBS", "FBB", {}, "UI", "F0", "x"}));
    }

    void showsUnprotoFromStations() {
        World world("UISC");
        // A station's unproto frame shows on channel 0 as a UI header with code 5, followed by its
        // contents.
        world.beacon->beacon("FBB", "5302 P 120 QQ1ZZZ@QQ2BBS QQ3ABC 261211 Hi\r");
        QCOMPARE(world.host.command(0, "G"), header(5, "fm QQ2BBS to FBB ctl UI pid F0"));
        QCOMPARE(world.host.command(0, "G"),
                 contents("5302 P 120 QQ1ZZZ@QQ2BBS QQ3ABC 261211 Hi\r"));
    }

    void sendsTheHostsUnprotoToEveryStation() {
        World world("UISC");
        // On channel 0, C sets the unproto destination and digipeater. Information on channel 0
        // then reaches every station and is monitored as "UI^" via QQ3NOD.
        QCOMPARE(world.host.command(0, "C FBB via QQ3NOD"), okAnswer(0));
        QCOMPARE(world.host.information(0, "? 5301\r"), okAnswer(0));
        QCOMPARE(world.beacon->heard, QByteArrayList{"QQ1ZZZ>FBB:? 5301\r"});
        QCOMPARE(world.host.command(0, "G"),
                 header(5, "fm QQ1ZZZ to FBB via QQ3NOD ctl UI^ pid F0"));
        QCOMPARE(world.host.command(0, "G"), contents("? 5301\r"));
        QCOMPARE(world.tnc.violationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TncMonitorTest)
#include "test_tncsim_monitor.moc"
