// The program as main() builds it, ended by a signal: the TNC leaves host mode, the positions
// are written, the exit status is 0; a second signal ends it at once. Against the simulator
// on a pseudo-terminal.

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

constexpr int startMs = 30000;
constexpr int endMs = 10000;

// Bounded: runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
    return condition();
}

bool copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// The simulator on a pseudo-terminal and the program on a copy of the demo folder that uses it.
class Run {
public:
    Run() {
        simulator.start(KRX_TNCSIM, {"--pty"});
        if (!waitFor([this] { return simulatorSaid("/dev/"); }, startMs))
            return;
        const QString device = simulatorOutput.section('\n', 0, 0).trimmed();
        home = folder.filePath("krx");
        if (!copyFolder(KRX_DEMO_DIR, home))
            return;
        QFile::remove(home + "/data/misc.ini"); // written anew by the orderly end
        QFile settings(home + "/KRX.INI");
        if (!settings.open(QIODevice::ReadOnly))
            return;
        QByteArray text = settings.readAll();
        settings.close();
        text.replace("EMU=6", "EMU=0\r\ndevice=" + device.toLocal8Bit());
        if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) || settings.write(text) < 0)
            return;
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(KRX_PROGRAM, {"--home", home});
        ready = true;
    }
    ~Run() {
        for (QProcess *process : {&program, &simulator}) {
            ::kill(pid_t(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(endMs);
        }
    }

    bool simulatorSaid(const QString &text) {
        simulatorOutput += QString::fromLocal8Bit(simulator.readAllStandardOutput());
        return simulatorOutput.contains(text);
    }
    // Host mode entered and the init list through: the TNC answers polls.
    bool polling() {
        if (!waitFor([this] { return simulatorSaid("host mode on"); }, startMs)) {
            qWarning() << "the program said:" << program.readAllStandardError();
            return false;
        }
        QTest::qWait(1500);
        return program.state() == QProcess::Running;
    }
    void signal(QProcess &process, int number) { ::kill(pid_t(process.processId()), number); }
    bool ended() { return program.waitForFinished(endMs); }
    bool positionsWritten() const { return QFile::exists(home + "/data/misc.ini"); }

    QTemporaryDir folder;
    QString home;
    QProcess simulator;
    QProcess program;
    QString simulatorOutput;
    bool ready = false;
};

} // namespace

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheRunInOrder_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalEndsTheRunInOrder() {
        QFETCH(int, number);
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.program, number);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY(waitFor([&run] { return run.simulatorSaid("host mode off"); }, endMs));
        QVERIFY(run.positionsWritten());
    }

    // A TNC that stops answering holds the end up for 2 s at most; host mode cannot be left.
    void silentTncDoesNotHoldTheEndUp() {
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.simulator, SIGSTOP);
        QTest::qWait(500); // the answers already on their way are read
        run.signal(run.program, SIGTERM);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY(run.positionsWritten());
        run.signal(run.simulator, SIGCONT);
        QTest::qWait(500);
        QVERIFY(!run.simulatorSaid("host mode off"));
    }

    void secondSignalEndsAtOnce() {
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.simulator, SIGSTOP); // the orderly end now waits for the TNC
        QTest::qWait(500);
        run.signal(run.program, SIGTERM);
        QTest::qWait(200);
        QCOMPARE(run.program.state(), QProcess::Running); // waiting for the TNC
        run.signal(run.program, SIGTERM);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitCode(), 128 + SIGTERM);
        QVERIFY(!run.positionsWritten());
    }
};

QTEST_GUILESS_MAIN(TerminationTest)
#include "test_termination.moc"
