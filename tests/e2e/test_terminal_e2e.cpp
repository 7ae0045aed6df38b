// The terminal against the simulated TNC in simulated time: the engine object as main()
// builds it, with its QSO channel engines on channels 1 to 4 and its monitor engine, and the
// simulator as the transport.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "terminal/QsoChannel.h"
#include "tncsim/ChatterStation.h"
#include "tncsim/DxClusterStation.h"
#include "tncsim/EchoStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/NodesBroadcast.h"
#include "tncsim/NodesBroadcaster.h"
#include "tncsim/RefusingStations.h"
#include "tncsim/Tnc.h"

#include <QFileInfo>
#include <QtTest>
#include <array>
#include <functional>

using namespace krx;

// Registers LinkState with Qt's meta-type system, so the QCOMPARE calls on link states below can
// print and compare values of this enum type.
Q_DECLARE_METATYPE(krx::LinkState)

namespace {

// The number of QSO channels the Terminal creates. Tests that check other channels stayed quiet
// loop from 2 up to this value, so it has to match the channel count written into the settings
// file.
constexpr int channelCount = 4;
// How far test::runUntil may move the fake clock before a wait gives up. This is 20 s of simulated
// time, not wall time, so a failing wait stays quick.
constexpr qint64 patienceMs = 20000;

// Builds the settings file text with CR LF line endings. The greeting is spliced in after
// "tervehdys=". An empty greeting leaves that key with nothing after it, and the greeting test
// expects that case to send a lone CR to the caller.
QByteArray settingsFile(const QByteArray &greeting) {
    return "[portti asetus]\r\nEMU=6\r\nsettings=19200,N,8,1\r\n"
           "[krx asetus]\r\noma kutsu=QQ1ZZZ\r\nkanavien maara=4\r\npoissa aika=0\r\n"
           "tervehdys=" +
           greeting +
           "\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n"
           "[TNC INIT]\r\nx0=MUISC\r\nx1=K 1\r\n";
}

// Calls the TNC when told to and keeps everything it receives on the link.
class RecordingCaller final : public tncsim::Station {
public:
    using Station::Station;
    // Asks the simulated network to open a link from this station to the TNC's own call. The
    // connection therefore starts from the air side, and the greeting test then finds it on
    // channel 1.
    void callNow() { network().connect(*this, network().tncCall()); }
    // Appends every chunk as it arrives. Tests compare the whole accumulated buffer, so however
    // the TNC splits the data does not matter.
    void received(tncsim::Connection &, const QByteArray &data) override { heard += data; }
    QByteArray heard;
};

// The program's engine on a settings file, as main() builds it, talking to a simulated TNC through
// the in-process transport; time moves only when the test moves it.
class Terminal {
public:
    // The settings file is written into the temporary program directory before the engine is made,
    // so it is in place whenever the engine reads it. The engine is held by pointer only so that
    // it can be built after this write.
    explicit Terminal(const QByteArray &greeting = {}) {
        home.write("KRX.INI", settingsFile(greeting));
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock, prompter, sound, shell});
        // The factory is installed before start and startHostMode, so whenever the engine opens
        // its line it gets the in-process transport to this Terminal's tnc and clock. The lambda
        // captures this, so the Terminal must outlive the engine, which member order ensures.
        engine->setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        engine->start();
        engine->createChannels(channelCount);
        monitor().pane().setScrollLimit(500);
        // Host mode starts last, once the channels and the monitor pane exist. Tests still wait
        // for polling() before acting, because the TNC init sequence runs only as simulated time
        // moves.
        engine->startHostMode();
    }

    HostModeControl &hostMode() { return engine->hostMode(); }
    // True once the init sequence is over and the line watchdog runs. Every test waits on this
    // before it adds callers or sends commands, so nothing it does overlaps the init commands.
    bool polling() { return !hostMode().isInitialising() && hostMode().lineWatchdog().isActive(); }
    // Dereferences the engine's channel pointer without a check, so only numbers 1 to channelCount
    // are valid here.
    QsoChannel &channel(int number) { return *engine->channel(number); }
    MonitorEngine &monitor() { return engine->monitor(); }

    // Moves simulated time on until `done` holds; false when it did not within the patience.
    bool runUntil(const std::function<bool()> &done) {
        // Returns test::runUntil's result unchanged: false when `done` still failed after
        // patienceMs of simulated time.
        return test::runUntil(clock, done, patienceMs);
    }

    // Keeps a raw pointer before ownership passes to the TNC. The pointer stays usable while tnc,
    // a member of this Terminal, holds the station, which lets tests call station methods such as
    // callNow or spotNow later.
    template <typename Kind> Kind *add(std::unique_ptr<Kind> station) {
        Kind *added = station.get();
        tnc.addStation(std::move(station));
        return added;
    }

    // A fixed start time makes the date and hour-minute stamp in CONNECTED, BUSY and header lines
    // predictable. Tests match only up to the minute because the seconds move with simulated time.
    test::FakeClock clock{QDateTime(QDate(2026, 12, 11), QTime(14, 37, 5), Qt::UTC)};
    // Declared after clock because it is built from it; members are initialised in declaration
    // order.
    tncsim::Tnc tnc{clock};
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    // Declared last, so it is destroyed first, before the tnc, clock and fakes it refers to.
    std::unique_ptr<Engine> engine;
};

// A received line of the channel's RX model: its text and the display code of each stretch.
struct RxLine {
    QByteArray text;
    QList<int> codes;
    // The defaulted comparison matches on both text and codes, so a line whose text matches but
    // whose style split differs compares unequal.
    bool operator==(const RxLine &) const = default;
};

// Walks the channel's RX model line by line, collecting each line's text and the style of each of
// its runs in order.
QList<RxLine> rxLines(const QsoChannel &channel) {
    QList<RxLine> lines;
    const TextPaneModel &rx = channel.rx();
    for (int index = 0; index < rx.lineCount(); ++index) {
        RxLine line{rx.line(index), {}};
        for (const TextRun &run : rx.lineRuns(index))
            line.codes << run.style;
        lines << line;
    }
    return lines;
}

// Matches only a line that is one run in `code` from start to end. A line that starts with the
// right text but mixes styles does not count.
bool hasLineStartingWith(const QsoChannel &channel, const QByteArray &start, int code) {
    for (const RxLine &line : rxLines(channel))
        if (line.text.startsWith(start) && line.codes == QList<int>{code})
            return true;
    return false;
}

// Everything the monitor pane shows in one style, in order.
QByteArray textIn(const TextPaneModel &pane, int style) {
    QByteArray text;
    for (const StyledText &run : pane.styledText())
        if (run.style == style)
            text += run.text;
    return text;
}

// Strips directories from the recorded sound paths, since those paths lie under the temporary
// program directory, whose location differs on each run.
QStringList fileNames(const QStringList &paths) {
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// Two routes the injected broadcast carries. routesTable below is the exact monitor text expected
// when alias NOD4 broadcasts them.
const QList<tncsim::NodesRoute> routes{{"QQ3NOD", "NOD3", "QQ3NOD", 192},
                                       {"QQ6NOD-15", "TAMPR", "QQ3NOD", 152}};

// The exact nodes table the monitor prints, including its blank-looking first and last lines of
// two spaces. It is compared whole against the text in the nodesTable style.
const QByteArray routesTable = "  \r\n"
                               " NET/ROM Nodes Broadcast from (NOD4)\r\n"
                               "  Node      Alias    Via       Quality\r\n"
                               "  QQ3NOD    (NOD3)  QQ3NOD        192   \r\n"
                               "  QQ6NOD-15 (TAMPR) QQ3NOD        152   \r\n"
                               "  \r\n";

} // namespace

class TerminalEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the configured greeting with the exact bytes the caller must receive. A
    // greeting is followed by one CR, and no greeting gives a CR alone.
    void incomingConnectionGetsTheGreeting_data() {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("heard");
        QTest::newRow("greeting") << QByteArray("Tervetuloa QQ1ZZZ:n asemalle, kirjoita viesti.")
                                  << QByteArray("Tervetuloa QQ1ZZZ:n asemalle, kirjoita viesti.\r");
        QTest::newRow("no greeting: a lone CR") << QByteArray() << QByteArray("\r");
    }
    void incomingConnectionGetsTheGreeting() {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, heard);
        Terminal terminal(greeting);
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        auto *caller = terminal.add(std::make_unique<RecordingCaller>("QQ5CAL"));
        caller->callNow();
        QsoChannel &channel = terminal.channel(1);
        // Waits until at least as many bytes have arrived as expected. The extra second afterwards
        // lets any surplus bytes land, so the exact compare below catches them.
        QVERIFY(terminal.runUntil([&] { return caller->heard.size() >= heard.size(); }));
        terminal.clock.advance(1000); // nothing more comes
        QCOMPARE(caller->heard, heard);

        QCOMPARE(channel.linkState(), LinkState::Connected);
        QVERIFY(terminal.hostMode().channels().isConnected(1));
        // Code 3 is the same style the BUSY and LINK FAILURE lines use further down.
        QVERIFY(hasLineStartingWith(channel, "(1) CONNECTED to QQ5CAL - 11/12/26 14:37:", 3));
        // The greeting is echoed into the channel in code 8, the same code the program's own typed
        // text gets in the echo test.
        if (!greeting.isEmpty())
            QCOMPARE(rxLines(channel).last(), (RxLine{greeting, {8}}));
        // Both sounds, in this order, and nothing else, for an incoming connection.
        QCOMPARE(fileNames(terminal.sound.played), (QStringList{"con_aani.wav", "connect.wav"}));
        // Only channel 1 took the call. The other channels' RX panes must still be empty.
        for (int other = 2; other <= channelCount; ++other)
            QCOMPARE(terminal.channel(other).rx().lineCount(), 0);
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    void typedTextReachesTheStationAndItsAnswerShows() {
        Terminal terminal;
        terminal.add(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        QsoChannel &channel = terminal.channel(2);
        // typeEnter reports false while the channel has no link, and nothing is sent.
        QVERIFY(!channel.typeEnter("too early")); // nothing goes on a disconnected channel
        // A raw host-mode connect command on channel 2; the channel follows the link state the TNC
        // reports back.
        terminal.hostMode().SendCommand(2, "C QQ7ECH");
        QVERIFY(terminal.runUntil([&] { return channel.linkState() == LinkState::Connected; }));

        QVERIFY(channel.typeEnter("ping de QQ1ZZZ"));
        // Three lines are expected: the connect notice, the program's own copy of the typed text,
        // and the echo station's answer.
        QVERIFY(terminal.runUntil([&] { return channel.rx().lineCount() == 3; }));
        // One more simulated second lets any fourth line appear, so the size check below would
        // catch it.
        terminal.clock.advance(1000);
        const QList<RxLine> lines = rxLines(channel);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].text.startsWith("(2) CONNECTED to QQ7ECH - 11/12/26 14:37:"));
        QCOMPARE(lines[0].codes, QList<int>{3});
        QCOMPARE(lines[1], (RxLine{"ping de QQ1ZZZ", {8}})); // own text
        QCOMPARE(lines[2], (RxLine{"ping de QQ1ZZZ", {7}})); // the station's answer
        QVERIFY(channel.rx().lastLineComplete());
        // A connect made here is neither greeted nor announced.
        QVERIFY(terminal.sound.played.isEmpty());
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    void monitorShowsTrafficHeardOnTheAir() {
        Terminal terminal;
        terminal.add(std::make_unique<tncsim::ChatterStation>("QQ6RAD", 1000));
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        const TextPaneModel &pane = terminal.monitor().pane();
        // Waits until the text "73!" has appeared in the pane. Headers are then checked with
        // contains, so their order in the pane does not matter.
        QVERIFY(terminal.runUntil([&] { return pane.text().contains("73!"); }));

        // Each expected header is checked on its own, and QVERIFY2 prints the missing header when
        // one fails.
        const QByteArray headers = textIn(pane, monitorstyles::header);
        for (const QByteArray &header :
             {QByteArray("fm QQ6RAD to QQ2PEK ctl SABM+ - 11/12/26 14:37:"),
              QByteArray("fm QQ2PEK to QQ6RAD ctl UA- - 11/12/26 14:37:"),
              QByteArray("fm QQ6RAD to QQ2PEK ctl I00^ pid F0 - 11/12/26 14:37:"),
              QByteArray("fm QQ2PEK to QQ6RAD ctl RR1v - 11/12/26 14:37:"),
              QByteArray("fm QQ2PEK to QQ6RAD ctl I10^ pid F0 - 11/12/26 14:37:")})
            QVERIFY2(headers.contains(header), header.constData());
        const QByteArray contents = textIn(pane, monitorstyles::contents);
        QVERIFY(contents.contains("Good evening Pekka, how is the new antenna doing?\r\n"
                                  "Evening! It works fine, the node comes in S9 all day.\r\n"));
        // The conversation text must stay out of the header style.
        QVERIFY(!headers.contains("Good evening"));
        // Monitoring traffic does not give the monitor engine a link of its own.
        QCOMPARE(terminal.monitor().linkState(), LinkState::Disconnected);
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    void nodesBroadcastPrintsItsTable_data() {
        QTest::addColumn<bool>("versionTwoMark");
        QTest::addColumn<QByteArray>("header");
        // The only difference between the rows is whether a ^ follows UI in the header, chosen by
        // the flag passed to broadcast.frames.
        QTest::newRow("ctl UI^") << true << QByteArray("fm QQ4NOD to NODES ctl UI^ pid CF - ");
        QTest::newRow("ctl UI") << false << QByteArray("fm QQ4NOD to NODES ctl UI pid CF - ");
    }
    void nodesBroadcastPrintsItsTable() {
        QFETCH(bool, versionTwoMark);
        QFETCH(QByteArray, header);
        Terminal terminal;
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        const tncsim::NodesBroadcast broadcast("NOD4", routes);
        // Only the first frame the broadcast yields is injected. The injection has to succeed for
        // the rest of the test to mean anything.
        QVERIFY(
            terminal.tnc.injectMonitorFrame(broadcast.frames("QQ4NOD", versionTwoMark).front()));
        const TextPaneModel &pane = terminal.monitor().pane();
        // Waits until the whole table ends the pane. The extra second afterwards lets anything
        // printed after the table show up in the exact compare.
        QVERIFY(terminal.runUntil([&] { return pane.text().endsWith(routesTable); }));
        terminal.clock.advance(1000);

        QCOMPARE(textIn(pane, monitorstyles::nodesTable), routesTable);
        QVERIFY(textIn(pane, monitorstyles::header).contains(header));
        QVERIFY(!pane.text().contains('\xff')); // the binary contents are not shown as such
        QVERIFY(terminal.monitor().nodesFollow());
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    // The broadcaster sends by itself, and the wait ends as soon as the table title appears
    // exactly twice, so each broadcast has to be decoded, not only the first.
    void broadcastingNodeIsDecodedEveryTime() {
        Terminal terminal;
        terminal.add(std::make_unique<tncsim::NodesBroadcaster>("QQ4NOD", 2000));
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        const TextPaneModel &pane = terminal.monitor().pane();
        const QByteArray title = " NET/ROM Nodes Broadcast from (NOD4)\r\n";
        QVERIFY(terminal.runUntil(
            [&] { return textIn(pane, monitorstyles::nodesTable).count(title) == 2; }));
        const QByteArray table = textIn(pane, monitorstyles::nodesTable);
        QVERIFY(table.contains("  QQ6NOD-15 (TAMPR) QQ3NOD        152   \r\n"));
        // This route is not in `routes`; it comes from the broadcaster's own table.
        QVERIFY(table.contains("  QQ2BBS-1  (BBS2)  QQ6NOD-15     120   \r\n"));
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    // BUSY and LINK FAILURE are tested on channels 3 and 4, leaving channels 1 and 2 unused.
    void busyAndLinkFailureReachTheChannels() {
        Terminal terminal;
        terminal.add(std::make_unique<tncsim::BusyStation>("QQ8BSY"));
        terminal.add(std::make_unique<tncsim::UnreachableStation>("QQ9NOA"));
        terminal.add(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        HostModeControl &hostMode = terminal.hostMode();
        QsoChannel &busy = terminal.channel(3);
        QsoChannel &unreachable = terminal.channel(4);
        QStringList captions;
        // Captions are recorded for the unreachable channel only.
        QObject::connect(&unreachable, &QsoChannel::captionChanged,
                         [&](const QString &caption) { captions << caption; });

        hostMode.SendCommand(3, "C QQ8BSY");
        hostMode.SendCommand(4, "C QQ9NOA");
        // Both outcomes arrive independently, so one wait checks both together.
        QVERIFY(terminal.runUntil([&] {
            return busy.linkState() == LinkState::Busy &&
                   hasLineStartingWith(unreachable, "(4) LINK FAILURE with QQ9NOA", 3);
        }));
        QVERIFY(hasLineStartingWith(busy, "(3) BUSY fm QQ8BSY - 11/12/26 14:37:", 3));
        // After the failure the channel is disconnected, not left connecting.
        QCOMPARE(unreachable.linkState(), LinkState::Disconnected);
        // The caption is the whole link text.
        QCOMPARE(captions, QStringList{QString::fromLatin1(rxLines(unreachable).last().text)});
        QVERIFY(!hostMode.channels().isConnected(3));
        QVERIFY(!hostMode.channels().isConnected(4));
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    void linkFailureOfAnOpenLinkEndsItButKeepsTheDxMode() {
        Terminal terminal;
        terminal.add(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        QsoChannel &channel = terminal.channel(1);
        terminal.hostMode().SendCommand(1, "C QQ7ECH");
        // The flag is set after the connect command but before the link is up, as the cluster
        // command would leave it.
        channel.procedureState().dx_mode = true; // as the DX cluster command starts it
        QVERIFY(terminal.runUntil([&] { return channel.linkState() == LinkState::Connected; }));
        QVERIFY(terminal.hostMode().channels().isConnected(1));

        // loseLink returns true when the TNC had a link on that channel to drop.
        QVERIFY(terminal.tnc.loseLink(1));
        QVERIFY(terminal.runUntil([&] { return channel.linkState() == LinkState::Disconnected; }));
        QVERIFY(hasLineStartingWith(channel, "(1) LINK FAILURE with QQ7ECH", 3));
        QVERIFY(!terminal.hostMode().channels().isConnected(1));
        // The link ends, but the flag set before the connect survives the failure.
        QVERIFY(channel.procedureState().dx_mode);
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }

    void dxSpotsFromTheClusterSoundTheAlert() {
        Terminal terminal;
        auto *cluster = terminal.add(std::make_unique<tncsim::DxClusterStation>("QQ5DX"));
        terminal.home.write("dx.wav", "RIFF");
        QVERIFY(terminal.runUntil([&] { return terminal.polling(); }));
        QsoChannel &channel = terminal.channel(2);
        terminal.hostMode().SendCommand(2, "C QQ5DX");
        channel.procedureState().dx_mode = true;
        // Waits for the cluster's prompt to end the last line, so the greeting is fully shown
        // before the spot.
        QVERIFY(terminal.runUntil([&] { return channel.rx().lastLine().endsWith("dxspider >"); }));
        QVERIFY(terminal.sound.played.isEmpty()); // the greeting has no BEL

        const QByteArray spot = cluster->spotNow();
        QVERIFY(terminal.runUntil([&] { return channel.rx().lastLine().startsWith("DX de "); }));
        // The spot appears with its two BEL characters kept in the line. The check below uses the
        // audible list, unlike the played checks elsewhere in these tests.
        QCOMPARE(channel.rx().lastLine(), spot + "\a\a");
        QCOMPARE(fileNames(terminal.sound.audible), QStringList{"dx.wav"});
        QCOMPARE(terminal.tnc.violationCount(), 0);
    }
};

// Runs under a QCoreApplication, since nothing in these tests needs widgets.
QTEST_GUILESS_MAIN(TerminalEndToEndTest)
#include "test_terminal_e2e.moc"
