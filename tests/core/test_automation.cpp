// The automatic commands on the engine as main() builds it, against the simulated TNC in
// simulated time: a node QQ3NOD and an echo station QQ7ECH behind it.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "terminal/QsoChannel.h"
#include "tncsim/EchoStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/NodeStation.h"
#include "tncsim/Tnc.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

constexpr qint64 patienceMs = 30000;

class Fixture {
public:
    explicit Fixture(const QByteArray &timers = "poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n",
                     const QByteArray &bbsScript = "c QQ3NOD\r\nC QQ7ECH\r\n") {
        tnc.addStation(std::make_unique<tncsim::NodeStation>("QQ3NOD"));
        tnc.addStation(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("KRX.INI", "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n"
                              "kanavien maara=3\r\n" +
                                  timers + "[laatikko]\r\noma BBS=QQ7ECH\r\n");
        if (!bbsScript.isEmpty())
            home.write("autocon/bbs.txt", bbsScript);
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        engine.start();
        engine.createChannels(3);
        engine.startHostMode();
        runUntil([this] { return engine.hostMode().lineWatchdog().isActive(); });
    }

    bool runUntil(const std::function<bool()> &done) {
        return test::runUntil(clock, done, patienceMs);
    }

    QsoChannel &channel(int n) { return *engine.channel(n); }
    Automation &automation() { return engine.automation(); }

    test::FakeClock clock;
    tncsim::Tnc tnc{clock};
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock, prompter, sound, shell}};
};

QStringList texts(const test::ScriptedPrompter &prompter) {
    QStringList shown;
    for (const auto &box : prompter.shown)
        shown << box.text;
    return shown;
}

} // namespace

class AutomationTest : public QObject {
    Q_OBJECT

private slots:
    // F2 through the node: the command waits disabled until the connect wait ends.
    void bbsConnectsThroughTheNodeScript() {
        Fixture f;
        f.engine.selectChannel(2);
        f.automation().Bbs();
        QVERIFY(!f.engine.commandEnabled(Command::Bbs));
        QCOMPARE(f.automation().channelOf(Command::Bbs), 2);
        QVERIFY(f.runUntil([&] { return !f.channel(2).procedureState().scriptActive; }));
        QCOMPARE(f.tnc.linkedCall(2), QByteArray("QQ3NOD"));
        QVERIFY(!f.engine.commandEnabled(Command::Bbs)); // the connect wait waits for a text
        QVERIFY(f.channel(2).typeEnter("hello"));
        QVERIFY(f.runUntil([&] { return f.engine.commandEnabled(Command::Bbs); }));
        QCOMPARE(f.channel(2).procedureState().Procedure, int(procedures::none));
        f.automation().Bbs(); // the channel is connected now
        QCOMPARE(texts(f.prompter), QStringList{"Tällä kanavalla on jo yhteys menossa"});
        QCOMPARE(f.tnc.violationCount(), 0);
    }

    // Which channel a fetch takes: the active one when free, else the highest free one.
    void fetchTakesAFreeChannel_data() {
        QTest::addColumn<int>("active");
        QTest::addColumn<QList<int>>("connected");
        QTest::addColumn<int>("chosen");
        QTest::newRow("the active channel") << 1 << QList<int>{} << 1;
        QTest::newRow("the monitor active: the highest") << 0 << QList<int>{} << 3;
        QTest::newRow("the highest free one") << 0 << QList<int>{3} << 2;
        QTest::newRow("the active one is busy") << 3 << QList<int>{3} << 2;
        QTest::newRow("none free") << 0 << QList<int>{1, 2, 3} << 0;
    }
    void fetchTakesAFreeChannel() {
        QFETCH(int, active);
        QFETCH(QList<int>, connected);
        QFETCH(int, chosen);
        Fixture f;
        for (const int n : connected)
            f.channel(n).channelState().linkState = LinkState::Connected;
        f.engine.selectChannel(active);
        f.automation().FetchHeaders(Origin::User);
        QCOMPARE(f.automation().channelOf(Command::FetchHeaders), chosen);
        QCOMPARE(f.engine.commandEnabled(Command::FetchHeaders), chosen == 0);
        QVERIFY(f.prompter.shown.empty());
    }

    // A station that never gives the BBS prompt: after ten minutes without a word the link is
    // closed and the fetch ends, ready for its next period.
    void aSilentStationIsLeftAfterTenMinutes() {
        Fixture f("poissa aika=0\r\nlista aika=2\r\nmessu aika=0\r\n", "c QQ7ECH\r\n");
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(Origin::User);
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        QVERIFY(f.runUntil([&] { return !f.channel(1).procedureState().scriptActive; }));
        f.clock.advance(QsoChannel::procedureSilenceMs - 1000);
        QVERIFY(!f.engine.commandEnabled(Command::FetchHeaders));
        f.clock.advance(1000);
        QVERIFY(f.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(f.engine.headerFetchTimer().isActive());
        QCOMPARE(f.engine.headerFetchTimer().interval(), 2 * 60000);
        QVERIFY(f.runUntil([&] { return f.tnc.linkedCall(1).isEmpty(); }));
        QVERIFY(f.channel(1).rx().text().contains("10 minuuttiin"));
        QVERIFY(f.prompter.shown.empty());
    }

    void cancellingAHeaderFetch() {
        Fixture f("poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n", "c QQ3NOD\r\nC QQ9ZZZ\r\n");
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(Origin::User);
        QVERIFY(f.runUntil([&] { return f.tnc.linkedCall(1) == "QQ3NOD"; }));
        f.prompter.answerNext(MessageAnswer::Yes);
        f.automation().FetchHeaders(Origin::User);
        QCOMPARE(f.prompter.shown.back().text, QString("Listan haku on jo menossa\rlopetetaako ?"));
        QVERIFY(f.runUntil([&] { return f.engine.commandEnabled(Command::FetchHeaders); }));
        QVERIFY(f.tnc.linkedCall(1).isEmpty());
    }

    // A missing script: from the user a message and the chooser's editor; from a timer
    // nothing shows and the timer waits for its next period.
    void aMissingScript_data() {
        QTest::addColumn<bool>("fromTimer");
        QTest::newRow("from the user") << false;
        QTest::newRow("from the timer") << true;
    }
    void aMissingScript() {
        QFETCH(bool, fromTimer);
        Fixture f("poissa aika=0\r\nlista aika=5\r\nmessu aika=0\r\n", {});
        QSignalSpy chooser(&f.automation(), &Automation::chooserRequested);
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(fromTimer ? Origin::Timer : Origin::User);
        QVERIFY(f.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(!f.channel(1).channelState().automation_claimed);
        if (fromTimer) {
            QVERIFY(f.prompter.shown.empty());
            QVERIFY(chooser.isEmpty());
            QVERIFY(f.engine.headerFetchTimer().isActive());
            return;
        }
        QVERIFY(texts(f.prompter).value(0).startsWith("Script tiedosto bbs.txt ei ole"));
        QCOMPARE(chooser.size(), 1);
        QCOMPARE(chooser[0], (QVariantList{1, QString("bbs.txt")}));
        // Written meanwhile: the command runs again.
        f.home.write("autocon/bbs.txt", "c QQ7ECH\r\n");
        f.automation().RerunPending();
        QVERIFY(!f.engine.commandEnabled(Command::FetchHeaders));
    }

    void nothingToFetch_data() {
        QTest::addColumn<bool>("fromTimer");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("from the user") << false << QStringList{"Ei haettavia viestejä."};
        QTest::newRow("from the timer") << true << QStringList{};
    }
    void nothingToFetch() {
        QFETCH(bool, fromTimer);
        QFETCH(QStringList, shown);
        Fixture f;
        f.engine.selectChannel(1);
        f.automation().FetchMessages(fromTimer ? Origin::Timer : Origin::User);
        QCOMPARE(texts(f.prompter), shown);
        QVERIFY(f.engine.commandEnabled(Command::FetchMessages));
        QVERIFY(!f.channel(1).procedureState().scriptActive);
    }

    // With timers in use, no key or mouse for the idle period starts the fetch timers, and
    // the header fetch runs unattended a period later; with timers off nothing starts.
    void idleTimeStartsTheUnattendedFetch_data() {
        QTest::addColumn<bool>("timersOff");
        QTest::newRow("timers on") << false;
        QTest::newRow("timers off") << true;
    }
    void idleTimeStartsTheUnattendedFetch() {
        QFETCH(bool, timersOff);
        Fixture f("poissa aika=1\r\nlista aika=2\r\nmessu aika=0\r\n", "c QQ7ECH\r\n");
        f.engine.setOption(Option::TimersOff, timersOff);
        QVERIFY(f.engine.idleTimer().isActive());
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        f.clock.advance(50000);
        f.engine.noteActivity(); // the user is there: the idle period starts again
        f.clock.advance(50000);
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        f.clock.advance(10000);
        QCOMPARE(f.engine.headerFetchTimer().isActive(), !timersOff);
        f.clock.advance(2 * 60000);
        QCOMPARE(f.engine.commandEnabled(Command::FetchHeaders), timersOff);
        QVERIFY(f.prompter.shown.empty());
    }

    void dxSoundDelayInMinutes() {
        Fixture f;
        f.prompter.inputNext(QStringLiteral("3"));
        f.automation().DxSoundDelay();
        QCOMPARE(f.engine.dxQuietTimer().interval(), 3 * 60000);
        f.prompter.inputNext(std::nullopt); // cancelled: unchanged
        f.automation().DxSoundDelay();
        QCOMPARE(f.engine.dxQuietTimer().interval(), 3 * 60000);
        QCOMPARE(f.prompter.inputPrompts.size(), 2);
        f.prompter.inputNext(QStringLiteral("qq9dx"));
        f.automation().DxSpecialString();
        QCOMPARE(f.engine.settings().dxSpecialString, QByteArray("QQ9DX"));
    }
};

QTEST_GUILESS_MAIN(AutomationTest)
#include "test_automation.moc"
