#include "app/Tkernel_form.h"
#include "core/CoreTexts.h"
#include "core/Engine.h"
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
#include <QScreen>
#include <QSessionManager>

using namespace krx;

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // No application display name: Qt would append it to the title of every dialog and box,
    // and a narrow box would lose the end of its own caption.
    QApplication::setApplicationName(QStringLiteral("krx"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("KRX packet-radio terminal and BBS mail client"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Use DIR as the program directory."),
                                  QStringLiteral("DIR"));
    parser.addOption(home);
    parser.process(app);

    const QString programDirectory =
        parser.isSet(home) ? parser.value(home) : QCoreApplication::applicationDirPath();
    if (!QFileInfo(programDirectory).isDir()) {
        qCritical("krx: no such program directory: %s", qPrintable(programDirectory));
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
    Engine engine(ProgramDirectory(programDirectory),
                  QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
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
