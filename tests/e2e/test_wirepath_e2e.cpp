// Nothing on the wire path waits for a person: a user who leaves every box open for 30 s
// (the event loop runs meanwhile, as under a modal box) changes nothing on the line. The
// engine as main() builds it, against the simulated TNC in simulated time.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "ForwardingTransport.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "tncsim/ChatterStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"

#include <QFileInfo>
#include <QtTest>

using namespace krx;

namespace {

constexpr int boxOpenMs = 30000;

// Answers every box after keeping it open 30 s, the clock running meanwhile.
class PatientUser final : public Prompter {
public:
    explicit PatientUser(test::FakeClock &clock) : clock_(clock) {}

    MessageAnswer message(const QString &, const QString &text, MessageIcon,
                          MessageButtons) override {
        shown << text;
        clock_.advance(boxOpenMs);
        return MessageAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override {
        clock_.advance(boxOpenMs);
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString &, const QString &,
                                        const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &,
                                        ExistingFile) override {
        return savePath;
    }

    QStringList shown;
    std::optional<QString> savePath;

private:
    test::FakeClock &clock_;
};

// The simulator's transport, recording every frame the program sends.
class RecordingTransport final : public test::ForwardingTransport {
public:
    RecordingTransport(tncsim::Tnc &tnc, Clock &clock)
        : ForwardingTransport(std::make_unique<tncsim::InProcessTransport>(tnc, clock)) {}
    void SendFrame(const QByteArray &frame) override {
        (*sent) << frame;
        ForwardingTransport::SendFrame(frame);
    }

    QByteArrayList *sent = nullptr;
};

QByteArray initFrame(const QByteArray &command) {
    return QByteArray(1, 0) + '\x01' + char(command.size() - 1) + command;
}

// The engine on a program directory with the given TNC init list and channel count, the
// simulated TNC behind a recording transport, and a user who keeps every box open.
class WirePath {
public:
    WirePath(const QByteArray &initList, int channels) : user(clock) {
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("virhe.wav", "RIFF");
        home.write("KRX.INI", "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n"
                              "kanavien maara=" +
                                  QByteArray::number(channels) +
                                  "\r\npoissa aika=0\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n"
                                  "[TNC INIT]\r\n" +
                                  initList);
        engine.setTransportFactory([this](const Settings &) {
            auto transport = std::make_unique<RecordingTransport>(tnc, clock);
            transport->sent = &sent;
            return transport;
        });
    }

    void start() {
        engine.start();
        engine.createChannels(engine.settings().channelCount);
        engine.startHostMode();
    }

    // Moves time on in steps, letting the boxes show between them, while `going` holds;
    // keeps the most requests ever unanswered.
    void run(const std::function<bool()> &going) {
        for (int step = 0; step < 10000 && going(); ++step) {
            clock.advance(20);
            QCoreApplication::sendPostedEvents(); // where the boxes show
            mostUnanswered = std::max(mostUnanswered, engine.hostMode().unansweredRequests());
        }
    }

    test::FakeClock clock;
    tncsim::Tnc tnc{clock};
    test::TempProgramDir home;
    PatientUser user;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    QByteArrayList sent;
    int mostUnanswered = 0;
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock, user, sound, shell}};
};

} // namespace

class WirePathTest : public QObject {
    Q_OBJECT

private slots:
    void aBoxLeftOpenChangesNothingOnTheLine() {
        WirePath w("x0=MUISC\r\nx1=X 1\r\nx2=T 5\r\nx3=K 1\r\n", 4);
        w.tnc.rejectCommand("X 1", "INVALID PARAMETER X");
        w.start();
        const QDateTime end = w.clock.now().addSecs(120);
        w.run([&] { return w.clock.now() < end; });

        QCOMPARE(w.user.shown, QStringList{"INVALID PARAMETER X"});
        QByteArrayList initSent;
        for (const QByteArray &frame : w.sent)
            if (frame.startsWith(QByteArray("\0\x01", 2)) && !frame.endsWith("G") &&
                !frame.endsWith("L") && !frame.endsWith("@B"))
                initSent << frame;
        QByteArrayList expected;
        for (const QByteArray &command : w.engine.settings().initCommands)
            expected << initFrame(command);
        QCOMPARE(initSent, expected);
        QCOMPARE(w.tnc.ownCall(), QByteArray("QQ1ZZZ"));
        QCOMPARE(w.tnc.channelCount(), 4);
        // Never two requests in flight; an idle line is polled at its slow pace meanwhile.
        QVERIFY(w.mostUnanswered <= 1);
        QVERIFY(std::count_if(w.sent.cbegin(), w.sent.cend(),
                              [](const QByteArray &frame) { return frame.endsWith("G"); }) > 500);
        QCOMPARE(w.tnc.violationCount(), 0);
        QVERIFY(!w.engine.hostMode().isLineLost());
        QVERIFY(w.sound.played.isEmpty()); // no false line loss
    }

    // The monitor log cannot be written while traffic is routed: its box waits until the
    // routing is done, so the line is neither reported lost nor asked twice.
    void aLogFailureBoxStopsNothing() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("needs /dev/full");
        WirePath w("x0=MUISC\r\n", 2);
        w.tnc.addStation(std::make_unique<tncsim::ChatterStation>("QQ6RAD", 1000));
        w.user.savePath = QStringLiteral("/dev/full");
        w.start();
        w.engine.monitor().toggleLog();
        QVERIFY(w.engine.monitor().isLogging());
        w.run([&] { return w.user.shown.isEmpty(); });

        QCOMPARE(w.user.shown.size(), 1);
        QVERIFY(!w.engine.monitor().isLogging());
        QCOMPARE(w.mostUnanswered, 1);
        QCOMPARE(w.tnc.violationCount(), 0);
        QVERIFY(w.sound.played.isEmpty()); // no false line loss
    }
};

QTEST_GUILESS_MAIN(WirePathTest)
#include "test_wirepath_e2e.moc"
