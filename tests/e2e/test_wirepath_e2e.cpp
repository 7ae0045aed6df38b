// Nothing on the wire path waits for a person: a user who leaves every box open for 30 s
// (the event loop runs meanwhile, as under a modal box) changes nothing on the line. The
// engine as main() builds it, against the simulated TNC in simulated time.

#include "FakeClock.h"
#include "FakeSeams.h"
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
    std::optional<QString> saveFileName(const QString &, const QString &,
                                        const QString &) override {
        return savePath;
    }

    QStringList shown;
    std::optional<QString> savePath;

private:
    test::FakeClock &clock_;
};

// The simulator's transport, recording every frame the program sends.
class RecordingTransport final : public Transport {
public:
    RecordingTransport(tncsim::Tnc &tnc, Clock &clock) : inner_(tnc, clock) {
        connect(&inner_, &Transport::tulleet_merkit, this, &Transport::tulleet_merkit);
    }
    void SetActive(bool active) override {
        inner_.valiaika = valiaika;
        inner_.SetActive(active);
    }
    bool isActive() const override { return inner_.isActive(); }
    void SendFrame(const QByteArray &frame) override {
        (*sent) << frame;
        inner_.SendFrame(frame);
    }
    QByteArray TakeResponse() override { return inner_.TakeResponse(); }

    QByteArrayList *sent = nullptr;

private:
    tncsim::InProcessTransport inner_;
};

QByteArray initFrame(const QByteArray &command) {
    return QByteArray(1, 0) + '\x01' + char(command.size() - 1) + command;
}

} // namespace

class WirePathTest : public QObject {
    Q_OBJECT

private slots:
    void aBoxLeftOpenChangesNothingOnTheLine() {
        test::FakeClock clock;
        tncsim::Tnc tnc(clock);
        tnc.rejectCommand("X 1", "INVALID PARAMETER X");
        test::TempProgramDir home;
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("KRX.INI",
                   "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n"
                   "kanavien maara=4\r\npoissa aika=0\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n"
                   "[TNC INIT]\r\nx0=MUISC\r\nx1=X 1\r\nx2=T 5\r\nx3=K 1\r\n");
        PatientUser user(clock);
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), QStringLiteral("krx"),
                      Services{clock, user, sound, shell});
        QByteArrayList sent;
        engine.setTransportFactory([&](const Settings &) {
            auto transport = std::make_unique<RecordingTransport>(tnc, clock);
            transport->sent = &sent;
            return transport;
        });
        engine.start();
        engine.createChannels(4);
        engine.startHostMode();

        int mostUnanswered = 0;
        for (int step = 0;
             step < 5000 && clock.now() < QDateTime(QDate(2026, 12, 11), QTime(14, 39)); ++step) {
            clock.advance(20);
            QCoreApplication::sendPostedEvents(); // where the boxes show
            mostUnanswered = std::max(mostUnanswered, engine.hostMode().unansweredRequests());
        }

        QCOMPARE(user.shown, QStringList{"INVALID PARAMETER X"});
        QByteArrayList initSent;
        for (const QByteArray &frame : sent)
            if (frame.startsWith(QByteArray("\0\x01", 2)) && !frame.endsWith("G") &&
                !frame.endsWith("L") && !frame.endsWith("@B"))
                initSent << frame;
        QByteArrayList expected;
        for (const QByteArray &command : engine.settings().initCommands)
            expected << initFrame(command);
        QCOMPARE(initSent, expected);
        QCOMPARE(tnc.ownCall(), QByteArray("QQ1ZZZ"));
        QCOMPARE(tnc.channelCount(), 4);
        QCOMPARE(mostUnanswered, 1);
        QCOMPARE(tnc.violationCount(), 0);
        QVERIFY(!engine.hostMode().isLineLost());
        QVERIFY(sound.played.isEmpty()); // no false line loss
    }

    // The monitor log cannot be written while traffic is routed: its box waits until the
    // routing is done, so the line is neither reported lost nor asked twice.
    void aLogFailureBoxStopsNothing() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("needs /dev/full");
        test::FakeClock clock;
        tncsim::Tnc tnc(clock);
        tnc.addStation(std::make_unique<tncsim::ChatterStation>("QQ6RAD", 1000));
        test::TempProgramDir home;
        home.write("epurt.ini", "OMAT\r\nALL\r\n"); // the lists the store starts with
        home.write("read.ini", "");
        home.write("KRX.INI",
                   "[portti asetus]\r\nEMU=6\r\n[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n"
                   "kanavien maara=2\r\npoissa aika=0\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n"
                   "[TNC INIT]\r\nx0=MUISC\r\n");
        home.write("virhe.wav", "RIFF");
        PatientUser user(clock);
        user.savePath = QStringLiteral("/dev/full");
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), QStringLiteral("krx"),
                      Services{clock, user, sound, shell});
        QByteArrayList sent;
        engine.setTransportFactory([&](const Settings &) {
            auto transport = std::make_unique<RecordingTransport>(tnc, clock);
            transport->sent = &sent;
            return transport;
        });
        engine.start();
        engine.createChannels(2);
        engine.startHostMode();
        engine.monitor().toggleLog();
        QVERIFY(engine.monitor().isLogging());

        int mostUnanswered = 0;
        for (int step = 0; step < 5000 && user.shown.isEmpty(); ++step) {
            clock.advance(20);
            QCoreApplication::sendPostedEvents();
            mostUnanswered = std::max(mostUnanswered, engine.hostMode().unansweredRequests());
        }
        QCOMPARE(user.shown.size(), 1);
        QVERIFY(!engine.monitor().isLogging());
        QCOMPARE(mostUnanswered, 1);
        QCOMPARE(tnc.violationCount(), 0);
        QVERIFY(sound.played.isEmpty()); // no false line loss
    }
};

QTEST_GUILESS_MAIN(WirePathTest)
#include "test_wirepath_e2e.moc"
