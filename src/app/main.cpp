#include "app/StartTexts.h"
#include "app/Tkernel_form.h"
#include "core/CoreTexts.h"
#include "core/Engine.h"
#include "foundation/ProgramVersion.h"
#include "foundation/SingleInstance.h"
#include "foundation/SystemClock.h"
#include "foundation/platform/DesktopShell.h"
#include "foundation/platform/QtSoundPlayer.h"
#include "foundation/platform/TerminationSignals.h"
#include "widgets/QtPrompter.h"
#include "widgets/QtWords.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <cstdio>
#include <optional>

using namespace krx;

namespace {

QStringList argumentsOf(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Why the folder cannot be the program directory, in both languages; nothing when it can.
std::optional<QString> folderProblem(const QString &folder, const QString &programName) {
    const QFileInfo info(folder);
    const BiText *problem = nullptr;
    if (!info.exists())
        problem = &starttexts::missingFolder;
    else if (!info.isDir())
        problem = &starttexts::notAFolder;
    else if (!info.isWritable() &&
             !QFileInfo::exists(ProgramDirectory(folder).mainSettingsPath(programName)))
        problem = &starttexts::notWritable;
    if (!problem)
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    return problem->in(Language::Finnish).arg(path) + QStringLiteral("\n\n") +
           problem->in(Language::English).arg(path);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("krx"));
    QCoreApplication::setApplicationVersion(QLatin1String(programVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("KRX packet-radio terminal and BBS mail client"));
    parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Use DIR as the program directory."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    // The version is told without a display.
    if (parser.parse(argumentsOf(argc, argv)) && parser.isSet(version)) {
        std::printf("krx %s\n", programVersion);
        return 0;
    }

    QApplication app(argc, argv);
    // No application display name: Qt would append it to the title of every dialog and box,
    // and a narrow box would lose the end of its own caption.
    parser.process(app);

    const QString programDirectory =
        parser.isSet(home) ? parser.value(home) : QCoreApplication::applicationDirPath();
    const QString programName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (const std::optional<QString> problem = folderProblem(programDirectory, programName)) {
        // Started from a desktop menu, nobody reads the standard error: a box tells it.
        std::fprintf(stderr, "krx: %s\n", qPrintable(*problem));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("KRX"), *problem, QMessageBox::Ok);
        box.exec();
        return 2;
    }

    SingleInstance instance(programDirectory);
    if (!instance.claim())
        return 0;

    SystemClock clock;
    QtPrompter prompter;
    prompter.setApplicationTitle(coretexts::applicationTitle.in(Language::Finnish));
    QtSoundPlayer sound;
    DesktopShell shell;
    Engine engine(ProgramDirectory(programDirectory), programName,
                  Services{clock, prompter, sound, shell});
    Tkernel_form window(engine);
    prompter.setParentWindow(&window);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.showMaximized();
        window.raise();
        window.activateWindow();
    });
    // A shutdown, a logout or a signal ends the run in order, without a question. The end
    // leaves the event loops of any box still open, so nothing waits for a person.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &engine,
                     &Engine::endWithoutQuestion);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &engine,
                     [&engine](QSessionManager &) { engine.endWithoutQuestion(); });
    QObject::connect(
        &engine, &Engine::endOfRunReached, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    window.startUp();
    prompter.setApplicationTitle(coretexts::applicationTitle.in(engine.language()));
    // The settings are read: Qt's own words follow the program's language from here on.
    QtWords qtWords;
    qtWords.install(engine.language());
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return app.exec();
}
