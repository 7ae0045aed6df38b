/*
 * Drives MonitorEngine through its public calls and checks what reaches the pane, the link state,
 * the lists-window hooks, the send recorder, the log file and the prompter. Most tests feed
 * channel-0 responses through route(), which shows the text first and then captures the response.
 * A code-5 header prepares the engine for the code-6 contents that follow it. After a home-mailbox
 * header those contents go line by line to the UnprotoHooks; after a NODES header they are shown
 * as a decoded table. Each data-driven slot has a _data function that builds the rows the test
 * then fetches.
 */
#include "MonitorFixture.h"
#include "monitor/MonitorEngine.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using test::MonitorFixture;
using Sent = test::RecordingSendOperations::Sent;

namespace {

// For codes below 6 the length leaves out one byte of the text; for example a 20-byte code-3 text
// gets length 19, while contents codes keep the full size.
HostResponse record(int code, const QByteArray &text) {
    HostResponse response;
    response.channel = 0;
    response.code = code;
    response.text = text;
    response.length = int(code >= 6 ? text.size() : text.size() - 1);
    return response;
}

// Shows and captures one channel-0 response the way the host-mode control routes it.
void route(MonitorEngine &engine, int code, const QByteArray &text) {
    // ShowMonitorText gets only the text and the code, while CaptureMonitor gets the whole record
    // with its length.
    const HostResponse response = record(code, text);
    engine.ShowMonitorText(response.text, code);
    engine.CaptureMonitor(response);
}

// Names the home mailbox in upper case while the fixture stores it in lower case, so a match here
// shows that the comparison ignores case.
const QByteArray mailboxHeader = "fm QQ2BBS to FBB ctl UI pid F0 - 00/00/00 00:00:12\r";
const QByteArray nodesHeader = "fm QQ3NOD to NODES ctl UI^ pid CF - 00/00/00 00:05:00\r";
// Raw body of a NODES broadcast; the text the engine is expected to show for it is nodesTable.
const QByteArray nodesContents = QByteArray::fromHex("FF 42 42 53 4E 4F 44"
                                                     "A2 A2 64 84 84 A6 60 42 42 53 20 20 20"
                                                     "A2 A2 66 9C 9E 88 7E C0");
// Must match the engine's output byte for byte, including CR LF line ends, blank lines and
// trailing blanks.
const QByteArray nodesTable = "  \r\n NET/ROM Nodes Broadcast from (BBSNOD)\r\n"
                              "  Node      Alias    Via       Quality\r\n"
                              "  QQ2BBS    (BBS)   QQ3NOD-15     192   \r\n"
                              "  \r\n";

// A lists window stand-in: answers each header line from a script and records the calls.
struct ListsWindowStandIn {
    // capture is what the first hook answers when the engine asks whether capturing is on.
    explicit ListsWindowStandIn(bool capture = true) : capture(capture) {}

    // The lambdas capture this, so this object must outlive the engine's use of the hooks. The
    // line hook records each line and hands out the scripted verdicts in order, answering Stored
    // once they run out; the last two hooks count requests and listings.
    UnprotoHooks hooks() {
        return {[this] { return capture; },
                [this](const QByteArray &line) {
                    lines << line;
                    return verdicts.isEmpty() ? UnprotoVerdict::Stored : verdicts.takeFirst();
                },
                [this] { ++requests; }, [this] { ++listings; }};
    }

    bool capture;
    QList<UnprotoVerdict> verdicts;
    QByteArrayList lines;
    int requests = 0;
    int listings = 0;
};

// Reads the whole file as Latin-1 so bytes compare one to one; a file that cannot be opened gives
// an empty string.
QString fileText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class MonitorEngineTest : public QObject {
    Q_OBJECT

private slots:
    // Code 0 and empty text add no run, so six calls give four runs. A text ending in CR gets LF
    // added, and "hi" with no line end gets CR LF.
    void showsTextsInTheStyleOfTheirCode() {
        MonitorFixture f;
        f.engine->ShowMonitorText("fm QQ1ZZZ to QQ3NOD ctl SABM+\r", 4);
        f.engine->ShowMonitorText("INVALID COMMAND\r", 2);
        f.engine->ShowMonitorText("Hello from node\r", 6);
        f.engine->ShowMonitorText("hi", 8);
        f.engine->ShowMonitorText("ignored", 0);
        f.engine->ShowMonitorText("", 6);
        const std::vector<StyledText> runs = f.engine->pane().styledText();
        QCOMPARE(runs.size(), size_t(4));
        QCOMPARE(runs[0].text, QByteArray("fm QQ1ZZZ to QQ3NOD ctl SABM+\r\n"));
        QVERIFY(runs[0].style == monitorstyles::header);
        QVERIFY(runs[1].style == monitorstyles::commandReply);
        QCOMPARE(runs[2].text, QByteArray("Hello from node\r\n"));
        QVERIFY(runs[2].style == monitorstyles::contents);
        QCOMPARE(runs[3].text, QByteArray("hi\r\n"));
        QVERIFY(runs[3].style == monitorstyles::sentEcho);
    }

    // Code-6 text goes through the OEM conversion while it is on; code 8, the echo of typed text,
    // never does; after setEnabled(false) code 6 is left as received too.
    void convertsOemTextWhenTheConversionIsOn() {
        MonitorFixture f;
        f.engine->ShowMonitorText("P\x84iv\x84\r", 6); // "Päivä" in code page 850
        QCOMPARE(f.engine->pane().text(), QByteArray("P\xe4iv\xe4\r\n"));
        f.engine->ShowMonitorText("\x84\r", 8); // the echo of a typed "„" stays as typed
        QVERIFY(f.engine->pane().text().endsWith("\x84\r\n"));
        f.oem.setEnabled(false); // the user switched the conversion off
        f.engine->ShowMonitorText("\x84\r", 6);
        QVERIFY(f.engine->pane().text().endsWith("\x84\r\n"));
    }

    // With a limit of 2 lines, the oldest of the three is dropped, leaving "two" and "three".
    void followsTheScrollLimit() {
        MonitorFixture f;
        f.engine->pane().setScrollLimit(2);
        for (const char *text : {"one", "two", "three"})
            f.engine->ShowMonitorText(text, 6);
        QCOMPARE(f.engine->pane().text(), QByteArray("two\r\nthree\r\n"));
    }

    // Every row starts from Busy, so a text that changes nothing must leave Busy. LINK RESET maps
    // to Connected, and only CONNECT REQUEST plays a sound.
    void followsChannelZeroLinkStatus_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<bool>("sound");
        QTest::newRow("busy") << QByteArray("(0) BUSY fm QQ3NOD\r") << LinkState::Busy << false;
        QTest::newRow("connected") << QByteArray("(0) CONNECTED to QQ3NOD - 00/00/00 00:01:41\r")
                                   << LinkState::Connected << false;
        QTest::newRow("link reset")
            << QByteArray("(0) LINK RESET fm QQ3NOD\r") << LinkState::Connected << false;
        QTest::newRow("link failure")
            << QByteArray("(0) LINK FAILURE with QQ3NOD\r") << LinkState::LinkFailure << false;
        QTest::newRow("connect request")
            << QByteArray("(0) CONNECT REQUEST fm QQ3NOD\r") << LinkState::ConnectRequest << true;
        QTest::newRow("frame reject")
            << QByteArray("(0) FRAME REJECT fm QQ3NOD\r") << LinkState::FrameReject << false;
        QTest::newRow("unknown text keeps the state")
            << QByteArray("(0) SOMETHING ELSE\r") << LinkState::Busy << false;
        QTest::newRow("a text without the channel is no event")
            << QByteArray("CONNECTED\r") << LinkState::Busy << false;
    }

    void followsChannelZeroLinkStatus() {
        QFETCH(QByteArray, text);
        QFETCH(LinkState, state);
        QFETCH(bool, sound);
        MonitorFixture f;
        QCOMPARE(f.engine->linkState(), LinkState::Disconnected);
        // Sets Busy first, so that rows which keep the state can be told apart from the starting
        // Disconnected.
        route(*f.engine, 3, "(0) BUSY fm QQ9ZZZ\r");
        route(*f.engine, 3, text);
        QCOMPARE(f.engine->linkState(), state);
        // The connect sound is the file con_aani.wav in the program directory.
        const QStringList expectedSounds =
            sound ? QStringList{QDir(f.home.path()).filePath("con_aani.wav")} : QStringList{};
        QCOMPARE(f.sound.played, expectedSounds);
        QVERIFY(f.engine->pane().text().endsWith(text + '\n')); // shown as well
    }

    // A DISCONNECTED status with a time suffix still returns the state to Disconnected.
    void disconnectedAfterConnected() {
        MonitorFixture f;
        route(*f.engine, 3, "(0) CONNECTED to QQ3NOD\r");
        route(*f.engine, 3, "(0) DISCONNECTED fm QQ3NOD - 00/00/00 00:02:03\r");
        QCOMPARE(f.engine->linkState(), LinkState::Disconnected);
    }

    // The contents after the header are split at CR LF or at CR, and only complete lines go to the
    // hook, so the unterminated "5303 part" is shown but not classified. These contents clear the
    // header flag, so a later code-6 block without its own header is only shown.
    void handsMailboxHeaderLinesToTheListsWindow() {
        MonitorFixture f;
        ListsWindowStandIn lists;
        f.engine->setUnprotoHooks(lists.hooks());
        route(*f.engine, 5, mailboxHeader);
        QVERIFY(f.engine->headerFollows());
        route(*f.engine, 6, "5301 B 1234 ALL@WW QQ3ABC 261211 Test\r\n5302 # \r5303 part");
        QCOMPARE(lists.lines, (QByteArrayList{"5301 B 1234 ALL@WW QQ3ABC 261211 Test", "5302 # "}));
        QVERIFY(!f.engine->headerFollows());
        // The contents are shown too.
        QVERIFY(f.engine->pane().text().contains("5303 part\r\n"));
        // The next contents without a header of their own are only shown.
        route(*f.engine, 6, "5304 B 10 ALL@WW QQ3ABC 261211 Late\r");
        QCOMPARE(lists.lines.size(), 2);
    }

    // Classification goes on after Stored, NumberSkipped and unknown values, and stops at any
    // other verdict; NeedsListing and NeedsRequest also call their hook once. For example, Stored
    // then NeedsListing gives 2 lines and 1 listing.
    void actsOnTheVerdicts_data() {
        QTest::addColumn<QList<UnprotoVerdict>>("verdicts");
        QTest::addColumn<int>("linesClassified");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("listings");
        using V = UnprotoVerdict;
        QTest::newRow("stored, skipped: all lines")
            << QList<V>{V::Stored, V::NumberSkipped, V::Stored} << 3 << 0 << 0;
        QTest::newRow("needs listing stops") << QList<V>{V::Stored, V::NeedsListing} << 2 << 0 << 1;
        QTest::newRow("needs request stops") << QList<V>{V::NeedsRequest} << 1 << 1 << 0;
        QTest::newRow("unusable stops") << QList<V>{V::Unusable} << 1 << 0 << 0;
        QTest::newRow("refused stops") << QList<V>{V::Stored, V::Refused} << 2 << 0 << 0;
        QTest::newRow("in step stops") << QList<V>{V::InStep} << 1 << 0 << 0;
        QTest::newRow("an unknown verdict goes on")
            << QList<V>{V(9), V(-1), V::Stored} << 3 << 0 << 0;
    }

    void actsOnTheVerdicts() {
        QFETCH(QList<UnprotoVerdict>, verdicts);
        QFETCH(int, linesClassified);
        QFETCH(int, requests);
        QFETCH(int, listings);
        MonitorFixture f;
        ListsWindowStandIn lists;
        lists.verdicts = verdicts;
        f.engine->setUnprotoHooks(lists.hooks());
        route(*f.engine, 5, mailboxHeader);
        route(*f.engine, 6,
              "101 B 10 ALL@WW QQ3ABC 261211 One\r102 # \r103 B 10 ALL@WW QQ3ABC 261211 Three\r");
        QCOMPARE(lists.lines.size(), linesClassified);
        QCOMPARE(lists.requests, requests);
        QCOMPARE(lists.listings, listings);
        // The header flag is cleared even when classification stops early.
        QVERIFY(!f.engine->headerFollows());
    }

    // Both the "ctl UI^" form and the "Fm ... <UI" form are accepted. A header from another
    // mailbox, capture switched off, or no header at all leaves the contents unclassified.
    void capturesOnlyTheOwnMailboxWhileCaptureIsOn_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("captured");
        QTest::newRow("own mailbox, mark after UI")
            << QByteArray("fm QQ2BBS to FBB ctl UI^ pid F0\r") << true << true;
        QTest::newRow("own mailbox, AGWPE style")
            << QByteArray("1:Fm QQ2BBS To FBB <UI pid=F0 Len=12 >[12:00:00]\r") << true << true;
        QTest::newRow("another mailbox")
            << QByteArray("fm QQ9BBS to FBB ctl UI pid F0\r") << true << false;
        QTest::newRow("capture off") << mailboxHeader << false << false;
        QTest::newRow("a header without contents") << QByteArray() << true << false;
    }

    void capturesOnlyTheOwnMailboxWhileCaptureIsOn() {
        QFETCH(QByteArray, header);
        QFETCH(bool, capture);
        QFETCH(bool, captured);
        MonitorFixture f; // the setting holds the mailbox in lower case
        ListsWindowStandIn lists(capture);
        f.engine->setUnprotoHooks(lists.hooks());
        if (!header.isEmpty())
            route(*f.engine, 5, header);
        route(*f.engine, 6, "5301 B 1234 ALL@WW QQ3ABC 261211 Test\r");
        QCOMPARE(lists.lines.size(), captured ? 1 : 0);
    }

    // With no hooks set, a mailbox header does not set headerFollows, and the contents are only
    // shown.
    void capturesNothingUntilTheListsWindowLendsItsHooks() {
        MonitorFixture f;
        route(*f.engine, 5, mailboxHeader);
        QVERIFY(!f.engine->headerFollows());
        route(*f.engine, 6, "5301 B 1234 ALL@WW QQ3ABC 261211 Test\r");
        QVERIFY(f.engine->pane().text().endsWith("Test\r\n"));
    }

    // The decoded table is shown in its own style and the raw bytes are not shown. The log holds
    // only the header, so the table never reaches the file. A code-4 header leaves nodesFollow
    // set; the next code-5 header clears it, and later contents are shown as ordinary text.
    void decodesNodesBroadcastsInPurpleOutsideTheLog() {
        MonitorFixture f;
        const QString logPath = f.home.filePath("monitor.log");
        f.prompter.answers.push_back(logPath);
        f.engine->toggleLog();
        route(*f.engine, 5, "fm QQ3NOD to NODES ctl UI pid CF - 00/00/00 00:05:00\r");
        QVERIFY(f.engine->nodesFollow());
        route(*f.engine, 6, nodesContents);
        const std::vector<StyledText> runs = f.engine->pane().styledText();
        QCOMPARE(runs.back().text, nodesTable);
        QVERIFY(runs.back().style == monitorstyles::nodesTable);
        QVERIFY(!f.engine->pane().text().contains("\xff"));
        QCOMPARE(fileText(logPath),
                 QString::fromLatin1("fm QQ3NOD to NODES ctl UI pid CF - 00/00/00 00:05:00\r\n"));
        // The flag stays until the next header with contents.
        QVERIFY(f.engine->nodesFollow());
        route(*f.engine, 4, "fm QQ1ZZZ to QQ3NOD ctl RR1v\r");
        QVERIFY(f.engine->nodesFollow());
        route(*f.engine, 5, "fm QQ3NOD to QQ1ZZZ ctl I00^ pid F0\r");
        QVERIFY(!f.engine->nodesFollow());
        route(*f.engine, 6, "Hello from node\r");
        QVERIFY(f.engine->pane().text().endsWith("Hello from node\r\n"));
    }

    // ShowMonitorStatus reads link messages and then monitor frames, giving -1 for anything it
    // cannot read, and allows blanks around them. It returns the frame count only above the
    // threshold: 3 frames at threshold 3 give 0, and 4 give 4.
    void reportsStatusAndTheFastReadNumber_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("linkMessages");
        QTest::addColumn<int>("monitorFrames");
        QTest::addColumn<int>("result");
        QTest::newRow("nothing waiting") << QByteArray("0 0") << 3 << 0 << 0 << 0;
        QTest::newRow("at the threshold") << QByteArray("1 3") << 3 << 1 << 3 << 0;
        QTest::newRow("above the threshold") << QByteArray("0 4") << 3 << 0 << 4 << 4;
        QTest::newRow("lower threshold") << QByteArray("2 1") << 0 << 2 << 1 << 1;
        QTest::newRow("blanks around") << QByteArray(" 0 12 ") << 3 << 0 << 12 << 12;
        QTest::newRow("not numbers") << QByteArray("x y") << 3 << -1 << -1 << 0;
        QTest::newRow("one number") << QByteArray("5") << 3 << 5 << -1 << 0;
        QTest::newRow("empty") << QByteArray() << 3 << -1 << -1 << 0;
    }

    void reportsStatusAndTheFastReadNumber() {
        QFETCH(QByteArray, text);
        QFETCH(int, threshold);
        QFETCH(int, linkMessages);
        QFETCH(int, monitorFrames);
        QFETCH(int, result);
        MonitorFixture f;
        // The threshold starts at 3 before the row's value replaces it.
        QCOMPARE(f.engine->fastReadThreshold(), 3);
        f.engine->setFastReadThreshold(threshold);
        QSignalSpy status(f.engine.get(), &MonitorEngine::statusTextChanged);
        QCOMPARE(f.engine->ShowMonitorStatus(text), result);
        QCOMPARE(f.engine->statusNumbers().linkMessages, linkMessages);
        QCOMPARE(f.engine->statusNumbers().monitorFrames, monitorFrames);
        QCOMPARE(status.size(), 1);
        // Exactly one signal per call, carrying the raw text after "Status : " with its blanks
        // kept.
        QCOMPARE(status[0][0].toByteArray(), "Status : " + text);
    }

    // An unproto line gets a CR added and is sent even when it is empty. An empty command line
    // sends nothing. 0x1b (27) and 0x02 go out as one-byte information frames, while 0x1c (28) and
    // 0 are dropped.
    void sendsWhatIsTypedInTheCommandPane() {
        MonitorFixture f;
        f.engine->sendUnprotoLine("CQ de QQ1ZZZ");
        f.engine->sendUnprotoLine("");
        f.engine->sendCommandLine("MUISC");
        f.engine->sendCommandLine("");
        f.engine->sendControlCharacter('\x1b');
        f.engine->sendControlCharacter('\x02');
        f.engine->sendControlCharacter('\x1c'); // beyond 27
        f.engine->sendControlCharacter('\0');
        const std::vector<Sent> expected{
            {0, "CQ de QQ1ZZZ\r", false, ReplyKind::InformationFrame},
            {0, "\r", false, ReplyKind::InformationFrame},
            {0, "MUISC", true, ReplyKind::Command},
            {0, "\x1b", false, ReplyKind::InformationFrame},
            {0, "\x02", false, ReplyKind::InformationFrame},
        };
        QVERIFY(f.sends.sent == expected);
    }

    // The save dialog opens in pub under the program directory with an empty caption and filter
    // and declares Append. A cancelled dialog emits no loggingChanged. An existing file is
    // appended to, every text is flushed at once, and a text with no line end gets CR LF in the
    // log.
    void logsToAFileChosenInPub() {
        MonitorFixture f;
        QSignalSpy logging(f.engine.get(), &MonitorEngine::loggingChanged);
        f.engine->toggleLog(); // cancelled
        QVERIFY(!f.engine->isLogging());
        QCOMPARE(f.prompter.saveDialogs.size(), 1);
        QCOMPARE(f.prompter.saveDialogs[0],
                 (QStringList{QString(), QDir(f.home.path()).filePath("pub"), QString()}));
        // The log appends: the dialog has no reason to offer to replace an existing file.
        QCOMPARE(f.prompter.existingFiles, QList<ExistingFile>{ExistingFile::Append});
        QVERIFY(logging.isEmpty());

        const QString logPath = f.home.filePath("pub/monitor.log");
        f.home.write("pub/monitor.log", "earlier run\r\n");
        f.prompter.answers.push_back(logPath);
        f.engine->toggleLog();
        QVERIFY(f.engine->isLogging());
        f.engine->ShowMonitorText("fm QQ1ZZZ to QQ3NOD ctl UA-\r", 4);
        // Flushed at once: the file holds the text while the log is still open.
        QCOMPARE(fileText(logPath),
                 QString::fromLatin1("earlier run\r\nfm QQ1ZZZ to QQ3NOD ctl UA-\r\n"));
        f.engine->ShowMonitorText("no line end", 6);
        QCOMPARE(fileText(logPath), QString::fromLatin1("earlier run\r\nfm QQ1ZZZ to QQ3NOD ctl "
                                                        "UA-\r\nno line end\r\n"));
        f.engine->toggleLog();
        QVERIFY(!f.engine->isLogging());
        f.engine->ShowMonitorText("after", 6);
        QVERIFY(!fileText(logPath).contains("after"));
        QCOMPARE(logging.size(), 2);
        QCOMPARE(logging[0], QVariantList{true});
        QCOMPARE(logging[1], QVariantList{false});
    }

    // new.log does not exist beforehand and is created. closeLog emits loggingChanged once and
    // does nothing when no log is open.
    void createsAMissingLogFileAndClosesItWithTheWindow() {
        MonitorFixture f;
        const QString logPath = f.home.filePath("new.log");
        f.prompter.answers.push_back(logPath);
        f.engine->toggleLog();
        f.engine->ShowMonitorText("first", 6);
        QSignalSpy logging(f.engine.get(), &MonitorEngine::loggingChanged);
        f.engine->closeLog();
        QVERIFY(!f.engine->isLogging());
        QCOMPARE(logging.size(), 1);
        QCOMPARE(fileText(logPath), QString::fromLatin1("first\r\n"));
        f.engine->closeLog(); // nothing open: nothing happens
        QCOMPARE(logging.size(), 1);
    }

    // A folder cannot be opened as a log, so logging stays off and an Error message naming the
    // path is shown.
    void reportsALogThatCannotBeOpened() {
        MonitorFixture f;
        f.prompter.answers.push_back(f.home.path()); // a folder
        f.engine->toggleLog();
        QVERIFY(!f.engine->isLogging());
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages[0].contains(f.home.path()));
        QVERIFY(f.prompter.icons[0] == MessageIcon::Error);
    }

    // /dev/full opens but rejects writes, so the log opens and then closes on its first write. The
    // message is posted rather than shown inside ShowMonitorText, appears after sendPostedEvents,
    // and is not repeated by later texts. The pane still shows both texts.
    void reportsAndClosesALogThatCannotBeWritten() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("needs /dev/full");
        MonitorFixture f;
        f.prompter.answers.push_back(QStringLiteral("/dev/full"));
        f.engine->toggleLog();
        QVERIFY(f.engine->isLogging());
        f.engine->ShowMonitorText("lost", 6);
        QVERIFY(!f.engine->isLogging());
        QVERIFY(f.prompter.messages.isEmpty()); // the box waits until the routing is done
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages[0].contains(QStringLiteral("/dev/full")));
        f.engine->ShowMonitorText("more", 6);
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.engine->pane().text().contains("lost\r\nmore\r\n"));
    }

    // Scroll lock starts off, and each toggle flips it.
    void togglesScrollLock() {
        MonitorFixture f;
        QVERIFY(!f.engine->pane().scrollLock());
        f.engine->toggleScrollLock();
        QVERIFY(f.engine->pane().scrollLock());
        f.engine->toggleScrollLock();
        QVERIFY(!f.engine->pane().scrollLock());
    }
};

// Creates a core application with no GUI, whose event queue sendPostedEvents drains in the
// /dev/full test.
QTEST_GUILESS_MAIN(MonitorEngineTest)
#include "test_monitorengine.moc"
