#include "FakeClock.h"
#include "FakeSeams.h"
#include "ForwardingTransport.h"
#include "RecordingEndpoints.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "foundation/SystemClock.h"
#include "hostmode/HostModeControl.h"
#include "tncsim/EchoStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/PtyServer.h"
#include "tncsim/Tnc.h"
#include "tncsim/TncServer.h"
#include "transport/serial/Tcomm_port.h"
#include "transport/socket/tporttisocket.h"

#include <QtTest>

using namespace krx;

namespace {

constexpr int waitMs = 10000;
// Answers come a few milliseconds late and in pieces, as from a real TNC.
constexpr int answerDelayMs = 3;
// Finding a frame boundary takes seconds of real time; more on a loaded machine.
constexpr int recoveryWaitMs = 60000;

QByteArray settingsFile(int transportCode) {
    return "[portti asetus]\r\nEMU=" + QByteArray::number(transportCode) +
           "\r\nsettings=19200,N,8,1\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\nkanavien maara=4\r\n"
           "poissa aika=0\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n[TNC INIT]\r\nx0=MUISC\r\nx1=T 5\r\n";
}

void addEchoStation(tncsim::Tnc &tnc) {
    tnc.addStation(std::make_unique<tncsim::EchoStation>("QQ7ECH"));
}

// The real engine on a settings file, with the transport the test gives it.
class Session {
public:
    Session(Clock &clock, int transportCode, Engine::TransportFactory factory) : clock_(clock) {
        home.write("KRX.INI", settingsFile(transportCode));
        home.write("virhe.wav", "RIFF");
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock_, prompter, sound, shell});
        engine->setTransportFactory(std::move(factory));
        engine->start();
        HostModeControl &hostMode = engine->hostMode();
        hostMode.setMonitorEndpoint(&monitor);
        for (int channel = 1; channel <= 4; ++channel)
            hostMode.setChannelEndpoint(channel, &channels[channel]);
        QObject::connect(&hostMode, &HostModeControl::monitorCaptionChanged,
                         [this](const QString &caption) { captions << caption; });
        QObject::connect(&hostMode, &HostModeControl::bufferReport,
                         [this](const QString &text) { bufferReports << text; });
        QObject::connect(engine.get(), &Engine::endOfRunReached, [this] { ended = true; });
        engine->startHostMode();
    }

    HostModeControl &hostMode() { return engine->hostMode(); }
    bool polling() { return !hostMode().isInitialising() && hostMode().lineWatchdog().isActive(); }

    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    test::RecordingMonitor monitor;
    test::RecordingChannel channels[5];
    QStringList captions;
    QStringList bufferReports;
    bool ended = false;
    std::unique_ptr<Engine> engine;

private:
    Clock &clock_;
};

QStringList initCaptions(const QStringList &captions) {
    QStringList init;
    for (const QString &caption : captions)
        if (caption.startsWith("asetus"))
            init << caption;
    return init;
}

// Host mode, the init commands in order, polling, a connect on channel 2, text both ways and
// leaving host mode, against a simulated TNC reached through a real transport.
// A TNC left in host mode is recovered first, which the simulator sees as frames it cannot read.
void runWholeSession(Session &session, const std::function<tncsim::Tnc *()> &tnc,
                     int startWaitMs = waitMs) {
    QTRY_VERIFY_WITH_TIMEOUT(session.polling(), startWaitMs);
    QCOMPARE(initCaptions(session.captions),
             (QStringList{"asetus 0 komento MUISC", "asetus 1 komento T 5",
                          "asetus 2 komento I QQ1ZZZ", "asetus 3 komento Y 4"}));
    QVERIFY(tnc());
    const int violationsAtStart = tnc()->violationCount();
    QCOMPARE(tnc()->ownCall(), QByteArray("QQ1ZZZ"));
    QCOMPARE(tnc()->channelCount(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(!session.bufferReports.isEmpty(), waitMs); // a whole poll cycle
    QVERIFY(session.prompter.shown.empty());

    session.hostMode().SendCommand(2, "C QQ7ECH");
    QTRY_VERIFY_WITH_TIMEOUT(session.channels[2].sawShown("3:(2) CONNECTED to QQ7ECH\r"), waitMs);
    session.hostMode().SendText(2, "ping\r");
    QTRY_VERIFY_WITH_TIMEOUT(session.channels[2].sawShown("7:ping\r"), waitMs);
    QVERIFY(session.channels[2].sawShown("8:ping\r"));

    session.prompter.answerNext(MessageAnswer::No);
    QCOMPARE(session.engine->decideClose(), Engine::CloseDecision::WaitForHostMode);
    QTRY_VERIFY_WITH_TIMEOUT(session.ended, waitMs);
    QVERIFY(!tnc()->isHostMode());
    QCOMPARE(tnc()->violationCount(), violationsAtStart);
}

// The simulator in the test process; the first frame can be lost on the way, as bytes sent
// while a TNC is still switching on.
class InProcessLine final : public test::ForwardingTransport {
public:
    InProcessLine(tncsim::Tnc &tnc, Clock &clock, bool losesFirstFrame)
        : ForwardingTransport(std::make_unique<tncsim::InProcessTransport>(tnc, clock)),
          losesNext_(losesFirstFrame) {}
    void SendFrame(const QByteArray &frame) override {
        if (!std::exchange(losesNext_, false))
            ForwardingTransport::SendFrame(frame);
    }

private:
    bool losesNext_;
};

// The line goes away while polling and comes back after a reopening has failed: the program
// enters host mode on the TNC (still in host mode, as it stayed on) and sends the init list
// again, telling the failure once.
void lineComesBack(Session &session, const std::function<void()> &unplug,
                   const std::function<bool()> &plugBack, const QString &failureStart) {
    QTRY_VERIFY_WITH_TIMEOUT(session.polling(), waitMs);
    const QStringList initList = initCaptions(session.captions);
    unplug();
    QTRY_VERIFY_WITH_TIMEOUT(session.hostMode().isLineDown(), waitMs);
    QVERIFY(!session.polling());
    QTest::qWait(HostModeControl::reopenMs + 1000); // one reopening fails meanwhile
    QVERIFY(session.hostMode().isLineDown());
    QVERIFY(plugBack());
    QTRY_VERIFY_WITH_TIMEOUT(session.polling(), recoveryWaitMs);
    QVERIFY(!session.hostMode().isLineDown());
    QCOMPARE(initCaptions(session.captions), initList + initList);
    QVERIFY(session.captions.contains(
        "TNC ei vastannut: se voi olla yhä HOST-tilassa, haetaan kehyksen raja"));
    QVERIFY(session.captions.contains("Yhteys TNC:hen katkesi: yritetään uudelleen 5 s välein"));
    QCOMPARE(session.prompter.shown.size(), size_t(1));
    QVERIFY2(session.prompter.shown[0].text.startsWith(failureStart),
             qPrintable(session.prompter.shown[0].text));
    const QStringList reportsBefore = session.bufferReports;
    QTRY_VERIFY_WITH_TIMEOUT(session.bufferReports.size() > reportsBefore.size(), waitMs);
}

enum class TncStart { Terminal, TerminalFirstBytesLost, HostAtBoundary, HostMidFrame };

} // namespace

class HostModeEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void socketTransportAgainstTheSimulatorOverTcp_data() {
        using Start = tncsim::ServeOptions::Start;
        QTest::addColumn<Start>("start");
        QTest::newRow("switched on") << Start::TerminalMode;
        // Answers late and in pieces: the recovery still finds the boundary.
        QTest::newRow("left in host mode inside a frame") << Start::HostModeMidFrame;
    }
    void socketTransportAgainstTheSimulatorOverTcp() {
        QFETCH(tncsim::ServeOptions::Start, start);
        SystemClock clock;
        tncsim::TncServer server(clock, addEchoStation, {answerDelayMs, false, start});
        QVERIFY2(server.listen(0), qPrintable(server.errorString()));
        test::ScriptedPrompter transportBoxes;
        Session session(clock, 6, [&](const Settings &) {
            auto socket = std::make_unique<tporttisocket>(clock);
            socket->setServerPort(server.port());
            return socket;
        });
        runWholeSession(
            session, [&server] { return server.sessions().value(0); }, recoveryWaitMs);
        if (start == tncsim::ServeOptions::Start::TerminalMode)
            QCOMPARE(server.violationCount(), 0);
        QVERIFY(transportBoxes.shown.empty());
    }

    void serialTransportAgainstTheSimulatorOnAPty() {
        SystemClock clock;
        tncsim::Tnc tnc(clock);
        addEchoStation(tnc);
        tncsim::PtyServer pty(tnc, clock, answerDelayMs);
        QVERIFY2(pty.open(), qPrintable(pty.errorString()));
        test::ScriptedPrompter transportBoxes;
        Session session(clock, 0, [&](const Settings &settings) {
            auto port = std::make_unique<Tcomm_port>(clock, transportBoxes);
            port->setDevice(pty.slavePath());
            port->setBaudrate(settings.baudRate);
            return port;
        });
        runWholeSession(session, [&tnc] { return &tnc; });
        QCOMPARE(tnc.violationCount(), 0);
        QVERIFY(transportBoxes.shown.empty());
    }

    // However the TNC was left, the program gets it into host mode, sends the init list and
    // polls; a TNC in terminal mode is sent nothing it would take for a line to transmit.
    void tncIsBroughtIntoHostModeHoweverItWasLeft_data() {
        QTest::addColumn<TncStart>("start");
        QTest::addColumn<QStringList>("recoveryCaptions");
        const QString finding =
            "TNC ei vastannut: se voi olla yhä HOST-tilassa, haetaan kehyksen raja";
        const QString leaving = "TNC oli HOST-tilassa: palautetaan se komentotilaan";
        QTest::newRow("terminal mode") << TncStart::Terminal << QStringList{};
        QTest::newRow("terminal mode, the first bytes lost")
            << TncStart::TerminalFirstBytesLost
            << QStringList{finding, "Laita TNC päälle ennen ohjelman käynnistystä"};
        QTest::newRow("host mode at a frame boundary")
            << TncStart::HostAtBoundary << QStringList{finding, leaving};
        QTest::newRow("host mode inside a frame")
            << TncStart::HostMidFrame << QStringList{finding, leaving};
    }
    void tncIsBroughtIntoHostModeHoweverItWasLeft() {
        QFETCH(TncStart, start);
        QFETCH(QStringList, recoveryCaptions);
        test::FakeClock clock;
        tncsim::Tnc tnc(clock);
        if (start == TncStart::HostAtBoundary || start == TncStart::HostMidFrame)
            tnc.startInHostMode(start == TncStart::HostMidFrame);
        QList<tncsim::Violation::Kind> violations;
        tnc.setViolationHandler(
            [&violations](const tncsim::Violation &violation) { violations << violation.kind; });
        Session session(clock, 6, [&](const Settings &) {
            return std::make_unique<InProcessLine>(tnc, clock,
                                                   start == TncStart::TerminalFirstBytesLost);
        });
        for (int step = 0; step < 3000 && !session.polling(); ++step)
            clock.advance(20);
        QVERIFY(session.polling());
        QVERIFY(tnc.isHostMode());
        QCOMPARE(tnc.ownCall(), QByteArray("QQ1ZZZ"));
        QCOMPARE(tnc.channelCount(), 4);
        QStringList seen;
        for (const QString &caption : session.captions)
            if (!caption.startsWith("asetus") && caption != "siirtyi HOST-tilaan")
                seen << caption;
        QCOMPARE(seen, recoveryCaptions);
        QVERIFY(session.prompter.shown.empty());
        // A TNC in host mode could not read the enter-host-mode bytes and the run of CAN
        // (which also comes while the answer to the frame it completes is unread); nothing
        // reached a terminal-mode TNC as a line, and no frame was information.
        QVERIFY(!violations.contains(tncsim::Violation::Kind::UnexpectedTerminalInput));
        QVERIFY(!violations.contains(tncsim::Violation::Kind::ChannelOutOfRange));
        QVERIFY(!violations.contains(tncsim::Violation::Kind::DataOnUnconnectedChannel));
        const qsizetype before = violations.size();
        clock.advance(2000);
        QCOMPARE(violations.size(), before);
    }

    void closedEmulatorIsConnectedAgain() {
        SystemClock clock;
        tncsim::TncServer server(clock, addEchoStation, {answerDelayMs, true});
        QVERIFY2(server.listen(0), qPrintable(server.errorString()));
        const quint16 port = server.port();
        Session session(clock, 6, [&](const Settings &) {
            auto socket = std::make_unique<tporttisocket>(clock);
            socket->setServerPort(port);
            return socket;
        });
        lineComesBack(
            session, [&server] { server.close(); }, [&] { return server.listen(port); },
            "Yhteys VIOLA:lle on katkennut");
    }

    // The program opens the device by a name that stays, as a USB adapter's; the device
    // behind it goes away and comes back with the TNC still on.
    void unpluggedSerialDeviceIsOpenedAgain() {
        SystemClock clock;
        tncsim::Tnc tnc(clock);
        addEchoStation(tnc);
        auto pty = std::make_unique<tncsim::PtyServer>(tnc, clock, answerDelayMs);
        QVERIFY2(pty->open(), qPrintable(pty->errorString()));
        QTemporaryDir folder;
        const QString device = folder.filePath("ttyUSB0");
        QVERIFY(QFile::link(pty->slavePath(), device));
        test::ScriptedPrompter transportBoxes;
        Session session(clock, 0, [&](const Settings &settings) {
            auto port = std::make_unique<Tcomm_port>(clock, transportBoxes);
            port->setDevice(device);
            port->setBaudrate(settings.baudRate);
            return port;
        });
        lineComesBack(
            session,
            [&] {
                pty.reset();
                QFile::remove(device);
            },
            [&] {
                pty = std::make_unique<tncsim::PtyServer>(tnc, clock, answerDelayMs);
                return pty->open() && QFile::link(pty->slavePath(), device);
            },
            "Portti " + device + " lakkasi toimimasta");
        QVERIFY(transportBoxes.shown.empty());
    }

    void silentTncIsReportedAfterTwentySecondsAndALateAnswerResumesPolling() {
        test::FakeClock clock;
        tncsim::Tnc tnc(clock);
        tncsim::InProcessTransport *line = nullptr;
        Session session(clock, 6, [&](const Settings &) {
            auto transport = std::make_unique<tncsim::InProcessTransport>(tnc, clock);
            line = transport.get();
            return transport;
        });
        for (int step = 0; step < 200 && !session.polling(); ++step)
            clock.advance(20);
        QVERIFY(session.polling());

        line->setAnswering(false);
        clock.advance(40); // the request in flight now goes unanswered
        const qint64 silentSince = clock.elapsed();
        for (int step = 0; step < 2000 && session.sound.played.isEmpty(); ++step)
            clock.advance(20);
        QCOMPARE(session.sound.audible, QStringList{session.home.filePath("virhe.wav")});
        QVERIFY(clock.elapsed() - silentSince >= 19900 && clock.elapsed() - silentSince <= 20100);
        QVERIFY(session.hostMode().isLineLost());

        clock.advance(5000);
        line->setAnswering(true); // the answer comes late
        clock.advance(100);
        QVERIFY(!session.hostMode().isLineLost());
        QVERIFY(session.hostMode().lineWatchdog().isActive());
        const QStringList reportsBefore = session.bufferReports;
        clock.advance(2000);
        QVERIFY(session.bufferReports.size() > reportsBefore.size()); // polling goes on
        QCOMPARE(session.sound.played.size(), 1);
        QCOMPARE(tnc.violationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(HostModeEndToEndTest)
#include "test_hostmode_e2e.moc"
