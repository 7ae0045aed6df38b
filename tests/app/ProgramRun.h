#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace krx::test {

// The program as main() builds it, as a process: the simulator on a pseudo-terminal, and the
// program on a copy of the demo folder that uses it. Everything it waits for has an end.
class ProgramRun {
public:
    static constexpr int startMs = 30000;
    static constexpr int endMs = 10000;

    // `platform` is the Qt platform the program runs on: offscreen, or xcb on the display of
    // the test.
    // `prepare` changes the program's folder before the program starts.
    explicit ProgramRun(const QString &platform = QStringLiteral("offscreen"),
                        const std::function<void(const QString &home)> &prepare = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool simulatorSaid(const QString &text);
    // Host mode entered and the init list through: the TNC answers polls.
    bool polling();
    void signal(QProcess &process, int number);
    bool ended() { return program.waitForFinished(endMs); }
    bool positionsWritten() const;

    QTemporaryDir folder;
    QString home;
    QProcess simulator;
    QProcess program;
    QString simulatorOutput;
    bool ready = false;
};

// Bounded: runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int milliseconds);

} // namespace krx::test
