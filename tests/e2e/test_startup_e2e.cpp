// The start of the program as main() builds it (the main window, the engine, the simulated
// TNC) on the demo folder with a damaged list file, and a user who leaves every box open for
// 30 s while the event loop runs, as under a modal box: the damaged list is told once, and
// the TNC is in host mode while its box is open.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "app/Tkernel_form.h"
#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "store/ListFile.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"

#include <QtTest>

using namespace krx;

namespace {

constexpr qint64 boxOpenMs = 30000;

} // namespace

class StartupEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aDamagedListIsToldOnceWhileTheTncStarts() {
        test::TempProgramDir home;
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        home.write("data/ALL.lst", ListFile::mark + QByteArray(216 + 100, 'x'));
        test::FakeClock clock;
        tncsim::Tnc tnc{clock};
        test::ScriptedPrompter user;
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), QStringLiteral("krx"),
                      Services{clock, user, sound, shell});
        engine.setTransportFactory([&tnc, &clock](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        // Whether the TNC was in host mode by the time the user answered each damaged-list box.
        QList<bool> hostModeWhenAnswered;
        user.whileOpen = [&](const test::ScriptedPrompter::Shown &box) {
            test::runUntil(
                clock, [] { return false; }, boxOpenMs);
            if (box.text.contains(QStringLiteral("vahingoittunut")))
                hostModeWhenAnswered.push_back(engine.hostMode().lineWatchdog().isActive());
        };
        Tkernel_form window(engine);
        window.startUp();
        window.show();
        QVERIFY(test::runUntil(
            clock, [&] { return !hostModeWhenAnswered.empty(); }, 2 * boxOpenMs));
        test::runUntil(
            clock, [] { return false; }, 2 * boxOpenMs); // any later box shows
        QCOMPARE(hostModeWhenAnswered, QList<bool>{true});
        QVERIFY(engine.hostMode().lineWatchdog().isActive());
        QCOMPARE(tnc.violationCount(), 0);
    }
};

QTEST_MAIN(StartupEndToEndTest)
#include "test_startup_e2e.moc"
