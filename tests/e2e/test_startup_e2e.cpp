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
constexpr qint64 stepMs = 20;

// Keeps each box open for 30 s of simulated time, the posted events running meanwhile, and
// notes whether the TNC was in host mode by the time the user answered.
class AbsentUser final : public Prompter {
public:
    explicit AbsentUser(test::FakeClock &clock) : clock_(clock) {}

    MessageAnswer message(const QString &, const QString &text, MessageIcon,
                          MessageButtons) override {
        for (qint64 open = 0; open < boxOpenMs; open += stepMs) {
            clock_.advance(stepMs);
            QCoreApplication::sendPostedEvents();
        }
        boxes.push_back({text, hostModeUp && hostModeUp()});
        return MessageAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString &, const QString &,
                                        const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &,
                                        ExistingFile) override {
        return std::nullopt;
    }

    struct Box {
        QString text;
        bool hostModeWhenAnswered = false;
    };
    std::vector<Box> boxes;
    std::function<bool()> hostModeUp;

private:
    test::FakeClock &clock_;
};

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
        AbsentUser user(clock);
        test::RecordingSoundPlayer sound;
        test::RecordingShell shell;
        Engine engine(ProgramDirectory(home.path()), QStringLiteral("krx"),
                      Services{clock, user, sound, shell});
        engine.setTransportFactory([&tnc, &clock](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        user.hostModeUp = [&engine] { return engine.hostMode().lineWatchdog().isActive(); };
        Tkernel_form window(engine);
        window.startUp();
        window.show();
        QVERIFY(test::runUntil(
            clock, [&] { return !user.boxes.empty(); }, 2 * boxOpenMs));
        test::runUntil(
            clock, [] { return false; }, 2 * boxOpenMs); // any later box shows
        int damaged = 0;
        for (const AbsentUser::Box &box : user.boxes) {
            if (!box.text.contains(QStringLiteral("vahingoittunut")))
                continue;
            ++damaged;
            QVERIFY2(box.hostModeWhenAnswered, qPrintable(box.text));
        }
        QCOMPARE(damaged, 1);
        QVERIFY(engine.hostMode().lineWatchdog().isActive());
        QCOMPARE(tnc.violationCount(), 0);
    }
};

QTEST_MAIN(StartupEndToEndTest)
#include "test_startup_e2e.moc"
