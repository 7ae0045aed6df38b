/*
 * Test helper that runs the TNC simulator and the program as child processes. The constructor
 * waits for the simulator's device path, copies the demo folder into a temporary home, points its
 * KRX.INI at that device and starts the program. ready turns true only when every step has
 * succeeded. simulatorSaid keeps adding the simulator's output, so later checks see all of it, and
 * the destructor kills both processes.
 */
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QtTest>
#include <csignal>

namespace krx::test {

namespace {

bool copyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        // Stops at the first entry that cannot be copied; QFile::copy also fails when the target
        // already exists.
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

bool waitFor(const std::function<bool()> &condition, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
    // Checked once more after the deadline, so a condition met during the last wait still counts.
    return condition();
}

ProgramRun::ProgramRun(const QString &platform,
                       const std::function<void(const QString &home)> &prepare) {
    simulator.start(KRX_TNCSIM, {"--pty"});
    if (!waitFor([this] { return simulatorSaid("/dev/"); }, startMs))
        return;
    // The simulator's first output line is taken as the device path.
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
    // Every "EMU=6" becomes "EMU=0" followed by a CR LF and a device line. Without "EMU=6" the
    // file is written back unchanged.
    text.replace("EMU=6", "EMU=0\r\ndevice=" + device.toLocal8Bit());
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) || settings.write(text) < 0)
        return;
    settings.close();
    if (prepare)
        prepare(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    program.setProcessEnvironment(environment);
    program.start(KRX_PROGRAM, {"--home", home});
    ready = true;
}

ProgramRun::~ProgramRun() {
    for (QProcess *process : {&program, &simulator}) {
        ::kill(pid_t(process->processId()), SIGCONT);
        process->kill();
        // Each process is given at most endMs to finish.
        process->waitForFinished(endMs);
    }
}

bool ProgramRun::simulatorSaid(const QString &text) {
    simulatorOutput += QString::fromLocal8Bit(simulator.readAllStandardOutput());
    return simulatorOutput.contains(text);
}

bool ProgramRun::polling() {
    if (!waitFor([this] { return simulatorSaid("host mode on"); }, startMs)) {
        qWarning() << "the program said:" << program.readAllStandardError();
        return false;
    }
    // Host mode is reported before the init list is through, so a fixed pause follows, and the
    // program must still be running after it.
    QTest::qWait(1500);
    return program.state() == QProcess::Running;
}

void ProgramRun::signal(QProcess &process, int number) {
    ::kill(pid_t(process.processId()), number);
}

bool ProgramRun::positionsWritten() const {
    // misc.ini was removed before the start, so its presence shows that it was written during this
    // run.
    return QFile::exists(home + "/data/misc.ini");
}

} // namespace krx::test
