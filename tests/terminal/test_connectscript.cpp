/*
 * Drives a QsoChannel through connect scripts, login challenges and the sysop login. It feeds the
 * channel link events and received records, then checks what it sends and when its automation
 * ends. ScriptFixture adds to ChannelFixture a home BBS, a script file and an optional
 * password.ini in the fixture's home, plus a spy on automationEnded. The usual order is: start the
 * script, set the link state to Connected, report the first hop's link status, then feed
 * responses, advancing the fixture's clock to reach timeouts. Commands and texts are recorded in
 * separate send lists, so the first connect command can be told apart from later steps typed over
 * the link.
 */
#include "ChannelFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using krx::test::ChannelFixture;

namespace {

// A channel with the script autocon\bbs.txt of the given lines and password.ini.
class ScriptFixture : public ChannelFixture {
public:
    // Every script fixture makes QQ2BBS the home BBS; password.ini is written only when passwords
    // are given, so without it no login is pending.
    explicit ScriptFixture(const QByteArray &script, const QByteArray &passwords = {})
        : ChannelFixture([](Settings &s) { s.homeBbs = "QQ2BBS"; }) {
        home.write("autocon/bbs.txt", script);
        if (!passwords.isEmpty())
            home.write("password.ini", passwords);
    }

    // Starts the script; the connect command it sends counts as made here, as host-mode
    // control notes it.
    bool start(int procedure, const QString &path = QStringLiteral("autocon\\bbs.txt")) {
        // StartScript returns false when the script cannot run, and the connect flag then stays
        // false as well.
        const bool started = engine->StartScript(procedure, path);
        engine->channelState().connect_initiated_here = started;
        return started;
    }

    // Counts automationEnded emissions; each carries the number of the procedure that ended as its
    // first argument.
    QSignalSpy ended{engine.get(), &QsoChannel::automationEnded};
};

// A hop through a node, then the BBS; the empty line between them is dropped from the script's
// steps.
constexpr char twoHops[] = "c QQ3NOD\r\n\r\nC QQ2BBS\r\n";

} // namespace

class ConnectScriptTest : public QObject {
    Q_OBJECT

private slots:
    // The second step goes out only after the node's link is up; the script ends at the
    // node's "CONNECTED TO"; the connect wait ends at the first text after it.
    void twoHopsThroughANode() {
        ScriptFixture f(twoHops);
        QVERIFY(f.start(procedures::connectWait));
        // Only the first step goes out at start, and as a command rather than as text.
        QCOMPARE(f.send.commands, QByteArrayList{"c QQ3NOD"});
        QCOMPARE(f.send.commandKinds, QList<ReplyKind>{ReplyKind::Command});
        QCOMPARE(f.engine->procedureState().scriptLines, (QByteArrayList{"c QQ3NOD", "C QQ2BBS"}));
        QVERIFY(f.send.texts.isEmpty());

        f.setLinkState(LinkState::Connected); // as the link event of the text below sets it
        f.linkStatus("(1) CONNECTED to QQ3NOD");
        // Each later step is sent as text with CR once the previous hop reports CONNECTED.
        QCOMPARE(f.send.texts, QByteArrayList{"C QQ2BBS\r"});
        // A node's progress message neither advances nor ends the script.
        f.response(7, "NOD3:QQ3NOD} Trying QQ2BBS\r");
        QVERIFY(f.engine->procedureState().scriptActive);
        // The last hop's CONNECTED ends the script and empties its steps, but the connect wait
        // goes on and nothing more is sent.
        f.response(7, "NOD3:QQ3NOD} *** CONNECTED to QQ2BBS\r");
        QVERIFY(!f.engine->procedureState().scriptActive);
        QVERIFY(f.engine->procedureState().scriptLines.isEmpty());
        QCOMPARE(f.send.texts.size(), 1);
        QCOMPARE(f.ended.size(), 0);
        // The first text after that ends the wait, reporting connectWait and returning the
        // procedure to none.
        f.response(7, "[FBB-7.0.11-AB1FHMRX$]\r");
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.ended[0][0].toInt(), int(procedures::connectWait));
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
    }

    // One connect per step, however the texts come.
    void eachConnectAdvancesOneStep_data() {
        QTest::addColumn<QByteArrayList>("records");
        // Duplicate CONNECTED lines in one record advance one step only. A line cut across records
        // is rejoined before matching, and a prompt after the line advances nothing.
        QTest::newRow("two CONNECTED TO lines in one record")
            << QByteArrayList{"*** CONNECTED to QQ4NOD\r*** CONNECTED to QQ4NOD\r"};
        QTest::newRow("a line split across two records")
            << QByteArrayList{"*** CONNEC", "TED to QQ4NOD\r"};
        QTest::newRow("a line and the prompt after it")
            << QByteArrayList{"*** CONNECTED to QQ4NOD\r", "NOD4> "};
    }
    void eachConnectAdvancesOneStep() {
        QFETCH(QByteArrayList, records);
        // Three steps, so after the QQ3NOD link and one QQ4NOD connect exactly two texts go out,
        // and the script still waits for QQ2BBS.
        ScriptFixture f("c QQ3NOD\r\nC QQ4NOD\r\nC QQ2BBS\r\n");
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ3NOD");
        for (const QByteArray &record : records)
            f.response(7, record);
        QCOMPARE(f.send.texts, (QByteArrayList{"C QQ4NOD\r", "C QQ2BBS\r"}));
        QVERIFY(f.engine->procedureState().scriptActive);
    }

    void nodeFailuresGetADisconnect_data() {
        QTest::addColumn<QByteArray>("text");
        // Each node message below counts as a failed hop.
        QTest::newRow("timeout") << QByteArray("NOD3:QQ3NOD} Timeout\r");
        QTest::newRow("failure") << QByteArray("*** Failure with QQ2BBS\r");
        QTest::newRow("busy") << QByteArray("*** Busy from QQ2BBS\r");
        QTest::newRow("invalid call") << QByteArray("Invalid call\r");
    }
    void nodeFailuresGetADisconnect() {
        QFETCH(QByteArray, text);
        ScriptFixture f(twoHops);
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ3NOD");
        f.response(7, text);
        // A failed hop is answered with a D command after the first connect command.
        QCOMPARE(f.send.commands, (QByteArrayList{"c QQ3NOD", "D"}));
        // The script and the automation end only when the link's disconnect is reported.
        f.linkStatus("(1) DISCONNECTED fm QQ3NOD");
        QVERIFY(!f.engine->procedureState().scriptActive);
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
    }

    void channelNotConnectedEndsTheScript() {
        ScriptFixture f(twoHops);
        QVERIFY(f.start(procedures::connectWait));
        // Marks the automation as claimed so the test can see the failure release the claim.
        f.engine->channelState().automation_claimed = true;
        // This reply comes on code 2, not the 7 used for received station text.
        f.response(2, "CHANNEL NOT CONNECTED\r");
        QVERIFY(!f.engine->procedureState().scriptActive);
        QVERIFY(!f.engine->channelState().automation_claimed);
        QCOMPARE(f.ended.size(), 1);
    }

    void aScriptThatCannotRunSendsNothing_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("path");
        // A file that does not exist and a file of only empty lines both make StartScript fail
        // before any command is sent.
        QTest::newRow("missing") << QByteArray(twoHops) << "autocon\\none.txt";
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n") << "autocon\\bbs.txt";
    }
    void aScriptThatCannotRunSendsNothing() {
        QFETCH(QByteArray, script);
        QFETCH(QString, path);
        ScriptFixture f(script);
        QVERIFY(!f.start(procedures::connectWait, path));
        QVERIFY(f.send.commands.isEmpty());
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
    }

    // A transfer this version does not have yet closes the link once connected and says so.
    void aProcedureNotBuiltEndsAtTheConnect() {
        ScriptFixture f("c QQ2BBS\r\n");
        // plainFetch is a procedure the channel cannot carry out: the script still connects, then
        // sends d and ends, reporting plainFetch.
        QVERIFY(f.start(procedures::plainFetch));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ2BBS");
        QCOMPARE(f.send.commands, (QByteArrayList{"c QQ2BBS", "d"}));
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.ended[0][0].toInt(), int(procedures::plainFetch));
        // The channel writes its notice to the received text, so the last line shows it.
        QVERIFY(f.rxLines().last().startsWith("T\xe4t\xe4 siirtoa ei ole"));
    }

    // With a password for the station the connect wait answers its challenge and ends at
    // the prompt that follows.
    void theConnectWaitAnswersTheLoginChallenge() {
        // The [bbs] section sets the password, the prompt word and md=5 for this station.
        ScriptFixture f("c QQ2BBS\r\n",
                        "[bbs]\r\npassword=secret\r\npassword prompt=QQ2BBS>\r\nmd=5\r\n");
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ2BBS");
        // Ordinary text ends a plain connect wait, but not while a login is pending.
        f.response(7, "Hello\r");
        QCOMPARE(f.ended.size(), 0); // a login is pending: the wait goes on to the prompt
        // Positions 3, 1 and 5 of "secret" give "cse", sent as the only text because the connect
        // went out as a command.
        f.response(7, "QQ2BBS> 3 1 5\r");
        QCOMPARE(f.send.texts.size(), 1);
        QVERIFY(f.send.texts[0].startsWith("cse"));
        QCOMPARE(f.ended.size(), 0);
        // The prompt after the answer ends the wait.
        f.response(7, "(1) QQ2BBS> ");
        QCOMPARE(f.ended.size(), 1);
    }

    // A challenge is answered whole, however the records cut it: positions at their line end,
    // even when the next line comes in the same record.
    void aChallengeSplitOverRecordsIsAnsweredWhole_data() {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<int>("answeredAfter"); // records
        // In each row the answer goes out with the second record, the one completing the challenge
        // line; the prompt ends the wait by the last record.
        QTest::newRow("the positions cut")
            << QByteArrayList{"QQ2BBS> 3 1", " 5\r", "(1) QQ2BBS> "} << 2;
        QTest::newRow("the line end with the prompt")
            << QByteArrayList{"QQ2BBS> 3 1 5", "\r(1) QQ2BBS> "} << 2;
        QTest::newRow("the prompt word cut")
            << QByteArrayList{"QQ2B", "BS> 3 1 5\r", "(1) QQ2BBS> "} << 2;
    }
    void aChallengeSplitOverRecordsIsAnsweredWhole() {
        QFETCH(QByteArrayList, records);
        QFETCH(int, answeredAfter);
        // No md key here; the position challenge needs no digest.
        ScriptFixture f("c QQ2BBS\r\n", "[bbs]\r\npassword=secret\r\npassword prompt=QQ2BBS>\r\n");
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ2BBS");
        for (int record = 0; record < records.size(); ++record) {
            f.response(7, records[record]);
            // Nothing is sent before the answering record, and exactly one text from it on.
            QCOMPARE(f.send.texts.size(), record + 1 >= answeredAfter ? 1 : 0);
        }
        QVERIFY2(f.send.texts[0].startsWith("cse"), f.send.texts[0].constData());
        QCOMPARE(f.ended.size(), 1);
    }

    // The record that completes the script may already hold the challenge and the prompt.
    void theRecordThatEndsTheScriptMayHoldTheLogin() {
        ScriptFixture f(twoHops, "[bbs]\r\npassword=secret\r\npassword prompt=QQ2BBS>\r\n");
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ3NOD");
        // One record holds the final hop's CONNECTED, the challenge and the prompt, and all three
        // are acted on in that order.
        f.response(7, "NOD3:QQ3NOD} *** CONNECTED to QQ2BBS\rQQ2BBS> 3 1 5\r(1) QQ2BBS> ");
        QCOMPARE(f.send.texts.size(), 2); // the script's step, then the answer
        QVERIFY(f.send.texts[1].startsWith("cse"));
        QCOMPARE(f.ended.size(), 1);
    }

    // A station that never asks (a DX cluster given a password): the wait ends after
    // loginWaitMs with a notice, nothing stays pending, and the typing shows again.
    void theLoginWaitHasAnEnd() {
        // The prompt word PASSWORD: never arrives, only DX spots.
        ScriptFixture f("c QQ5DX\r\n", "[bbs]\r\npassword=secret\r\npassword prompt=PASSWORD:\r\n");
        QVERIFY(f.start(procedures::connectWait));
        f.setLinkState(LinkState::Connected);
        f.linkStatus("(1) CONNECTED to QQ5DX");
        for (int spot = 0; spot < 9; ++spot) { // a spot every 15 s: the link is never silent
            f.response(7, "DX de QQ6AB:     14025.0  QQ0XYZ       CQ DX   1234Z\a\a\r");
            // Nine steps of 15000 ms add up to 135 s, enough here to pass loginWaitMs even though
            // spots keep arriving.
            f.clock.advance(15000);
        }
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
        // The timeout clears the pending password.
        QVERIFY(f.engine->procedureState().login.password.isEmpty());
        QVERIFY(f.engine->rx().text().contains("Kirjautumiskehotetta ei tullut 2 minuutissa"));
        // Text shown after the wait has ended reaches the received text again.
        f.engine->ShowText("typed\r", 8);
        QVERIFY(f.engine->rx().text().contains("typed"));
    }

    // The sys command: the station's challenge is answered (MD5 over the bracketed number and
    // the password), the wait ends at the station's next prompt.
    void sysopLoginAnswersAndWaitsForThePrompt() {
        ChannelFixture f([](Settings &s) { s.homeBbs = "QQ2BBS"; });
        f.setLinkState(LinkState::Connected);
        // The login holds the password, the command to send, the prompt that carries the challenge
        // and the MD5 choice.
        f.engine->SysopLogin({"SecretPw2025", "SYS", "QQ2BBS-0>", true});
        // SysopLogin types the command as text and starts the sysopLogin procedure.
        QCOMPARE(f.send.texts, QByteArrayList{"SYS\r"});
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::sysopLogin));
        f.response(7, "QQ2BBS-0>  3 1 5 2 4 [a7Xk20Qz9B]\r");
        // A bracketed challenge is answered with the 32-digit digest and CR, with no filler.
        QCOMPARE(f.send.texts.last(), QByteArray("89f8bbcb941be3aec999fcddef6c6001\r"));
        // The answer alone does not end the procedure; the station's next prompt does.
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::sysopLogin));
        f.response(7, "Ok\r(1) QQ2BBS BBS (H for help) >\r");
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
        // Ending the procedure also leaves no SysopLoginWait running.
        QVERIFY(!f.engine->procedures().isRunning(ProcedureFamily::SysopLoginWait));
    }

    // The sysop challenge in two records, its bracket closed before its line end: answered
    // once, with the whole challenge.
    void aSysopChallengeSplitOverTwoRecords() {
        ChannelFixture f([](Settings &s) { s.homeBbs = "QQ2BBS"; });
        f.setLinkState(LinkState::Connected);
        f.engine->SysopLogin({"SecretPw2025", "SYS", "QQ2BBS-0>", true});
        // Positions with neither a line end nor a closing bracket are held back, so nothing beyond
        // SYS is sent.
        f.response(7, "QQ2BBS-0>  3 1 5");
        QCOMPARE(f.send.texts, QByteArrayList{"SYS\r"});
        // The closing bracket completes the challenge in the second record, so it is answered at
        // once.
        f.response(7, " 2 4 [a7Xk20Qz9B]");
        QCOMPARE(f.send.texts.last(), QByteArray("89f8bbcb941be3aec999fcddef6c6001\r"));
        f.response(7, "\r"); // the challenge line is no prompt
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::sysopLogin));
        f.response(7, "Ok\r(1) QQ2BBS BBS (H for help) >\r");
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
        // Two texts in all: SYS and the single answer.
        QCOMPARE(f.send.texts.size(), 2);
    }

    void theSysopWaitHasAnEnd() {
        ChannelFixture f([](Settings &s) { s.homeBbs = "QQ2BBS"; });
        f.setLinkState(LinkState::Connected);
        f.engine->SysopLogin({"SecretPw2025", "SYS", "QQ2BBS-0>", true});
        // One second before loginWaitMs the sysop wait is still on; reaching the full loginWaitMs
        // ends it, stops its wait and clears the password.
        f.clock.advance(QsoChannel::loginWaitMs - 1000);
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::sysopLogin));
        f.clock.advance(1000);
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
        QVERIFY(!f.engine->procedures().isRunning(ProcedureFamily::SysopLoginWait));
        QVERIFY(f.engine->procedureState().login.password.isEmpty());
    }

    void sysopLoginWithoutAPasswordSendsNothing() {
        ChannelFixture f;
        f.setLinkState(LinkState::Connected);
        // An empty password makes SysopLogin do nothing, not even send the command.
        f.engine->SysopLogin({{}, "SYS", "QQ2BBS-0>", true});
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(f.engine->procedureState().Procedure, int(procedures::none));
    }

    void isPrompt_data() {
        QTest::addColumn<QByteArray>("bbsPrompt");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("the home BBS before its >")
            << QByteArray() << QByteArray("(1) QQ2BBS>") << true;
        QTest::newRow("lower case") << QByteArray() << QByteArray("qq2bbs de qq1zzz>") << true;
        // The call starting at zero-based index 10 still counts; at index 11 it does not.
        QTest::newRow("the call at position 11")
            << QByteArray() << QByteArray("0123456789QQ2BBS>") << true;
        QTest::newRow("the call at position 12")
            << QByteArray() << QByteArray("01234567890QQ2BBS>") << false;
        QTest::newRow("no >") << QByteArray() << QByteArray("QQ2BBS ready") << false;
        // The '>' must come after the call.
        QTest::newRow("> before the call") << QByteArray() << QByteArray("> QQ2BBS") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray() << false;
        // A set prompt is found anywhere in the line, and once set it replaces the home-call rule.
        QTest::newRow("the set prompt anywhere")
            << QByteArray("=>") << QByteArray("Enter cmd =>") << true;
        QTest::newRow("the set prompt wins")
            << QByteArray("=>") << QByteArray("(1) QQ2BBS>") << false;
    }
    void isPrompt() {
        QFETCH(QByteArray, bbsPrompt);
        QFETCH(QByteArray, line);
        QFETCH(bool, prompt);
        ChannelFixture f([&](Settings &s) {
            s.homeBbs = "QQ2BBS";
            s.bbsPrompt = bbsPrompt;
            // bbsPromptSet decides whether the set prompt applies, so an empty prompt leaves the
            // home-call rule in force.
            s.bbsPromptSet = !bbsPrompt.isEmpty();
        });
        QCOMPARE(f.engine->IsPrompt(line), prompt);
    }
};

QTEST_GUILESS_MAIN(ConnectScriptTest)
#include "test_connectscript.moc"
