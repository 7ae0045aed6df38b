// The automatic commands on the engine as main() builds it, against the simulated TNC in
// simulated time: a node QQ3NOD and an echo station QQ7ECH behind it.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "store/HeaderRecord.h"
#include "store/ListFile.h"
#include "terminal/QsoChannel.h"
#include "tncsim/DxClusterStation.h"
#include "tncsim/EchoStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/NodeStation.h"
#include "tncsim/Tnc.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

// Drives the automatic commands of an engine built as main() builds it, with a simulated TNC
// holding a node QQ3NOD, an echo station QQ7ECH and a DX cluster QQ5DX, all in simulated time.
// Each test builds a Fixture, which writes the program directory, starts the engine and waits for
// host mode. The test then calls Automation commands and checks command enabling, channel choice,
// procedures, prompts and links. Prompts come from a ScriptedPrompter: answers and inputs are
// queued before the call, and each shown box is recorded. patienceMs caps how much simulated time
// runUntil may advance before it gives up and returns false.
constexpr qint64 patienceMs = 30000;

// Engine plus simulated TNC for one test; members are initialised in declaration order, so clock,
// tnc, home and the recording services must stay above engine, which reads them.
class Fixture {
public:
    // The timers text is spliced into the [krx asetus] section of KRX.INI. An empty bbsScript
    // writes no autocon/bbs.txt, which gives the missing-script cases.
    explicit Fixture(const QByteArray &timers = "poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n",
                     const QByteArray &bbsScript = "c QQ3NOD\r\nC QQ7ECH\r\n",
                     const std::function<void(test::TempProgramDir &)> &prepare = {}) {
        // All three stations share the one simulated TNC, so links made through any channel reach
        // them.
        tnc.addStation(std::make_unique<tncsim::NodeStation>("QQ3NOD"));
        tnc.addStation(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        tnc.addStation(std::make_unique<tncsim::DxClusterStation>("QQ5DX"));
        // prepare runs before the fixed files are written, so any file it writes under the same
        // name as those below is overwritten.
        if (prepare)
            prepare(home);
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("KRX.INI", "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n"
                              "kanavien maara=3\r\n" +
                                  timers + "[laatikko]\r\noma BBS=QQ7ECH\r\n");
        if (!bbsScript.isEmpty())
            home.write("autocon/bbs.txt", bbsScript);
        // Every transport the engine creates talks to the same tnc and clock, so the test sees
        // exactly what the engine sends.
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        // start, createChannels and startHostMode must run in this order; channel numbers 1 to 3
        // used by the tests exist only after createChannels(3).
        engine.start();
        engine.createChannels(3);
        engine.startHostMode();
        // Waiting for the line watchdog means host mode is running before any test command is
        // issued.
        runUntil([this] { return engine.hostMode().lineWatchdog().isActive(); });
    }

    // Advances simulated time until done returns true; callers wrap it in QVERIFY, because a false
    // result means patienceMs ran out.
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

// A header marked for fetching in ALL and a written message in OMAT: F6 and F7 have work.
void markAndWrite(test::TempProgramDir &home) {
    // A bulletin header (kind 'B') numbered 1001 on both sides with status toFetch gives the
    // message fetch a marked header to work on.
    HeaderRecord marked;
    marked.kind = 'B';
    marked.status = status::toFetch;
    marked.number = marked.bbs_number = 1001;
    // Each list file begins with ListFile::mark followed by the encoded records.
    home.write("data/ALL.lst", ListFile::mark + marked.encode());
    // A private message (kind 'P') still notSent, with its text in mail/OMAT/101.txt, gives the
    // send command a message to send.
    HeaderRecord written;
    written.kind = 'P';
    written.status = status::notSent;
    written.number = 101;
    written.to = QByteArray("QQ3ABC");
    home.write("data/OMAT.lst", ListFile::mark + written.encode());
    home.write("mail/OMAT/101.txt", "Hello\r\n");
}

// Collects the text of every box the prompter showed, in the order shown, so a test can compare
// all messages at once.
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
        // Default fixture: every timer at zero, and bbs.txt connects to the node and then through
        // it to QQ7ECH.
        Fixture f;
        f.engine.selectChannel(2);
        f.automation().Bbs();
        // The command is disabled as soon as it starts, and it stays recorded on the selected
        // channel 2.
        QVERIFY(!f.engine.commandEnabled(Command::Bbs));
        QCOMPARE(f.automation().channelOf(Command::Bbs), 2);
        QVERIFY(f.runUntil([&] { return !f.channel(2).procedureState().scriptActive; }));
        // The TNC link is to the node alone; the QQ7ECH connect goes through the node's own
        // command line.
        QCOMPARE(f.tnc.linkedCall(2), QByteArray("QQ3NOD"));
        QVERIFY(!f.engine.commandEnabled(Command::Bbs)); // the connect wait waits for a text
        // The echo station answers the typed line, and that received text ends the connect wait.
        QVERIFY(f.channel(2).typeEnter("hello"));
        QVERIFY(f.runUntil([&] { return f.engine.commandEnabled(Command::Bbs); }));
        QCOMPARE(f.channel(2).procedureState().Procedure, int(procedures::none));
        f.automation().Bbs(); // the channel is connected now
        // Once the link is up, a second F2 on the same channel is refused with this single
        // message.
        QCOMPARE(texts(f.prompter), QStringList{"Tällä kanavalla on jo yhteys menossa"});
        // The simulated TNC also records protocol violations, and a correct exchange leaves none.
        QCOMPARE(f.tnc.violationCount(), 0);
    }

    // Which channel a fetch takes: the active one when free, else the highest free one.
    void fetchTakesAFreeChannel_data() {
        QTest::addColumn<int>("active");
        QTest::addColumn<QList<int>>("connected");
        QTest::addColumn<int>("chosen");
        // Channel 0 is the monitor, never taken. With three channels the highest free one is 3;
        // when 3 is busy, 2 is chosen; with all busy, 0 means no channel.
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
        // With no free channel the fetch never starts, so the command stays enabled, and it shows
        // no prompt either.
        QCOMPARE(f.engine.commandEnabled(Command::FetchHeaders), chosen == 0);
        QVERIFY(f.prompter.shown.empty());
    }

    // A station that never gives the BBS prompt: after ten minutes without a word the link is
    // closed and the fetch ends, ready for its next period.
    void aSilentStationIsLeftAfterTenMinutes() {
        // With lista aika=2 the header fetch period is 2 * 60000 ms. The script only connects to
        // the echo station, which never sends a BBS prompt.
        Fixture f("poissa aika=0\r\nlista aika=2\r\nmessu aika=0\r\n", "c QQ7ECH\r\n");
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(Origin::User);
        // The periodic fetch timer is stopped while a fetch runs, so it cannot start a second one.
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        QVERIFY(f.runUntil([&] { return !f.channel(1).procedureState().scriptActive; }));
        // One second short of the silence limit the fetch still holds the command.
        f.clock.advance(QsoChannel::procedureSilenceMs - 1000);
        QVERIFY(!f.engine.commandEnabled(Command::FetchHeaders));
        f.clock.advance(1000);
        // Reaching the limit ends the fetch; its timer is restarted with the full configured
        // period.
        QVERIFY(f.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(f.engine.headerFetchTimer().isActive());
        QCOMPARE(f.engine.headerFetchTimer().interval(), 2 * 60000);
        QVERIFY(f.runUntil([&] { return f.tnc.linkedCall(1).isEmpty(); }));
        // The channel's receive window records why the link was dropped, while no prompt box is
        // shown.
        QVERIFY(f.channel(1).rx().text().contains("10 minuuttiin"));
        QVERIFY(f.prompter.shown.empty());
    }

    void cancellingAHeaderFetch() {
        // QQ9ZZZ has no station behind the node, so the fetch stays linked to QQ3NOD and never
        // reaches a BBS.
        Fixture f("poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n", "c QQ3NOD\r\nC QQ9ZZZ\r\n");
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(Origin::User);
        QVERIFY(f.runUntil([&] { return f.tnc.linkedCall(1) == "QQ3NOD"; }));
        // The queued Yes answers the question the second F5 raises, so the running fetch is
        // cancelled.
        f.prompter.answerNext(MessageAnswer::Yes);
        f.automation().FetchHeaders(Origin::User);
        QCOMPARE(f.prompter.shown.back().text, QString("Listan haku on jo menossa\rlopetetaako ?"));
        QVERIFY(f.runUntil([&] { return f.engine.commandEnabled(Command::FetchHeaders); }));
        // Cancelling both frees the command and drops the link to the node.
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
        // The {} script argument means autocon/bbs.txt is never written.
        Fixture f("poissa aika=0\r\nlista aika=5\r\nmessu aika=0\r\n", {});
        QSignalSpy chooser(&f.automation(), &Automation::chooserRequested);
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(fromTimer ? Origin::Timer : Origin::User);
        // A command that cannot find its script releases everything at once: the command is
        // enabled again and the channel is unclaimed.
        QVERIFY(f.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(!f.channel(1).channelState().automation_claimed);
        if (fromTimer) {
            QVERIFY(f.prompter.shown.empty());
            QVERIFY(chooser.isEmpty());
            // From the timer, the fetch timer is left running for its next period.
            QVERIFY(f.engine.headerFetchTimer().isActive());
            return;
        }
        QVERIFY(texts(f.prompter).value(0).startsWith("Script tiedosto bbs.txt ei ole"));
        QCOMPARE(chooser.size(), 1);
        // The chooser signal carries the channel and the missing script's file name.
        QCOMPARE(chooser[0], (QVariantList{1, QString("bbs.txt")}));
        // Written meanwhile: the command runs again.
        f.home.write("autocon/bbs.txt", "c QQ7ECH\r\n");
        // RerunPending retries the command the user started; now that the script exists it runs
        // and disables the command.
        f.automation().RerunPending();
        QVERIFY(!f.engine.commandEnabled(Command::FetchHeaders));
    }

    // The chooser open on a channel keeps it: a fetch takes another one, and OK starts the
    // chosen script on the chooser's channel alone.
    void aFetchNeverTakesTheChannelOfAnOpenChooser_data() {
        QTest::addColumn<bool>("fromTimer");
        QTest::newRow("from the user") << false;
        QTest::newRow("from the timer") << true;
    }
    void aFetchNeverTakesTheChannelOfAnOpenChooser() {
        QFETCH(bool, fromTimer);
        Fixture f("poissa aika=0\r\nlista aika=5\r\nmessu aika=0\r\n", "c QQ7ECH\r\n");
        f.engine.selectChannel(3);
        // F4 opens the chooser on channel 3 and claims the channel until the chooser closes.
        f.automation().ConnectTo();
        QVERIFY(f.channel(3).channelState().automation_claimed);
        f.automation().FetchHeaders(fromTimer ? Origin::Timer : Origin::User);
        // Channel 3 is the highest but claimed, so the fetch falls to channel 2.
        QCOMPARE(f.automation().channelOf(Command::FetchHeaders), 2);
        QCOMPARE(f.channel(2).startingProcedure(), int(procedures::headerListingFetch));
        // The script path uses a backslash separator. Closing the chooser starts the connect wait
        // only on channel 3 and leaves channel 2's fetch as it was.
        f.automation().chooserClosed(3, QStringLiteral("autocon\\bbs.txt"));
        QCOMPARE(f.channel(3).startingProcedure(), int(procedures::connectWait));
        QCOMPARE(f.channel(2).startingProcedure(), int(procedures::headerListingFetch));
        QVERIFY(f.prompter.shown.empty());
    }

    // OK on a chooser whose channel is no longer free starts nothing there and says why.
    void theChosenScriptStartsOnlyOnAFreeChannel_data() {
        QTest::addColumn<bool>("linkUp");
        QTest::addColumn<QString>("told");
        QTest::newRow("a link came up") << true << "Tällä kanavalla on jo yhteys menossa";
        QTest::newRow("a procedure runs")
            << false << "Tällä kanavalla on jo menossa jokin automaattitoiminnoista";
    }
    void theChosenScriptStartsOnlyOnAFreeChannel() {
        QFETCH(bool, linkUp);
        QFETCH(QString, told);
        Fixture f;
        f.engine.selectChannel(1);
        f.automation().ConnectTo();
        // Either case makes the channel busy between opening and closing the chooser: a link set
        // by hand, or a procedure written straight into the state.
        if (linkUp)
            f.channel(1).channelState().linkState = LinkState::Connected;
        else
            f.channel(1).procedureState().Procedure = procedures::sysopLogin;
        // The refusal leaves the script unstarted, no starting procedure, and exactly one message
        // telling which case applied.
        f.automation().chooserClosed(1, QStringLiteral("autocon\\bbs.txt"));
        QVERIFY(!f.channel(1).procedureState().scriptActive);
        QCOMPARE(f.channel(1).startingProcedure(), int(procedures::none));
        QCOMPARE(texts(f.prompter), QStringList{told});
        // Five simulated seconds show that nothing was sent to the TNC either.
        f.clock.advance(5000);
        QVERIFY(f.tnc.linkedCall(1).isEmpty());
    }

    // Closed without a script (Cancel, Esc, the close button): the channel is free again and
    // F4 opens a new chooser there.
    void aChooserClosedWithoutAScriptGivesTheChannelBack() {
        Fixture f;
        QSignalSpy chooser(&f.automation(), &Automation::chooserRequested);
        f.engine.selectChannel(2);
        f.automation().ConnectTo();
        // std::nullopt stands for a chooser closed without choosing a script.
        f.automation().chooserClosed(2, std::nullopt);
        QVERIFY(!f.channel(2).channelState().automation_claimed);
        f.automation().ConnectTo();
        // The second F4 finds the channel free and emits a second chooser request.
        QCOMPARE(chooser.size(), 2);
    }

    // F5 or F6 from the user without bbs.txt: the fetch timers keep running.
    void aMissingScriptLeavesTheFetchTimersRunning_data() {
        QTest::addColumn<bool>("messages");
        QTest::newRow("fetch headers") << false;
        QTest::newRow("fetch messages") << true;
    }
    void aMissingScriptLeavesTheFetchTimersRunning() {
        QFETCH(bool, messages);
        // With poissa aika=0 both fetch timers are already running at start, unlike the idle test
        // where poissa aika=1 holds them back. markAndWrite gives the message fetch a marked
        // header, so it reaches the script check instead of stopping at the "nothing to fetch"
        // message.
        Fixture f("poissa aika=0\r\nlista aika=5\r\nmessu aika=5\r\n", {}, markAndWrite);
        Timer &timer = messages ? f.engine.messageFetchTimer() : f.engine.headerFetchTimer();
        QVERIFY(timer.isActive());
        f.engine.selectChannel(1);
        if (messages)
            f.automation().FetchMessages(Origin::User);
        else
            f.automation().FetchHeaders(Origin::User);
        QVERIFY(texts(f.prompter).value(0).startsWith("Script tiedosto bbs.txt ei ole"));
        // Unlike a finished fetch, the user's failed attempt does not stop or restart the timer.
        QVERIFY(timer.isActive());
    }

    // Only the command the user started runs again once its script is written, and once.
    void onlyTheUsersCommandRunsAgainOnce() {
        Fixture f("poissa aika=0\r\nlista aika=5\r\nmessu aika=0\r\n", {});
        f.engine.selectChannel(1);
        f.automation().Bbs();
        // The timer-started fetch fails silently, so the count stays at the one message from F2.
        f.automation().FetchHeaders(Origin::Timer); // also without its script, silently
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        f.home.write("autocon/bbs.txt", "c QQ7ECH\r\n");
        f.automation().RerunPending();
        QVERIFY(!f.engine.commandEnabled(Command::Bbs));
        // Only the user's F2 is pending; the timer's fetch is not rerun and keeps the command
        // enabled.
        QVERIFY(f.engine.commandEnabled(Command::FetchHeaders));
        QCOMPARE(f.channel(1).startingProcedure(), int(procedures::connectWait));
        // The pending entry was consumed, so a second RerunPending starts nothing: no new message,
        // F2 still on channel 1, and channels 2 and 3 idle.
        f.automation().RerunPending();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.automation().channelOf(Command::Bbs), 1);
        QCOMPARE(f.channel(3).startingProcedure(), int(procedures::none));
        QCOMPARE(f.channel(2).startingProcedure(), int(procedures::none));
    }

    // The three "cancel the running transfer?" questions: No is the default, so Enter cancels
    // nothing.
    void cancelQuestionsDefaultToNo_data() {
        // The command travels as an int through the data table and is cast back to Command in the
        // switch.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("question");
        QTest::newRow("fetch headers")
            << int(Command::FetchHeaders) << "Listan haku on jo menossa\rlopetetaako ?";
        QTest::newRow("fetch messages")
            << int(Command::FetchMessages) << "Viestien haku on jo menossa.\rLopetetaako ?";
        QTest::newRow("send messages")
            << int(Command::SendMessages) << "Viestien lähetys on jo menossa\rlopetetaako ?";
    }
    void cancelQuestionsDefaultToNo() {
        QFETCH(int, command);
        QFETCH(QString, question);
        // markAndWrite gives each of the three commands work to do, and the script connects
        // straight to the echo station.
        Fixture f("poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n", "c QQ7ECH\r\n",
                  markAndWrite);
        f.engine.selectChannel(1);
        const auto run = [&f, command] {
            switch (Command(command)) {
            case Command::FetchHeaders:
                f.automation().FetchHeaders(Origin::User);
                break;
            case Command::FetchMessages:
                f.automation().FetchMessages(Origin::User);
                break;
            // SendMessages is the only other row, so default handles it.
            default:
                f.automation().SendMessages();
                break;
            }
        };
        run();
        QVERIFY(f.runUntil([&] { return f.tnc.linkedCall(1) == "QQ7ECH"; }));
        // Nothing is queued in the prompter, so the question is answered with its default button.
        run(); // the question, answered with its default button
        QCOMPARE(f.prompter.shown.back().text, question);
        // The button set must be YesNoDefaultNo; with it Enter leaves the transfer running.
        QVERIFY(f.prompter.shown.back().buttons == MessageButtons::YesNoDefaultNo);
        f.clock.advance(5000);
        // Five seconds later the link is still up and the command is still disabled, so nothing
        // was cancelled.
        QCOMPARE(f.tnc.linkedCall(1), QByteArray("QQ7ECH"));
        QVERIFY(!f.engine.commandEnabled(Command(command)));
    }

    // The sys command on a channel whose fetch waits for the BBS prompt: refused, the fetch
    // goes on.
    void sysCommandRefusesWhileAProcedureRuns() {
        // password.ini supplies a sysop password, so the sys command gets past its password check
        // and the refusal comes only from the running fetch.
        Fixture f("poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n", "c QQ7ECH\r\n",
                  [](test::TempProgramDir &home) {
                      home.write("password.ini", "[sysop password]\r\npassword=pw\r\n"
                                                 "command=SYS\r\n");
                  });
        f.engine.selectChannel(1);
        f.automation().FetchHeaders(Origin::User);
        // After the script the fetch is waiting for a BBS prompt that the echo station never
        // sends.
        QVERIFY(f.runUntil([&] { return !f.channel(1).procedureState().scriptActive; }));
        f.automation().SysCommand();
        QCOMPARE(texts(f.prompter),
                 QStringList{"Tällä kanavalla on jo menossa jokin automaattitoiminnoista"});
        QCOMPARE(f.channel(1).procedureState().Procedure, int(procedures::headerListingFetch));
        // Neither the procedure nor a sysop login wait was started by the refused command.
        QVERIFY(!f.channel(1).procedures().isRunning(ProcedureFamily::SysopLoginWait));
    }

    // F3 to a DX cluster given a password it never asks for: its spots keep the link alive,
    // and after the login wait the command is free and the typing shows.
    void aDxClusterThatNeverAsksEndsTheLoginWait() {
        // The empty bbsScript is unused here; F3 reads autocon/dx_clu.txt, and password.ini names
        // a password prompt that the cluster never sends.
        Fixture f("poissa aika=0\r\nlista aika=0\r\nmessu aika=0\r\n", {},
                  [](test::TempProgramDir &home) {
                      home.write("autocon/dx_clu.txt", "c QQ5DX\r\n");
                      home.write("password.ini", "[dx_clu]\r\npassword=secret\r\n"
                                                 "password prompt=PASSWORD:\r\n");
                  });
        f.engine.selectChannel(1);
        f.automation().DxCluster();
        QVERIFY(f.runUntil([&] { return !f.channel(1).procedureState().scriptActive; }));
        // After the script the channel waits in connectWait for the password prompt.
        QCOMPARE(f.channel(1).procedureState().Procedure, int(procedures::connectWait));
        // Advancing exactly loginWaitMs ends that wait without the prompt ever arriving.
        f.clock.advance(QsoChannel::loginWaitMs);
        QCOMPARE(f.channel(1).procedureState().Procedure, int(procedures::none));
        QVERIFY(f.engine.commandEnabled(Command::DxCluster));
        // The channel is left in DX mode, so the typed text below goes to the cluster.
        QVERIFY(f.channel(1).procedureState().dx_mode);
        QVERIFY(f.channel(1).typeEnter("sh/dx"));
        QVERIFY(f.runUntil([&] { return f.channel(1).rx().text().contains("sh/dx"); }));
        // The link to the cluster outlives the login wait.
        QCOMPARE(f.tnc.linkedCall(1), QByteArray("QQ5DX"));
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
        // The default fixture writes no list data, so no header is marked for fetching.
        Fixture f;
        f.engine.selectChannel(1);
        // With nothing to fetch the command ends before any script is read: a message from the
        // user's F6, silence from the timer.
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
        // poissa aika=1 gives a 60000 ms idle period; lista aika=2 gives a 2 * 60000 ms header
        // fetch period.
        Fixture f("poissa aika=1\r\nlista aika=2\r\nmessu aika=0\r\n", "c QQ7ECH\r\n");
        f.engine.setOption(Option::TimersOff, timersOff);
        QVERIFY(f.engine.idleTimer().isActive());
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        f.clock.advance(50000);
        // Activity restarts the idle period, so the 50 s already spent no longer count.
        f.engine.noteActivity(); // the user is there: the idle period starts again
        f.clock.advance(50000);
        // Only 50 s have passed since the activity, so the fetch timers have not started.
        QVERIFY(!f.engine.headerFetchTimer().isActive());
        f.clock.advance(10000);
        // At 60 s the idle period ends; the fetch timers start only when timers are not switched
        // off.
        QCOMPARE(f.engine.headerFetchTimer().isActive(), !timersOff);
        f.clock.advance(2 * 60000);
        // One header period later the fetch runs unattended and disables the command; with timers
        // off it stays enabled.
        QCOMPARE(f.engine.commandEnabled(Command::FetchHeaders), timersOff);
        QVERIFY(f.prompter.shown.empty());
    }

    // Minutes the timer cannot hold, and negative ones, are refused; the gap stays.
    void dxSoundDelayRefusesWhatItCannotHold_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("refused");
        // The interval is an int of milliseconds: 35791 * 60000 = 2147460000 fits under
        // 2147483647, while 35792 * 60000 = 2147520000 does not.
        QTest::newRow("the most") << "35791" << 35791 * 60000 << false;
        QTest::newRow("one more") << "35792" << 3 * 60000 << true;
        QTest::newRow("far too many") << "99999999999999999999" << 3 * 60000 << true;
        // Refused answers leave the preset 3-minute interval and show the range message.
        QTest::newRow("negative") << "-2" << 3 * 60000 << true;
        // Text that is not a number sets the interval to 0 without any message.
        QTest::newRow("no number: no gap") << "soon" << 0 << false;
    }
    void dxSoundDelayRefusesWhatItCannotHold() {
        QFETCH(QString, answer);
        QFETCH(int, interval);
        QFETCH(bool, refused);
        Fixture f;
        // The interval is preset so that a refusal can be seen leaving it unchanged.
        f.engine.dxQuietTimer().setInterval(3 * 60000);
        f.prompter.inputNext(answer);
        f.automation().DxSoundDelay();
        QCOMPARE(f.engine.dxQuietTimer().interval(), interval);
        QCOMPARE(texts(f.prompter), refused
                                        ? QStringList{"DX-äänien väliaika on 0 - 35791 minuuttia."}
                                        : QStringList{});
    }

    // The special string is stored in capitals as Windows-1252 text.
    void dxSpecialStringInCapitals() {
        Fixture f;
        // The input mixes lower case letters inside and outside ASCII, so both kinds of
        // capitalisation are checked in the stored bytes.
        f.prompter.inputNext(QStringLiteral("kärkölä qq9dx"));
        f.automation().DxSpecialString();
        QCOMPARE(f.engine.settings().dxSpecialString, QByteArray("K\xc4RK\xd6L\xc4 QQ9DX"));
        // A cancelled input leaves the stored string alone, although the prompt was shown a second
        // time.
        f.prompter.inputNext(std::nullopt);
        f.automation().DxSpecialString();
        QCOMPARE(f.prompter.inputPrompts.size(), 2);
        QCOMPARE(f.engine.settings().dxSpecialString, QByteArray("K\xc4RK\xd6L\xc4 QQ9DX"));
    }

    void dxSoundDelayInMinutes() {
        Fixture f;
        f.prompter.inputNext(QStringLiteral("3"));
        f.automation().DxSoundDelay();
        QCOMPARE(f.engine.dxQuietTimer().interval(), 3 * 60000);
        // std::nullopt is a cancelled input box; the interval keeps its last value.
        f.prompter.inputNext(std::nullopt); // cancelled: unchanged
        f.automation().DxSoundDelay();
        QCOMPARE(f.engine.dxQuietTimer().interval(), 3 * 60000);
        QCOMPARE(f.prompter.inputPrompts.size(), 2);
        // Plain ASCII input is stored in capitals as well.
        f.prompter.inputNext(QStringLiteral("qq9dx"));
        f.automation().DxSpecialString();
        QCOMPARE(f.engine.settings().dxSpecialString, QByteArray("QQ9DX"));
    }
};

// Runs the tests without a GUI application. The moc include below is needed because
// AutomationTest, a Q_OBJECT, is declared in this .cpp file.
QTEST_GUILESS_MAIN(AutomationTest)
#include "test_automation.moc"
