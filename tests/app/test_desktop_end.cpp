// The program as main() builds it, on a desktop (openbox, the keyboard typed with xdotool): a
// message typed in the composer outlives the end of the run. Ended by the user, the composer
// asks first and Cancel keeps the program running; ended by a signal (a logout ends it the same
// way), the message is kept as unfinished. The boxes' titles are their captions alone.

#include "Desktop.h"
#include "ProgramRun.h"
#include "store/ListFile.h"

#include <QDir>
#include <QtTest>
#include <csignal>

using namespace krx;
using krx::test::ProgramRun;
using krx::test::waitFor;
namespace desktop = krx::test::desktop;

namespace {

const QString mainTitle = QStringLiteral("^KRX Vizuzad$");

// The main window up and holding the keyboard.
bool mainWindowActive() {
    QList<quintptr> windows;
    if (!waitFor([&windows] { return !(windows = desktop::windowsNamed(mainTitle)).isEmpty(); },
                 ProgramRun::startMs))
        return false;
    return desktop::activate(windows.constFirst());
}

// A new message typed as a user types it: F9, the addressee, the title and the text.
bool typeMessage() {
    return desktop::pressKeys({QStringLiteral("F9")}) &&
           desktop::typeText(QStringLiteral("qq3abc")) &&
           desktop::pressKeys({QStringLiteral("Return")}) &&
           desktop::typeText(QStringLiteral("Unsent news")) &&
           desktop::pressKeys({QStringLiteral("Return")}) &&
           desktop::typeText(QStringLiteral("Typed before the end"));
}

// The message kept in the personal list: its status and text, or nothing.
std::optional<std::pair<char, QByteArray>> keptMessage(const ProgramRun &run) {
    const ListContents list = readListFile(run.home + "/data/PERSONAL.lst", 500);
    for (const HeaderRecord &record : list.records)
        if (record.title.text() == "Unsent news") {
            QFile file(run.home + QStringLiteral("/mail/PERSONAL/%1.txt").arg(record.number));
            return std::pair{record.status,
                             file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
        }
    return std::nullopt;
}

} // namespace

class DesktopEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!desktop::isAvailable())
            QSKIP(qPrintable(desktop::unavailableReason()));
    }

    void signalKeepsTheTypedMessage_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP (logout)") << SIGHUP;
    }
    void signalKeepsTheTypedMessage() {
        QFETCH(int, number);
        ProgramRun run(QStringLiteral("xcb"));
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        QVERIFY(mainWindowActive());
        QVERIFY(typeMessage());
        QTest::qWait(1500); // the program takes the keys typed
        desktop::screenshot(QStringLiteral("end-composer-before-signal"));
        run.signal(run.program, number);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitCode(), 0);
        const auto kept = keptMessage(run);
        QVERIFY(kept);
        QCOMPARE(kept->first, 'H');
        QVERIFY(kept->second.startsWith("Typed before the end\r\n"));
    }

    void userEndAsksAboutTheTypedMessage() {
        ProgramRun run(QStringLiteral("xcb"));
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        QVERIFY(mainWindowActive());
        QVERIFY(typeMessage());
        QVERIFY(desktop::pressKeys({QStringLiteral("alt+F4")})); // the window manager's close
        QList<quintptr> boxes;
        QVERIFY(waitFor([&boxes] { return !(boxes = desktop::windowsNamed("^Kysymys")).isEmpty(); },
                        ProgramRun::endMs));
        QCOMPARE(desktop::windowName(boxes.constFirst()), QStringLiteral("Kysymys"));
        QVERIFY(waitFor([&boxes] { return desktop::activeWindow() == boxes.constFirst(); },
                        ProgramRun::endMs));
        QVERIFY(desktop::windowsNamed(QStringLiteral("^Lopetus")).isEmpty()); // not yet
        desktop::screenshot(QStringLiteral("end-exit-asks"));

        QVERIFY(desktop::pressKeys({QStringLiteral("Escape")})); // Cancel: the program stays
        QVERIFY(
            waitFor([] { return desktop::windowsNamed("^Kysymys").isEmpty(); }, ProgramRun::endMs));
        QTest::qWait(1000);
        QCOMPARE(run.program.state(), QProcess::Running);
        QVERIFY(desktop::windowsNamed(QStringLiteral("^Lopetus")).isEmpty());
        QVERIFY(!keptMessage(run));
        desktop::screenshot(QStringLiteral("end-exit-cancelled"));

        run.signal(run.program, SIGTERM);
        QVERIFY(run.ended());
        const auto kept = keptMessage(run);
        QVERIFY(kept);
        QCOMPARE(kept->first, 'H');
    }
};

QTEST_MAIN(DesktopEndTest)
#include "test_desktop_end.moc"
