// The program as main() builds it, started as a new user starts it: on an empty folder it
// opens the setup wizard, which is gone through with the keyboard alone (keys typed by
// xdotool into an Xvfb display with a window manager); finishing it ends the program, and the
// next start runs with the new settings against the simulator on a pseudo-terminal. A missing
// --home folder is told in a box; --version needs no display.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

constexpr int startMs = 30000;
constexpr int endMs = 15000;
constexpr int keyPauseMs = 300;

bool installed(const char *program) {
    return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
}

// An X display of its own (Xvfb chooses a free number) with openbox managing its windows.
class Display {
public:
    Display() {
        server_.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
        if (!QTest::qWaitFor([this] { return server_.canReadLine(); }, startMs))
            return;
        name_ = ':' + QString::fromLatin1(server_.readLine().trimmed());
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("DISPLAY", name_);
        environment_.insert("QT_QPA_PLATFORM", "xcb");
        environment_.remove("LC_ALL");
        environment_.remove("LC_MESSAGES");
        manager_.setProcessEnvironment(environment_);
        manager_.start("openbox", {"--sm-disable"});
        // Usable once a client can ask it something and the manager runs.
        ready_ = QTest::qWaitFor([this] { return xdotool({"getdisplaygeometry"}).has_value(); },
                                 startMs) &&
                 manager_.waitForStarted(startMs);
        QTest::qWait(500);
    }
    ~Display() {
        for (QProcess *process : {&manager_, &server_}) {
            process->terminate();
            if (!process->waitForFinished(endMs))
                process->kill();
        }
    }

    bool ready() const { return ready_; }
    QProcessEnvironment environment(const QString &language) const {
        QProcessEnvironment environment = environment_;
        environment.insert("LANG", language);
        return environment;
    }

    // Runs xdotool on this display; its output, or nothing when it failed.
    std::optional<QByteArray> xdotool(const QStringList &arguments) const {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start("xdotool", arguments);
        if (!tool.waitForFinished(endMs) || tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput();
    }
    bool windowNamed(const QString &pattern) const {
        const auto found = xdotool({"search", "--onlyvisible", "--name", pattern});
        return found && !found->trimmed().isEmpty();
    }
    bool waitForWindow(const QString &pattern) const {
        return QTest::qWaitFor([&] { return windowNamed(pattern); }, startMs);
    }
    // The window manager has given the window the focus.
    bool waitForActive(const QString &prefix) const {
        return QTest::qWaitFor(
            [&] {
                const auto name = xdotool({"getactivewindow", "getwindowname"});
                return name && name->startsWith(prefix.toUtf8());
            },
            startMs);
    }
    // Keys go where the focus is, as a user's do.
    bool key(const QString &keys) const {
        const bool sent = xdotool({"key", "--delay", "80", keys}).has_value();
        QTest::qWait(keyPauseMs);
        return sent;
    }
    bool type(const QString &text) const {
        const bool sent = xdotool({"type", "--delay", "40", text}).has_value();
        QTest::qWait(keyPauseMs);
        return sent;
    }
    // A picture of the screen beside the test, to look at when a step goes wrong.
    void screenshot(const QString &name) const {
        QProcess import;
        import.setProcessEnvironment(environment_);
        import.start("import", {"-window", "root", QDir::current().filePath(name)});
        import.waitForFinished(endMs);
    }

private:
    QProcess server_;
    QProcess manager_;
    QString name_;
    QProcessEnvironment environment_;
    bool ready_ = false;
};

class Simulator {
public:
    Simulator() {
        process_.start(KRX_TNCSIM, {"--pty"});
        if (QTest::qWaitFor([this] { return said("/dev/"); }, startMs))
            device_ = output_.section('\n', 0, 0).trimmed();
    }
    ~Simulator() {
        process_.kill();
        process_.waitForFinished(endMs);
    }
    const QString &device() const { return device_; }
    bool said(const QString &text) {
        output_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        return output_.contains(text);
    }

private:
    QProcess process_;
    QString output_;
    QString device_;
};

QByteArray settingsOf(const QString &home) {
    QFile file(QDir(home).filePath("krx.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program has ended by now (perhaps already while the test waited for something else).
bool ended(QProcess &program) {
    return QTest::qWaitFor([&program] { return program.state() == QProcess::NotRunning; }, endMs);
}

void stop(QProcess &program) {
    if (program.state() == QProcess::NotRunning)
        return;
    program.kill();
    program.waitForFinished(endMs);
}

} // namespace

class FirstRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (!installed(tool))
                QSKIP(qPrintable(QString("%1 is not installed (./dev setup installs it)")
                                     .arg(QLatin1String(tool))));
    }

    void wizardByKeyboardThenTheNewSettings_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("deviceKey");
        QTest::addColumn<QString>("wizardCaption");
        QTest::addColumn<QString>("mainCaption");
        QTest::addColumn<QByteArray>("kieli");
        QTest::newRow("Finnish") << "fi_FI.UTF-8"
                                 << "alt+l"
                                 << "T4-konversio"
                                 << "KRX Vizuzad" << QByteArray("kieli=0");
        QTest::newRow("English") << "C"
                                 << "alt+d"
                                 << "First setup"
                                 << "KRX packet" << QByteArray("kieli=1");
    }
    void wizardByKeyboardThenTheNewSettings() {
        QFETCH(QString, language);
        QFETCH(QString, deviceKey);
        QFETCH(QString, wizardCaption);
        QFETCH(QString, mainCaption);
        QFETCH(QByteArray, kieli);
        Display display;
        QVERIFY(display.ready());
        Simulator simulator;
        QVERIFY(!simulator.device().isEmpty());
        QTemporaryDir folder;
        const QString home = folder.filePath("krx");
        QVERIFY(QDir().mkpath(home));

        QProcess program;
        program.setProcessEnvironment(display.environment(language));
        program.start(KRX_PROGRAM, {"--home", home});
        QVERIFY(display.waitForWindow(wizardCaption));
        QVERIFY(display.waitForActive(wizardCaption)); // the keys go to the wizard at once
        // A folder without a T4 program is refused, and the keys are back in the path.
        QVERIFY(display.type("/no/t4/here"));
        QVERIFY(display.key("Return"));
        display.screenshot(QString("wrongpath-%1.png").arg(QTest::currentDataTag()));
        QVERIFY(display.key("Return")); // the box
        QVERIFY(display.key("BackSpace"));
        // The folder of a T4 program stays empty: the settings come from the template.
        QVERIFY(display.key("Return"));
        // The TNC page: the serial port is the transport, its device the simulator's.
        QVERIFY(display.key(deviceKey));
        QVERIFY(display.type(simulator.device()));
        QVERIFY(display.key("Return"));
        // The program page opens in the own call.
        QVERIFY(display.type("qq1zzz"));
        QVERIFY(display.key("alt+b"));
        QVERIFY(display.type("qq2bbs"));
        for (int page = 0; page < 3; ++page)
            QVERIFY(display.key("Return"));
        display.screenshot(QString("firstrun-%1.png").arg(QTest::currentDataTag()));
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(display.key("Return")); // Kaikki valmista
        QVERIFY2(ended(program), "the setup did not end the program");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QByteArray settings = settingsOf(home);
        for (const QByteArray &line :
             {QByteArray("oma kutsu=QQ1ZZZ"), QByteArray("oma BBS=QQ2BBS"), QByteArray("EMU=0"),
              "device=" + simulator.device().toLocal8Bit(), kieli})
            QVERIFY2(settings.contains("\r\n" + line + "\r\n"), line.constData());

        // The next start runs with them: host mode on the simulator, the caption of the
        // language chosen.
        QProcess next;
        next.setProcessEnvironment(display.environment(language));
        next.start(KRX_PROGRAM, {"--home", home});
        const bool hostMode =
            QTest::qWaitFor([&simulator] { return simulator.said("host mode on"); }, startMs);
        if (!hostMode)
            qWarning() << "the program said:" << next.readAllStandardError();
        QVERIFY(hostMode);
        QVERIFY(display.waitForWindow('^' + mainCaption + '$'));
        QVERIFY(!display.windowNamed(wizardCaption));
        ::kill(pid_t(next.processId()), SIGTERM);
        QVERIFY(ended(next));
        QCOMPARE(next.exitCode(), 0);
        stop(next);
    }

    void aMissingFolderIsToldInABox() {
        Display display;
        QVERIFY(display.ready());
        QTemporaryDir folder;
        QProcess program;
        program.setProcessEnvironment(display.environment("C"));
        program.start(KRX_PROGRAM, {"--home", folder.filePath("missing")});
        QVERIFY(display.waitForWindow("^KRX"));
        QVERIFY(display.waitForActive("KRX"));
        QCOMPARE(program.state(), QProcess::Running); // waiting for the box
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(said.contains("Ohjelman kansiota ei ole") &&
                     said.contains("The program folder does not exist"),
                 qPrintable(said));
        QVERIFY(display.key("Return"));
        QVERIFY(ended(program));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(!QFileInfo::exists(folder.filePath("missing")));
        stop(program);
    }

    void versionNeedsNoDisplay() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(environment);
        program.start(KRX_PROGRAM, {"--version"});
        QVERIFY(ended(program));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), QByteArray("krx 2.08\n"));
    }
};

QTEST_GUILESS_MAIN(FirstRunTest)
#include "test_firstrun.moc"
