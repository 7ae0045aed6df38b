#pragma once

// The program as main() builds it, run as a process on a copy of the demo folder, against the
// simulator on a pseudo-terminal.

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>

namespace krx::test {

inline constexpr int startMs = 30000;
inline constexpr int endMs = 10000;

// Bounded: runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
    return condition();
}

inline bool copyFolder(const QString &from, const QString &to) {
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

// The simulator on a pseudo-terminal and the program on a copy of the demo folder that uses it;
// `prepare` changes the folder first.
class Run {
public:
    explicit Run(const std::function<void(const QString &home)> &prepare = {}) {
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
        if (prepare)
            prepare(home);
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

} // namespace krx::test
