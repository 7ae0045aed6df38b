/*
 * Tests HostModeControl inside a whole Engine run on a temporary program folder, with a
 * FakeTransport as the TNC and fake clock, prompter, sound player and shell as services. The
 * Fixture writes a settings file, has the engine make its transport through a factory, attaches
 * recording monitor and channel endpoints and starts host mode. Tests then feed bytes with
 * deliver, move time with the fake clock and inspect the frames in sent. They cover host-mode
 * entry and recovery of a TNC left in host mode, the init list, the poll cycle and its pacing, the
 * routing of answers, garbage and silent-line handling, reopening a lost line, and the orderly or
 * forced end of a run.
 */
#include "FakeClock.h"
#include "FakeSeams.h"
#include "FakeTransport.h"
#include "HostFrames.h"
#include "RecordingEndpoints.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "sevenplus/SevenPlusCollection.h"
#include "store/MessageStore.h"

#include <QtTest>

using namespace krx;
using test::FakeTransport;
using test::RecordingChannel;
using test::RecordingMonitor;

namespace {

using test::commandFrame;
using test::dataAnswer;
using test::informationFrame;
using test::okAnswer;
using test::textAnswer;

// A poll is a command frame of a single letter on a channel; the tests use G and L.
QByteArray poll(int channel, char letter) {
    return commandFrame(channel, QByteArray(1, letter));
}

// The engine on a settings file, with the test as its TNC.
class Fixture {
public:
    // extraGeneralKeys are lines of [krx asetus].
    explicit Fixture(const QByteArray &extraGeneralKeys = {}, int transportCode = 6) {
        // The transport code and any extra keys are spliced into fixed text. The init-list test
        // shows the two [TNC INIT] lines MUISC and T 5 followed by I QQ1ZZZ-14 and Y 4, which
        // repeat the call and the 4 written here.
        home.write("KRX.INI",
                   "[portti asetus]\r\nEMU=" + QByteArray::number(transportCode) +
                       "\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ-14\r\nkanavien maara=4\r\n"
                       "poissa aika=0\r\nlista aika=0\r\nmessu aika=10\r\n" +
                       extraGeneralKeys +
                       "[laatikko]\r\noma BBS=QQ2BBS\r\n[TNC INIT]\r\nx0=MUISC\r\nx1=T 5\r\n");
        // The factory gives ownership of the transport to the engine and keeps only a raw pointer
        // in tnc, which stays null until the engine calls the factory.
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock, prompter, sound, shell});
        engine->setTransportFactory([this](const Settings &) {
            auto made = std::make_unique<FakeTransport>();
            tnc = made.get();
            return made;
        });
        engine->start();
        hostMode().setMonitorEndpoint(&monitor);
        // channels has five entries, so channel numbers 1 to 4 index it directly; entry 0 is never
        // attached.
        for (int channel = 1; channel <= 4; ++channel)
            hostMode().setChannelEndpoint(channel, &channels[channel]);
        engine->startHostMode();
    }

    // The quiet time that garbage from the TNC must be followed by before the next frame goes out.
    static constexpr int quietMs = HostModeControl::quietAfterGarbageMs;

    HostModeControl &hostMode() { return engine->hostMode(); }
    // Returns an empty array when nothing has been sent, so a comparison fails instead of reading
    // an empty list.
    QByteArray lastSent() const { return tnc->sent.isEmpty() ? QByteArray() : tnc->sent.last(); }
    qsizetype sentCount() const { return tnc->sent.size(); }

    // Confirms host mode and answers every init command with success.
    void initialise() {
        // The init list here has four commands, so up to eight success answers finish it with room
        // to spare; the loop stops as soon as initialising ends.
        tnc->deliver("* JHOST1\r\n");
        for (int i = 0; i < 8 && hostMode().isInitialising(); ++i)
            tnc->deliver(okAnswer(0));
    }

    // Answers polls with "nothing" until a frame matching `wanted` is sent (bounded); an idle
    // line's pause before its next cycle passes meanwhile.
    bool answerUntilSent(const QByteArray &wanted, int limit = 100) {
        // Each step either lets a running poll pause pass on the fake clock or answers the last
        // frame. A match counts only when no pause runs, because during a pause the last frame has
        // already been answered. Returns false after limit steps.
        for (int i = 0; i < limit; ++i) {
            if (lastSent() == wanted && !hostMode().pollPause().isActive())
                return true;
            if (hostMode().pollPause().isActive())
                clock.advance(hostMode().pollPause().interval());
            else
                tnc->deliver(answerTo(lastSent()));
        }
        return false;
    }

    static QByteArray answerTo(const QByteArray &frame) {
        // The frame the buffer-report test waits for gets the text answer 8192.
        if (frame == QByteArray("\0\x01\x01@B", 5))
            return textAnswer(0, 1, "8192");
        // A four-byte frame ending in L is an L poll; channel 0 gets two status numbers and the
        // other channels six.
        if (frame.size() == 4 && frame[3] == 'L')
            return textAnswer(frame[0], 1, frame[0] == 0 ? "0 0" : "0 0 0 0 0 0");
        // Anything else gets a plain success answer on the channel taken from the frame's first
        // byte.
        return okAnswer(frame[0]);
    }

    // The folder, clock and service fakes are declared before engine, so they are built before it
    // and destroyed after it.
    test::TempProgramDir home;
    test::FakeClock clock;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    std::unique_ptr<Engine> engine;
    FakeTransport *tnc = nullptr;
    RecordingMonitor monitor;
    // Indexed by channel number; see the constructor.
    RecordingChannel channels[5];
};

} // namespace

class HostModeControlTest : public QObject {
    Q_OBJECT

private slots:
    // Entry sends a single enter sequence and waits. The confirmation is matched whatever its case
    // and even when it is preceded by junk and split over reads. Each init command then goes out
    // only when the previous one has its whole answer.
    void entersHostModeAndSendsInitCommandsOneByOne() {
        Fixture f;
        QCOMPARE(f.tnc->sent, QByteArrayList{QByteArray("\x18\x1bjhost1\r")});
        QVERIFY(f.tnc->isActive());
        // The confirmation arrives in lower case, split over two chunks.
        f.tnc->deliver("junk * jho");
        QCOMPARE(f.sentCount(), 1);
        f.tnc->deliver("st1\r\n");
        QCOMPARE(f.tnc->hostModeConfirmedCalls, 1);
        const QByteArrayList expected{commandFrame(0, "MUISC"), commandFrame(0, "T 5"),
                                      commandFrame(0, "I QQ1ZZZ-14"), commandFrame(0, "Y 4")};
        // Each success answer is delivered as two single-byte reads; the next command goes only
        // after the second.
        for (const QByteArray &line : expected) {
            QCOMPARE(f.lastSent(), line);
            const qsizetype before = f.sentCount();
            f.tnc->deliver(QByteArray(1, '\0'));
            QCOMPARE(f.sentCount(), before); // half an answer sends nothing
            f.tnc->deliver(QByteArray(1, '\0'));
        }
        // After the list comes the first poll, G on channel 0. The line watchdog and the message
        // fetch timer are running; the header fetch timer is not.
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        QVERIFY(!f.hostMode().isInitialising());
        QVERIFY(f.hostMode().lineWatchdog().isActive());
        QVERIFY(f.engine->messageFetchTimer().isActive());
        QVERIFY(!f.engine->headerFetchTimer().isActive());
    }

    // A rejected init command does not stop the list: the next command goes out at once, and the
    // TNC's text is shown in a box afterwards.
    void rejectedInitCommandShowsTheTncTextAndGoesOn() {
        Fixture f;
        f.tnc->deliver("* JHOST1\r\n");
        f.tnc->deliver(textAnswer(0, 2, "INVALID COMMAND: MUISC"));
        QVERIFY(f.prompter.shown.empty()); // shown after the transport's delivery returns
        QCOMPARE(f.lastSent(), commandFrame(0, "T 5"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QCOMPARE(f.prompter.shown[0].text, QString("INVALID COMMAND: MUISC"));
        // Showing the box neither resends nor holds up the list.
        QCOMPARE(f.lastSent(), commandFrame(0, "T 5"));
    }

    void initAnswerThatNeverCompletesIsGivenUpAfterFiveSeconds() {
        Fixture f;
        f.tnc->deliver("* JHOST1\r\n");
        f.tnc->deliver(QByteArray("\0\x01PART", 6)); // a code 1 text without its zero
        // 4999 ms into an incomplete answer the list still waits; at 5000 ms the answer is given
        // up and T 5 goes.
        f.clock.advance(4999);
        QCOMPARE(f.lastSent(), commandFrame(0, "MUISC"));
        f.clock.advance(1);
        QCOMPARE(f.lastSent(), commandFrame(0, "T 5"));
        f.tnc->deliver(QByteArray("IAL", 3) + '\0'); // late rest of the abandoned answer
        QCOMPARE(f.lastSent(), commandFrame(0, "T 5"));
        f.tnc->deliver(okAnswer(0)); // the real answer to T 5
        // The late bytes were dropped rather than taken as T 5's answer, so this answer moves the
        // list on.
        QCOMPARE(f.lastSent(), commandFrame(0, "I QQ1ZZZ-14"));
    }

    // A queued text is shown on its channel at once but is framed only after the outstanding poll
    // is answered. No frame follows the text until its own answer comes, and then the cycle polls
    // again.
    void queuedTextWaitsForThePollsAnswer() {
        Fixture f;
        f.initialise();
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        f.hostMode().SendText(2, "hello\r");
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        QCOMPARE(f.channels[2].shown, QByteArrayList{"8:hello\r"});
        f.tnc->deliver(okAnswer(0));
        QCOMPARE(f.lastSent(), informationFrame(2, "hello\r"));
        const qsizetype before = f.sentCount();
        f.clock.advance(1000); // nothing more goes out until the text is answered
        QCOMPARE(f.sentCount(), before);
        f.tnc->deliver(okAnswer(2));
        QCOMPARE(f.sentCount(), before + 1);
        QCOMPARE(f.tnc->sent.last()[1], '\x01'); // a poll again
    }

    // A code 5 monitor header makes channel 0 be polled again before the queued text goes. The
    // monitor records 5 and then 6 for the answer that follows, and only after that the text for
    // channel 1 is sent.
    void monitorHeaderWithInformationMakesChannelZeroPolledFirst() {
        Fixture f;
        f.initialise();
        f.hostMode().SendText(1, "queued\r");
        f.tnc->deliver(textAnswer(0, 5, "fm QQ2BBS to FBB ctl UI pid F0"));
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        QCOMPARE(f.monitor.shown, QByteArrayList{"5:fm QQ2BBS to FBB ctl UI pid F0\r"});
        f.tnc->deliver(QByteArray("\0\x06\x04"
                                  "data\r",
                                  8));
        QCOMPARE(f.lastSent(), informationFrame(1, "queued\r"));
        QCOMPARE(f.monitor.captured, (QList<int>{5, 6}));
    }

    void statusReportForcesPollsOnItsChannel_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("forcedPolls");
        QTest::newRow("4 waiting, burst 1: six G") << QByteArray("0 4 0 0 0 4") << 6;
        QTest::newRow("3 waiting: none") << QByteArray("0 3 0 0 0 4") << 0;
    }
    // The row names give the reading of each status: four frames waiting brings six forced G polls
    // on channel 2, and three brings none. The loop counts consecutive G polls on channel 2,
    // answering each with nothing, and stops at ten.
    void statusReportForcesPollsOnItsChannel() {
        QFETCH(QByteArray, status);
        QFETCH(int, forcedPolls);
        Fixture f;
        f.initialise();
        QVERIFY(f.answerUntilSent(poll(2, 'L')));
        f.tnc->deliver(textAnswer(2, 1, status));
        QCOMPARE(f.channels[2].statuses, QByteArrayList{status});
        int gOnTwo = 0;
        for (int i = 0; i < 10 && f.lastSent() == poll(2, 'G'); ++i) {
            ++gOnTwo;
            f.tnc->deliver(okAnswer(2));
        }
        QCOMPARE(gOnTwo, forcedPolls);
    }

    // The command i QQ1ZZZ-1 goes before the connect when the channel is claimed by automation or
    // another channel is connected; otherwise the connect goes alone.
    void connectCommandTakesTheChannelsOwnSsid_data() {
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<bool>("otherConnected");
        QTest::addColumn<QByteArrayList>("queued");
        const QByteArray ssid = commandFrame(3, "i QQ1ZZZ-1"),
                         connect = commandFrame(3, "c QQ2BBS");
        QTest::newRow("claimed by automation") << true << false << QByteArrayList{ssid, connect};
        QTest::newRow("another channel connected")
            << false << true << QByteArrayList{ssid, connect};
        QTest::newRow("neither") << false << false << QByteArrayList{connect};
    }
    void connectCommandTakesTheChannelsOwnSsid() {
        QFETCH(bool, claimed);
        QFETCH(bool, otherConnected);
        QFETCH(QByteArrayList, queued);
        Fixture f;
        f.initialise();
        f.hostMode().channels()[3].automation_claimed = claimed;
        f.hostMode().channels().setConnected(1, otherConnected);
        f.hostMode().SendCommand(3, "c QQ2BBS");
        // The flag is set when the command is given, before any frame goes out.
        QVERIFY(f.hostMode().channels()[3].connect_initiated_here);
        QByteArrayList sent;
        // The first answer goes to the outstanding poll, and each answer lets the next frame go.
        // So the frames sent after each answer are the queued commands, in order.
        for (int i = 0; i < queued.size(); ++i) {
            f.tnc->deliver(Fixture::answerTo(f.lastSent()));
            sent << f.lastSent();
        }
        QCOMPARE(sent, queued);
    }

    // Transport code 2 adds an LF after the text's CR.
    void telnetTransportAddsALineFeedToText() {
        Fixture f({}, 2);
        f.initialise();
        f.hostMode().SendText(1, "hi\r");
        f.tnc->deliver(okAnswer(0));
        QCOMPARE(f.lastSent(), informationFrame(1, "hi\r\n"));
    }

    // Status answers go to their own outlets instead of the text panes. The buffer query's answer
    // becomes the report "Buf : 8192", and a ConnectionStatus command's answer goes to
    // connectStatus. An ordinary link text on a G poll is shown with its code: "3:" before the
    // text and CR after it.
    void routesStatusAnswersByTheirKind() {
        Fixture f;
        f.initialise();
        QString buffer;
        QObject::connect(&f.hostMode(), &HostModeControl::bufferReport,
                         [&buffer](const QString &text) { buffer = text; });
        QVERIFY(f.answerUntilSent(QByteArray("\0\x01\x01@B", 5)));
        f.tnc->deliver(textAnswer(0, 1, "8192"));
        QCOMPARE(buffer, QString("Buf : 8192"));
        for (const QByteArray &shown : f.monitor.shown) // status answers are not shown as text
            QVERIFY(!shown.contains("8192"));

        f.hostMode().SendCommand(2, "c", ReplyKind::ConnectionStatus);
        QVERIFY(f.answerUntilSent(commandFrame(2, "c")));
        f.tnc->deliver(textAnswer(2, 1, "CHANNEL NOT CONNECTED"));
        QCOMPARE(f.channels[2].connectStatus, QByteArrayList{"CHANNEL NOT CONNECTED\r"});
        for (const QByteArray &shown : f.channels[2].shown)
            QVERIFY(!shown.contains("NOT CONNECTED"));

        QVERIFY(f.answerUntilSent(poll(1, 'G')));
        f.tnc->deliver(textAnswer(1, 3, "(1) CONNECTED to QQ3NOD"));
        QCOMPARE(f.channels[1].shown.last(), QByteArray("3:(1) CONNECTED to QQ3NOD\r"));
        QCOMPARE(f.channels[1].processed.last(), 3);
    }

    void garbageFromTheTncNeverStopsThePolling() {
        Fixture f;
        f.initialise();
        const qsizetype before = f.sentCount();
        // The bytes count as a single protocol error, and the frame they break is not answered.
        f.tnc->deliver(QByteArray("\x01\x09xyz", 5));
        QCOMPARE(f.hostMode().link().protocolErrors(), 1);
        // Nothing goes out until the line has been quiet for 200 ms, then one poll.
        f.clock.advance(150);
        f.tnc->deliver("more");
        // The quiet time counts from "more", not from the garbage: 150 + 199 ms in, still nothing
        // goes out; 200 ms after "more", one poll goes.
        f.clock.advance(199);
        QCOMPARE(f.sentCount(), before);
        f.clock.advance(1);
        QCOMPARE(f.sentCount(), before + 1);
        // Only that poll is waiting for an answer.
        QCOMPARE(f.hostMode().unansweredRequests(), 1);
    }

    // Garbage split at each of its bytes, the pieces 40 ms apart: nothing goes out until the
    // line has been quiet for 200 ms, then exactly one poll, whose answer goes on with the cycle.
    void garbageInAnySplitIsWaitedOut_data() {
        QTest::addColumn<int>("split");
        const QByteArray garbage("\x01\x09xyz\0", 6);
        // Rows split after bytes 1 to 5, so every byte boundary is tried.
        for (int split = 1; split < garbage.size(); ++split)
            QTest::addRow("split after byte %d", split) << split;
    }
    void garbageInAnySplitIsWaitedOut() {
        QFETCH(int, split);
        const QByteArray garbage("\x01\x09xyz\0", 6);
        Fixture f;
        f.initialise();
        const qsizetype before = f.sentCount();
        f.tnc->deliver(garbage.left(split));
        f.clock.advance(40);
        f.tnc->deliver(garbage.mid(split));
        // The quiet time counts from the second piece, 40 ms after the first.
        f.clock.advance(Fixture::quietMs - 1);
        QCOMPARE(f.sentCount(), before);
        f.clock.advance(1);
        QCOMPARE(f.sentCount(), before + 1);
        QCOMPARE(f.hostMode().unansweredRequests(), 1);
        // The poll's answer is taken as its answer: the cycle goes on with one frame.
        f.tnc->deliver(Fixture::answerTo(f.lastSent()));
        // The answer is not taken as a second error.
        QCOMPARE(f.hostMode().link().protocolErrors(), 1);
        QCOMPARE(f.hostMode().unansweredRequests(), 1);
        QCOMPARE(f.sentCount(), before + 2);
    }

    // The first poll after the init list (G on channel 0) goes unanswered; 20 s later the line
    // counts as lost and 20 s after that a re-poll asks on channel 1. However the answers then
    // come, each is routed with its own request's kind, none is lost, and one frame goes out
    // after the last of them.
    void lateAnswersAroundTheRepoll_data() {
        QTest::addColumn<bool>("beforeRepoll");
        QTest::addColumn<QByteArrayList>("reads");
        QTest::addColumn<bool>("lostAnswered");
        const QByteArray late = textAnswer(0, 4, "fm QQ3AA to QQ4BB ctl UI^");
        const QByteArray repollAnswer = dataAnswer(1, 7, "hello\r");
        QTest::newRow("late answer before the re-poll") << true << QByteArrayList{late} << true;
        QTest::newRow("late answer after the re-poll, then the re-poll's")
            << false << QByteArrayList{late, repollAnswer} << true;
        QTest::newRow("both answers in one read")
            << false << QByteArrayList{late + repollAnswer} << true;
        QTest::newRow("both answers split inside the second")
            << false << QByteArrayList{late + repollAnswer.left(3), repollAnswer.mid(3)} << true;
        QTest::newRow("only the re-poll answered")
            << false << QByteArrayList{repollAnswer} << false;
    }
    void lateAnswersAroundTheRepoll() {
        QFETCH(bool, beforeRepoll);
        QFETCH(QByteArrayList, reads);
        QFETCH(bool, lostAnswered);
        Fixture f;
        f.initialise();
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        // The watchdog period (20 s) passes with the G poll on channel 0 unanswered.
        f.clock.advance(HostModeControl::lineWatchdogMs);
        QVERIFY(f.hostMode().isLineLost());
        const qsizetype before = f.sentCount();
        if (!beforeRepoll) {
            // A further repollMs sends the re-poll, G on channel 1, so both it and the lost poll
            // wait for answers.
            f.clock.advance(HostModeControl::repollMs);
            QCOMPARE(f.lastSent(), poll(1, 'G'));
            QCOMPARE(f.hostMode().unansweredRequests(), 2);
        }
        // This is 0 in the row without a re-poll, otherwise 1.
        const qsizetype repolls = f.sentCount() - before;
        for (qsizetype i = 0; i < reads.size(); ++i) {
            f.tnc->deliver(reads[i]);
            // While reads are still to come, nothing more goes out.
            if (i + 1 < reads.size())
                QCOMPARE(f.sentCount(), before + repolls); // still waiting for the re-poll
        }
        // After the last read exactly one frame goes out, and only it waits for an answer.
        QCOMPARE(f.sentCount(), before + repolls + 1);
        QCOMPARE(f.hostMode().unansweredRequests(), 1);
        QVERIFY(!f.hostMode().isLineLost());
        // The late answer to the lost poll is shown only in the rows that deliver it; the
        // re-poll's answer alone also ends the lost state.
        QCOMPARE(f.monitor.shown.contains("4:fm QQ3AA to QQ4BB ctl UI^\r"), lostAnswered);
        if (!beforeRepoll)
            QCOMPARE(f.channels[1].shown, QByteArrayList{"7:hello\r"});
        f.clock.advance(HostModeControl::repollMs); // no further re-poll once answered
        QCOMPARE(f.sentCount(), before + repolls + 1);
    }

    void commandsThatCannotBeFramedAreReported_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("notice");
        QTest::newRow("256 characters go") << QByteArray(256, 'a') << QString();
        QTest::newRow("257 characters are too long")
            << QByteArray(257, 'a')
            << "Komentoa ei lähetetty: se on liian pitkä (enintään 256 merkkiä).";
        QTest::newRow("nothing before the zero byte")
            << QByteArray("\0abc", 4) << "Komentoa ei lähetetty: se alkaa nollamerkillä.";
        QTest::newRow("an empty line sends nothing, silently") << QByteArray() << QString();
    }
    // Refused commands are reported in a box posted to the event loop, so the events are sent
    // before the count is checked.
    void commandsThatCannotBeFramedAreReported() {
        QFETCH(QByteArray, command);
        QFETCH(QString, notice);
        Fixture f;
        f.initialise();
        const int queued = f.hostMode().queuedFrames();
        f.hostMode().SendCommand(1, command);
        QCoreApplication::sendPostedEvents();
        // Only the 256-character row can be framed; the other rows are 257, 4 and 0 bytes long.
        const bool framed = command.size() == 256;
        QCOMPARE(f.hostMode().queuedFrames(), queued + (framed ? 1 : 0));
        QCOMPARE(f.prompter.shown.size(), size_t(notice.isEmpty() ? 0 : 1));
        if (!notice.isEmpty())
            QCOMPARE(f.prompter.shown[0].text, notice);
    }

    // The caption that tells host mode was entered stays up while the first init command
    // goes out; the next init command's caption replaces it.
    void hostModeCaptionShowsAfterTheFirstInitCommand() {
        Fixture f;
        QStringList captions;
        QObject::connect(&f.hostMode(), &HostModeControl::monitorCaptionChanged,
                         [&captions](const QString &caption) { captions << caption; });
        f.tnc->deliver("* JHOST1\r\n");
        QCOMPARE(f.lastSent(), commandFrame(0, "MUISC"));
        // The first init command's caption comes first, then the caption for entering host mode.
        QCOMPARE(captions, (QStringList{"asetus 0 komento MUISC", "siirtyi HOST-tilaan"}));
        f.tnc->deliver(okAnswer(0));
        QCOMPARE(captions.last(), QString("asetus 1 komento T 5"));
    }

    // A TNC that answers nothing (it is off) is looked for as one left in host mode, then
    // asked again every 10 s; the monitor caption tells which.
    void tncThatAnswersNothingIsAskedAgainEveryTenSeconds() {
        using Entry = HostModeEntry;
        Fixture f;
        QStringList captions;
        QObject::connect(&f.hostMode(), &HostModeControl::monitorCaptionChanged,
                         [&captions](const QString &caption) { captions << caption; });
        // The sequence that starts every entry attempt.
        const QByteArray enter("\x18\x1bjhost1\r");
        QCOMPARE(f.tnc->sent, QByteArrayList{enter});
        f.clock.advance(2000);
        f.tnc->deliver("\r\n"); // a byte restarts the wait
        // The wait counts from the last byte received; one millisecond short of it, only the enter
        // sequence has gone.
        f.clock.advance(Entry::confirmationWaitMs - 1);
        QCOMPARE(f.sentCount(), 1);
        f.clock.advance(1);
        // Then flushBytes copies of a single byte go out as one write, and one caption follows.
        QCOMPARE(f.lastSent(), QByteArray(Entry::flushBytes, '\x18'));
        QCOMPARE(captions, QStringList{"TNC ei vastannut: se voi olla yhä HOST-tilassa, haetaan "
                                       "kehyksen raja"});
        // After drainQuietMs one step goes out, then one more every stepWaitMs, up to maxSteps in
        // all.
        f.clock.advance(Entry::drainQuietMs);
        for (int step = 1; step <= Entry::maxSteps; ++step) {
            QCOMPARE(f.sentCount(), 2 + step);
            QCOMPARE(f.lastSent(), QByteArray(1, '\x01'));
            f.clock.advance(Entry::stepWaitMs);
        }
        // The wait after the last step sends nothing more, and the caption changes.
        QCOMPARE(f.sentCount(), 2 + Entry::maxSteps);
        QCOMPARE(captions.last(), QString("Laita TNC päälle ennen ohjelman käynnistystä"));
        // retryMs after that, the whole entry starts again with the enter sequence.
        f.clock.advance(Entry::retryMs - 1);
        QCOMPARE(f.sentCount(), 2 + Entry::maxSteps);
        f.clock.advance(1);
        QCOMPARE(f.lastSent(), enter);
        f.tnc->deliver("* JHOST1\r\n"); // switched on meanwhile
        QCOMPARE(f.lastSent(), commandFrame(0, "MUISC"));
        QCOMPARE(captions.last(), QString("siirtyi HOST-tilaan"));
    }

    // The bytes after which the TNC answers end a frame; the status query checks it, the
    // leave frame ends the old host mode and the TNC is asked again as at any start.
    void tncLeftInHostModeIsTakenOutOfItAndAskedAgain() {
        using Entry = HostModeEntry;
        Fixture f;
        // By now the first step has gone, and two more step waits make three: the enter sequence,
        // the flush and three steps.
        f.clock.advance(Entry::confirmationWaitMs + Entry::drainQuietMs);
        f.clock.advance(2 * Entry::stepWaitMs);
        QCOMPARE(f.sentCount(), 2 + 3);
        f.tnc->deliver(QByteArray("\x01\x02INVALID", 9)); // the third step ended a frame
        // The answer comes in two pieces less than answerQuietMs apart; the status query goes
        // answerQuietMs after the last piece.
        f.clock.advance(Entry::answerQuietMs / 2);
        f.tnc->deliver(QByteArray(" COMMAND\0", 9));
        f.clock.advance(Entry::answerQuietMs);
        QCOMPARE(f.lastSent(), poll(1, 'L'));
        // A six-number status on channel 1 passes the check, and the leave frame follows
        // answerQuietMs later.
        f.tnc->deliver(textAnswer(1, 1, "0 0 0 0 0 0"));
        f.clock.advance(Entry::answerQuietMs);
        QCOMPARE(f.lastSent(), commandFrame(0, "jhost0"));
        f.tnc->deliver(okAnswer(0));
        // Once the leave frame is answered, entry starts again with the enter sequence.
        f.clock.advance(Entry::answerQuietMs);
        QCOMPARE(f.lastSent(), QByteArray("\x18\x1bjhost1\r"));
        f.tnc->deliver("* JHOST1\r\n");
        QCOMPARE(f.lastSent(), commandFrame(0, "MUISC"));
    }

    // Anything but the status answer (a step's answer that came late, so the query went
    // inside a frame) sends no leave frame: the TNC is asked again from the start.
    void failedCheckStartsAgain_data() {
        QTest::addColumn<QByteArray>("checkAnswer");
        QTest::newRow("an error") << textAnswer(1, 2, "INVALID COMMAND: ");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("status of another channel") << textAnswer(2, 1, "0 0 0 0 0 0");
        QTest::newRow("a text that is no status") << textAnswer(1, 1, "QQ1ZZZ");
    }
    void failedCheckStartsAgain() {
        using Entry = HostModeEntry;
        QFETCH(QByteArray, checkAnswer);
        Fixture f;
        f.clock.advance(Entry::confirmationWaitMs + Entry::drainQuietMs);
        // The first step's answer arrives at once and ends a frame, so the status query follows.
        f.tnc->deliver(textAnswer(1, 2, "INVALID COMMAND: "));
        f.clock.advance(Entry::answerQuietMs);
        QCOMPARE(f.lastSent(), poll(1, 'L'));
        // The "nothing" row delivers nothing and lets the wait run out.
        if (!checkAnswer.isEmpty())
            f.tnc->deliver(checkAnswer);
        // answerWaitMs after the query, without an accepted status the enter sequence goes again,
        // and the leave frame never goes.
        f.clock.advance(Entry::answerWaitMs);
        QCOMPARE(f.lastSent(), QByteArray("\x18\x1bjhost1\r"));
        QVERIFY(!f.tnc->sent.contains(commandFrame(0, "jhost0")));
    }

    // A line that goes away is opened again every 5 s, its failure shown once; once open,
    // host mode is entered and the init list sent again, and the polling goes on.
    void lostLineIsOpenedAgainUntilItComesBack() {
        Fixture f;
        f.initialise();
        QVERIFY(f.answerUntilSent(poll(1, 'G')));
        QStringList captions;
        QObject::connect(&f.hostMode(), &HostModeControl::monitorCaptionChanged,
                         [&captions](const QString &caption) { captions << caption; });
        // With opensFail set, every reopen attempt fails.
        f.tnc->opensFail = true;
        f.tnc->breakLine();
        QCoreApplication::sendPostedEvents();
        // A single box shows the transport's error text.
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QCOMPARE(f.prompter.shown[0].text, QString("the line went away"));
        QCOMPARE(captions, QStringList{"Yhteys TNC:hen katkesi: yritetään uudelleen 5 s välein"});
        QVERIFY(f.hostMode().isLineDown());
        // The watchdog stops while the line is down.
        QVERIFY(!f.hostMode().lineWatchdog().isActive());
        const qsizetype sentBefore = f.sentCount();
        f.clock.advance(4 * HostModeControl::reopenMs);
        // Four reopen periods bring four more openings after the first.
        QCOMPARE(f.tnc->openings, 1 + 4);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.shown.size(), size_t(1)); // not once per try
        QCOMPARE(f.sentCount(), sentBefore);          // nothing into a closed line
        // The line going down plays no sound.
        QCOMPARE(f.sound.played.size(), 0);

        f.tnc->opensFail = false;
        // The next attempt opens the line, and entry starts with the enter sequence.
        f.clock.advance(HostModeControl::reopenMs);
        QCOMPARE(f.lastSent(), QByteArray("\x18\x1bjhost1\r"));
        f.initialise();
        // The init list is sent again after the reopening.
        QVERIFY(f.tnc->sent.mid(sentBefore).contains(commandFrame(0, "MUISC")));
        QVERIFY(!f.hostMode().isLineDown());
        QVERIFY(f.answerUntilSent(poll(1, 'G')));
        QVERIFY(f.hostMode().lineWatchdog().isActive());
        f.clock.advance(HostModeControl::reopenMs); // open now: not opened again
        QCOMPARE(f.tnc->openings, 1 + 5);

        f.tnc->breakLine(); // a new outage is told again
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.shown.size(), size_t(2));
    }

    // The purge question is not asked of a user whose TNC cannot answer the leave frame.
    void closeWhileTheLineIsDownEndsAtOnce() {
        // With the line down, closing needs no leave frame, so it ends at once without any box.
        Fixture f;
        f.initialise();
        f.tnc->opensFail = true;
        f.tnc->breakLine();
        QCoreApplication::sendPostedEvents();
        const size_t boxes = f.prompter.shown.size();
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::CloseNow);
        QCOMPARE(f.prompter.shown.size(), boxes);
    }

    // Whole cycles that bring nothing stretch the pause before each poll step by step to the
    // ceiling; the transport may rest meanwhile. Data brings the fast pace back at once.
    void idleCyclesStretchThePauseToACeiling() {
        Fixture f;
        f.initialise();
        const QByteArray bufferQuery = commandFrame(0, "@B");
        QList<int> pauses;
        // Each cycle ends with the buffer query. After a whole cycle with nothing, the pause
        // starts at 10 ms and doubles to the ceiling: 10, 20, 40, 80, then 160 capped to 100.
        for (int cycle = 0; cycle < 6; ++cycle) {
            QVERIFY(f.answerUntilSent(bufferQuery));
            f.tnc->deliver(Fixture::answerTo(bufferQuery));
            pauses << (f.hostMode().pollPause().isActive() ? f.hostMode().pollPause().interval()
                                                           : 0);
            QCOMPARE(f.lastSent(), bufferQuery); // nothing goes out during the pause
        }
        QCOMPARE(pauses, (QList<int>{10, 20, 40, 80, 100, 100}));
        // ticksPaused counts the pauses the transport was told about.
        const int pausedBefore = f.tnc->ticksPaused;
        // 99 ms into the 100 ms pause nothing goes; at 100 ms the G poll on channel 0 goes.
        f.clock.advance(99);
        QCOMPARE(f.lastSent(), bufferQuery);
        f.clock.advance(1);
        QCOMPARE(f.lastSent(), poll(0, 'G'));
        f.tnc->deliver(okAnswer(0));
        QVERIFY(f.hostMode().pollPause().isActive()); // between the polls of the cycle too
        // Each pause is reported to the transport once.
        QCOMPARE(f.tnc->ticksPaused, pausedBefore + 1);
        f.clock.advance(100);
        QCOMPARE(f.lastSent(), poll(1, 'G'));
        f.tnc->deliver(textAnswer(1, 3, "(1) CONNECTED to QQ7ECH")); // something on the line
        QVERIFY(!f.hostMode().pollPause().isActive());
        // With something on the line, channel 2's poll goes at once, without a pause.
        QVERIFY(f.lastSent() == poll(2, 'G') || f.lastSent() == poll(2, 'L'));
    }

    // What counts as something on the line: a cycle with any of it is followed by no pause.
    void answersThatKeepTheFastPace_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("pauses");
        const int data = int(ReplyKind::DataPoll);
        const int status = int(ReplyKind::StatusPoll);
        QTest::newRow("G: nothing") << data << 0 << QByteArray() << true;
        QTest::newRow("G: link text")
            << data << 3 << QByteArray("(1) CONNECTED to QQ7ECH") << false;
        QTest::newRow("G: monitor header") << data << 4 << QByteArray("fm QQ2BBS to FBB") << false;
        QTest::newRow("G: data") << data << 7 << QByteArray("hello") << false;
        QTest::newRow("L: nothing on 0") << status << 1 << QByteArray("0 0\r") << true;
        QTest::newRow("L: frames monitored") << status << 1 << QByteArray("0 3\r") << false;
        QTest::newRow("L: idle link") << status << 1 << QByteArray("0 0 0 0 0 4\r") << true;
        QTest::newRow("L: a link text") << status << 1 << QByteArray("1 0 0 0 0 4\r") << false;
        QTest::newRow("L: frames waiting") << status << 1 << QByteArray("0 2 0 0 0 4\r") << false;
        QTest::newRow("L: not a status") << status << 1 << QByteArray("?\r") << false;
        QTest::newRow("answer to a sent frame")
            << int(ReplyKind::Command) << 0 << QByteArray() << false;
    }
    // PollPacer is used alone here. A success answer to the buffer query ends a cycle, and the
    // pacer's pause is what follows each answer.
    void answersThatKeepTheFastPace() {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QByteArray, text);
        QFETCH(bool, pauses);
        PollPacer pacer;
        HostResponse bufferAnswer;
        bufferAnswer.kind = ReplyKind::BufferQuery;
        bufferAnswer.code = 1;
        pacer.noteAnswer(bufferAnswer);
        // The first cycle with nothing sets the shortest pause.
        QCOMPARE(pacer.pause(), PollPacer::firstPauseMs); // a whole cycle of nothing
        HostResponse answer;
        answer.kind = ReplyKind(kind);
        answer.code = code;
        answer.text = text;
        pacer.noteAnswer(answer);
        // An answer with nothing keeps the pause; an answer with something drops it to zero at
        // once.
        QCOMPARE(pacer.pause(), pauses ? PollPacer::firstPauseMs : 0);
        pacer.noteAnswer(bufferAnswer);
        // At the next cycle end, a cycle with nothing doubles the pause, and one with something
        // keeps it at zero.
        QCOMPARE(pacer.pause(), pauses ? 2 * PollPacer::firstPauseMs : 0);
    }

    // During a pause a queued frame goes out at once, and so does the next poll after a key
    // press; both end the slow pace.
    void queuedFrameOrKeyPressEndsThePause_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("a typed line") << true;
        QTest::newRow("a key press") << false;
    }
    void queuedFrameOrKeyPressEndsThePause() {
        QFETCH(bool, typed);
        Fixture f;
        f.initialise();
        const QByteArray bufferQuery = commandFrame(0, "@B");
        // Four idle cycles leave an 80 ms pause running.
        for (int cycle = 0; cycle < 4; ++cycle) {
            QVERIFY(f.answerUntilSent(bufferQuery));
            f.tnc->deliver(Fixture::answerTo(bufferQuery));
        }
        QVERIFY(f.hostMode().pollPause().isActive());
        if (typed)
            f.hostMode().SendText(2, "hello\r");
        else
            f.engine->noteActivity();
        QVERIFY(!f.hostMode().pollPause().isActive());
        if (typed)
            QCOMPARE(f.lastSent(), informationFrame(2, "hello\r"));
        else
            QVERIFY(f.lastSent() == poll(0, 'G') || f.lastSent() == poll(0, 'L'));
        QVERIFY(f.answerUntilSent(bufferQuery));
        f.tnc->deliver(Fixture::answerTo(bufferQuery));
        QVERIFY(!f.hostMode().pollPause().isActive()); // the cycle had something
    }

    void silentLineIsReportedAndRecovers() {
        Fixture f;
        // With the file present, the play is recorded in audible with its full path.
        f.home.write("virhe.wav", "RIFF");
        f.initialise();
        bool lost = false;
        QObject::connect(&f.hostMode(), &HostModeControl::lineLostChanged,
                         [&lost](bool now) { lost = now; });
        // One millisecond before the 20 s watchdog nothing has happened; at 20 s the line counts
        // as lost, the sound plays once and the watchdog stops.
        f.clock.advance(19999);
        QVERIFY(f.sound.played.isEmpty());
        f.clock.advance(1);
        QCOMPARE(f.sound.audible, QStringList{f.home.filePath("virhe.wav")});
        QVERIFY(lost && f.hostMode().isLineLost());
        QVERIFY(!f.hostMode().lineWatchdog().isActive());
        const qsizetype before = f.sentCount();
        // Another 20 s brings the re-poll.
        f.clock.advance(20000); // the TNC is asked again
        QCOMPARE(f.sentCount(), before + 1);
        // Any answer ends the lost state: the watchdog restarts, the next frame goes and the sound
        // does not play again.
        f.tnc->deliver(Fixture::answerTo(f.lastSent())); // a late answer
        QVERIFY(!lost && !f.hostMode().isLineLost());
        QVERIFY(f.hostMode().lineWatchdog().isActive());
        QCOMPARE(f.sentCount(), before + 2);
        QCOMPARE(f.sound.played.size(), 1);
    }

    void orderlyEndLeavesHostModeAndWritesTheTransferFlags() {
        Fixture f;
        f.initialise();
        bool ended = false;
        QObject::connect(f.engine.get(), &Engine::endOfRunReached, [&ended] { ended = true; });
        // The TX compressed flag written at the end follows this option.
        f.engine->setOption(Option::TxCompressed, false);
        // No to the purge question.
        f.prompter.answerNext(MessageAnswer::No);
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::WaitForHostMode);
        QVERIFY(!f.engine->purgeAtEnd());
        // The leave frame waits for the outstanding poll's answer.
        f.tnc->deliver(Fixture::answerTo(f.lastSent()));
        QCOMPARE(f.lastSent(), QByteArray("\0\x01\x05jhost0", 9));
        const qsizetype before = f.sentCount();
        f.tnc->deliver(okAnswer(0)); // later bytes are not parsed and nothing more is sent
        QCOMPARE(f.sentCount(), before);
        // The end comes 400 ms later on the fake clock, not before.
        f.clock.advance(399);
        QVERIFY(!ended);
        f.clock.advance(1);
        QVERIFY(ended);
        // The settings file then holds the three transfer keys, the TX compressed one at 0 after
        // the option set above.
        const QByteArray written = f.home.read("KRX.INI");
        QVERIFY(written.contains("RX pakattu siirto=1"));
        QVERIFY(written.contains("TX pakattu siirto=0"));
        QVERIFY(written.contains("TX lisaa CRLF=0"));
        // After the end, closing needs no further wait.
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::CloseNow);
    }

    // The decode run follows the end of a fetch run once the procedure has returned.
    void decodingWaitsUntilTheFetchHandlerReturns() {
        Fixture f;
        // The decode folder must exist before the parts are collected.
        QVERIFY(QDir().mkpath(f.home.filePath("decode")));
        SevenPlusCollection &collection = *f.engine->sevenPlus();
        // One section of a two-part set is stored as tst.p01.
        QVERIFY(collection.ExtractSections(" go_7+. 001 of 002\r\n stop_7+. (tst.p01/02)\r\n"));
        QCOMPARE(collection.partNames(), QStringList{"tst.p01"});
        // The end of the fetch round does not decode at once.
        f.engine->store()->FetchRoundEnded();
        QCOMPARE(collection.partNames(), QStringList{"tst.p01"});
        // Decoding runs from a posted event, after which no parts are left.
        QCoreApplication::sendPostedEvents();
        QVERIFY(collection.partNames().isEmpty());
    }

    // Old 7plus leftovers in decode go at the orderly end, with the purge and a positive
    // plus7 aika only.
    void orderlyEndCleansTheDecodeFolder_data() {
        QTest::addColumn<bool>("purge");
        QTest::addColumn<QByteArray>("days");
        QTest::addColumn<bool>("cleaned");
        QTest::newRow("purge, 5 days") << true << QByteArray("5") << true;
        QTest::newRow("purge, 0 days") << true << QByteArray("0") << false;
        QTest::newRow("no purge") << false << QByteArray("5") << false;
    }
    void orderlyEndCleansTheDecodeFolder() {
        QFETCH(bool, purge);
        QFETCH(QByteArray, days);
        QFETCH(bool, cleaned);
        // The extra key sets plus7 aika to the row's value.
        Fixture f("plus7 aika=" + days + "\r\n");
        f.initialise();
        for (const char *name : {"decode/old.p01", "decode/new.p01"}) {
            f.home.write(name, "part");
            QFile file(f.home.filePath(name));
            // QFile::setFileTime needs an open file, so each file is opened for appending.
            QVERIFY(file.open(QIODevice::Append));
            const QDateTime now = f.clock.now();
            // The old file is six days older than the fake clock's now, past the five days of the
            // first row.
            QVERIFY(file.setFileTime(QString(name).contains("old") ? now.addDays(-6) : now,
                                     QFileDevice::FileModificationTime));
        }
        bool ended = false;
        QObject::connect(f.engine.get(), &Engine::endOfRunReached, [&ended] { ended = true; });
        f.prompter.answerNext(purge ? MessageAnswer::Yes : MessageAnswer::No);
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::WaitForHostMode);
        QCOMPARE(f.engine->purgeAtEnd(), purge);
        f.tnc->deliver(Fixture::answerTo(f.lastSent()));
        // The run ends endTimerMs after the leave frame's answer.
        f.clock.advance(Engine::endTimerMs);
        QVERIFY(ended);
        QCOMPARE(QFile::exists(f.home.filePath("decode/old.p01")), !cleaned);
        // The new file stays in every row.
        QVERIFY(QFile::exists(f.home.filePath("decode/new.p01")));
    }

    // A signal or the end of the session: no question, nothing purged; host mode is left at
    // the next response when the line is up, and a TNC that does not answer holds the end up
    // 2 s at most.
    void endWithoutQuestion_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("leavesHostMode");
        QTest::addColumn<int>("endsAfterMs");
        const int leaving = Engine::endTimerMs;
        // The answering row ends endTimerMs after the leave answer, the silent row after
        // leaveWaitMs without a leave frame, and the other two at once.
        QTest::newRow("polling, the TNC answers") << "answering" << true << leaving;
        QTest::newRow("polling, the TNC silent") << "silent" << false << Engine::leaveWaitMs;
        QTest::newRow("initialising") << "initialising" << false << 0;
        QTest::newRow("the line down") << "down" << false << 0;
    }
    void endWithoutQuestion() {
        QFETCH(QString, line);
        QFETCH(bool, leavesHostMode);
        QFETCH(int, endsAfterMs);
        Fixture f;
        if (line == "initialising") {
            f.tnc->deliver("* JHOST1\r\n");
        } else {
            f.initialise();
            QVERIFY(f.answerUntilSent(poll(1, 'G')));
        }
        if (line == "down") {
            f.tnc->opensFail = true;
            f.tnc->breakLine();
        }
        QCoreApplication::sendPostedEvents();
        const size_t boxes = f.prompter.shown.size();
        bool ended = false;
        QObject::connect(f.engine.get(), &Engine::endOfRunReached, [&ended] { ended = true; });
        f.engine->endWithoutQuestion();
        // Only this row answers the outstanding poll, which lets the leave frame out.
        if (line == "answering")
            f.tnc->deliver(Fixture::answerTo(f.lastSent()));
        // Rows with 0 have already ended inside endWithoutQuestion.
        if (endsAfterMs > 0) {
            f.clock.advance(endsAfterMs - 1);
            QVERIFY(!ended);
            f.clock.advance(1);
        }
        QVERIFY(ended);
        QCOMPARE(f.tnc->sent.contains(QByteArray("\0\x01\x05jhost0", 9)), leavesHostMode);
        QVERIFY(!f.engine->purgeAtEnd());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.shown.size(), boxes);
        // The transfer flags are written in every row.
        QVERIFY(f.home.read("KRX.INI").contains("RX pakattu siirto=1"));
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::CloseNow);
    }

    // The user's close waits for the TNC no longer either.
    void closeWaitsForASilentTncTwoSecondsAtMost() {
        Fixture f;
        f.initialise();
        bool ended = false;
        QObject::connect(f.engine.get(), &Engine::endOfRunReached, [&ended] { ended = true; });
        f.prompter.answerNext(MessageAnswer::No);
        QCOMPARE(f.engine->decideClose(), Engine::CloseDecision::WaitForHostMode);
        // Without any answer, the close ends leaveWaitMs after it was decided.
        f.clock.advance(Engine::leaveWaitMs - 1);
        QVERIFY(!ended);
        f.clock.advance(1);
        QVERIFY(ended);
    }

    void notConfiguredOpensNothing() {
        test::TempProgramDir home;
        // A settings file with only this call and no port section.
        home.write("KRX.INI", "[krx asetus]\r\noma kutsu=NOCALL\r\n");
        test::FakeClock clock;
        test::ScriptedPrompter prompter;
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), "krx",
                      Services{clock, prompter, sound, shell});
        bool factoryCalled = false;
        engine.setTransportFactory([&factoryCalled](const Settings &) {
            factoryCalled = true;
            return std::unique_ptr<Transport>();
        });
        engine.start();
        engine.startHostMode();
        // The transport factory is never called.
        QVERIFY(!factoryCalled);
        engine.hostMode().SendText(1, "x");
        // A text given with no transport queues no frame.
        QCOMPARE(engine.hostMode().queuedFrames(), 0);
    }
};

QTEST_GUILESS_MAIN(HostModeControlTest)
#include "test_hostmodecontrol.moc"
