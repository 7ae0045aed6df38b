/*
 * Drives the main window end to end through Qt Test. Each slot builds a Fixture, which writes
 * settings and list files into a temporary program directory, creates an Engine over a fake clock,
 * scripted prompter, recording sound player and recording shell, and gives it a transport factory
 * that hands out a FakeTransport before Tkernel_form is started and shown. The tests then inspect
 * menus, toolbars, child windows, written files and prompts, or feed host-mode frames through the
 * fake TNC. Steps that post commands (channel creation, setup done, automation rerun) take effect
 * only once sendPostedEvents flushes them. Several tests close one window and build a second
 * Fixture on the files the first one wrote.
 */
#include "FakeClock.h"
#include "FakeSeams.h"
#include "FakeTransport.h"
#include "HostFrames.h"
#include "TempProgramDir.h"
#include "app/Tkernel_form.h"
#include "core/ui/TAboutBox.h"
#include "core/ui/TYhteys.h"
#include "core/ui/Tasetusfrm.h"
#include "core/ui/Tdebug_frm.h"
#include "hostmode/HostModeControl.h"
#include "messages/ui/Tlahetys.h"
#include "messages/ui/Tplus7.h"
#include "monitor/MonitorEngine.h"
#include "monitor/ui/TPohja.h"
#include "store/DateConversion.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "store/ui/ListOfListsView.h"
#include "store/ui/RuleLists.h"
#include "store/ui/Tlista.h"
#include "terminal/QsoChannel.h"
#include "terminal/ui/TMDIChild.h"
#include "widgets/TypingPane.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QSysInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <map>

using namespace krx;

// Registers Command with the meta-type system so it can be a QTest data column and be read back
// with QFETCH in notConfiguredOpensNoMessageWindow.
Q_DECLARE_METATYPE(krx::Command)

namespace {

// A main window on a settings file, with scripted boxes and a test TNC.
class Fixture {
public:
    // A list file of bulletins, each given by its status and its days in the store.
    struct ListFileContent {
        // File name under data/, e.g. "ALL.lst".
        const char *name;
        // One entry per header, in file order: the status character and how many days before the
        // fake clock's now it was stored; writeList numbers them 1, 2, 3 in this order.
        std::vector<std::pair<char, int>> headers;
    };
    // Default epurt.ini content: two list names, one per CRLF-terminated line, so the lists window
    // has OMAT at index 0 and ALL at index 1.
    static constexpr char twoLists[] = "OMAT\r\nALL\r\n";

    // The steps run in a fixed order: extra files, then KRX.INI, epurt.ini and read.ini, then the
    // list files, and only then the engine and window. This way everything the window might read
    // at start-up is already on disk. With writeSettings false and no files, nothing is written,
    // and firstRunOpensTheSetupWizard depends on that empty directory.
    explicit Fixture(const QByteArray &settings, bool writeSettings = true,
                     const QByteArray &epurt = twoLists,
                     const std::vector<ListFileContent> &lists = {},
                     const std::map<QString, QByteArray> &files = {}) {
        // The extra files go first, so one named KRX.INI or epurt.ini would be overwritten below
        // whenever writeSettings is true.
        for (const auto &[name, content] : files)
            home.write(name, content);
        if (writeSettings) {
            home.write("KRX.INI", settings);
            home.write("epurt.ini", epurt);
            // An empty read.ini is written only when the caller gave none, so a test's own rules
            // (as in debugWindowShowsTheRulesAndTheImages) are kept.
            if (!files.count(QStringLiteral("read.ini")))
                home.write("read.ini", "");
        }
        for (const ListFileContent &list : lists)
            writeList(list);
        // Every Services member is a Fixture member, and each outlives the engine because members
        // are destroyed in reverse order of declaration.
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock, prompter, sound, shell});
        // The factory keeps a raw pointer to each transport it makes while the engine takes
        // ownership. tnc stays null until the engine asks for a transport, which is why the TNC
        // tests first QVERIFY(f.tnc).
        engine->setTransportFactory([this](const Settings &) {
            auto made = std::make_unique<test::FakeTransport>();
            tnc = made.get();
            return made;
        });
        window = std::make_unique<Tkernel_form>(*engine);
        window->startUp();
        window->show();
        // Without this flush the command that startUp posts would still be queued, and no channel
        // window or setup wizard would exist yet for the tests to inspect.
        QCoreApplication::sendPostedEvents(); // CM_CREATE_CHANNELS or CM_START_SETUP
    }

    void writeList(const ListFileContent &list) {
        // A list file is the ListFile::mark header followed by the encoded records back to back.
        QByteArray content = ListFile::mark;
        qint32 number = 1;
        for (const auto &[status, age] : list.headers) {
            HeaderRecord record;
            record.kind = 'B';
            record.status = status;
            record.number = number++;
            // The age is subtracted from the fake clock, so the result does not depend on the real
            // date: age 45 gives a header stored 45 days before clock.now().
            record.stored_time = toRecordDate(clock.now().addDays(-age));
            content += record.encode();
        }
        home.write(QString("data/") + list.name, content);
    }

    // A minimal configured KRX.INI with language kieli, own call QQ1ZZZ, the given channel count
    // and home BBS QQ2BBS. For example, settings(0, 3) gives a Finnish window with three channels.
    static QByteArray settings(int kieli, int channels) {
        return "[krx asetus]\r\nkieli=" + QByteArray::number(kieli) +
               "\r\noma kutsu=QQ1ZZZ\r\nkanavien maara=" + QByteArray::number(channels) +
               "\r\n[laatikko]\r\noma BBS=QQ2BBS\r\n[portti asetus]\r\nEMU=6\r\n";
    }

    test::TempProgramDir home;
    test::FakeClock clock;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    std::unique_ptr<Engine> engine;
    // Not owned: the engine holds the transport, and this pointer is valid only while the engine
    // is.
    test::FakeTransport *tnc = nullptr;
    // Declared last so it is destroyed first, before the engine it refers to.
    std::unique_ptr<Tkernel_form> window;
};

// Reads a file from the demo directory; a file that cannot be opened yields an empty array, which
// the demo test rejects explicitly.
QByteArray demoFile(const QString &name) {
    QFile file(QDir(QStringLiteral(KRX_DEMO_DIR)).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only visible top-level actions count, so the hidden menu bar entries of the other language are
// left out.
QStringList menuTitles(QMenuBar *bar) {
    QStringList titles;
    for (QAction *action : bar->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // One row per language: kieli 0 is Finnish and 1 is English, each with the object name of the
    // menu bar it shows, its visible titles, the FetchHeaders text and the window caption.
    void menusInBothLanguages_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("fetchHeaders");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Finnish") << 0 << "MainMenu1"
                                 << QStringList{"&Tiedosto", "&Yhteys", "&Asetukset", "&Ikkunat",
                                                "&Ohje"}
                                 << "&Hae listaa"
                                 << "KRX Vizuzad";
        QTest::newRow("English") << 1 << "MainMenu2"
                                 << QStringList{"&File", "&Connection", "&Options", "&Windows",
                                                "&Help"}
                                 << "&List headers"
                                 << "KRX packet";
    }
    // Both language menus exist side by side. Only the chosen language's toolbar is visible, and
    // only its FetchHeaders action carries the F5 shortcut, so one action holds the key.
    void menusInBothLanguages() {
        QFETCH(int, kieli);
        QFETCH(QString, menuName);
        QFETCH(QStringList, titles);
        QFETCH(QString, fetchHeaders);
        QFETCH(QString, caption);
        Fixture f(Fixture::settings(kieli, 3));
        // Any kieli other than 1 is treated as Finnish, matching the two rows.
        const Language language = kieli == 1 ? Language::English : Language::Finnish;
        QCOMPARE(f.window->menuBar()->objectName(), menuName);
        QCOMPARE(menuTitles(f.window->menuBar()), titles);
        QCOMPARE(f.window->windowTitle(), caption);
        QCOMPARE(f.window->menuAction(language, Command::FetchHeaders)->text(), fetchHeaders);
        QCOMPARE(f.window->menuAction(language, Command::FetchHeaders)->shortcut(),
                 QKeySequence("F5"));
        QVERIFY(f.window->toolBar(language)->isVisible());
        const Language other =
            language == Language::English ? Language::Finnish : Language::English;
        QVERIFY(!f.window->toolBar(other)->isVisible());
        QVERIFY(f.window->menuAction(other, Command::FetchHeaders)->shortcut().isEmpty());
    }

    // The two language menus share one option state. The action starts checked in both, and
    // triggering the Finnish one unchecks both and turns RxCompressed off in the engine as well.
    void togglingAnOptionFlipsBothMenus() {
        Fixture f(Fixture::settings(0, 3));
        QAction *finnish = f.window->menuAction(Language::Finnish, Command::RxCompressed);
        QAction *english = f.window->menuAction(Language::English, Command::RxCompressed);
        QVERIFY(finnish->isChecked() && english->isChecked());
        finnish->trigger();
        QVERIFY(!finnish->isChecked() && !english->isChecked());
        QVERIFY(!f.engine->option(Option::RxCompressed));
    }

    // With two channels configured, every channel from 1 to maxChannels is checked. Only 1 and 2
    // have windows, visible and enabled menu items in both languages, and visible n_c and e_c
    // buttons; channels 3 and up have none of these.
    void channelCountSetsChannelWindowsMenusAndButtons() {
        Fixture f(Fixture::settings(0, 2));
        for (int channel = 1; channel <= maxChannels; ++channel) {
            const bool exists = channel <= 2;
            QCOMPARE(f.window->channelWindow(channel) != nullptr, exists);
            for (Language language : {Language::Finnish, Language::English}) {
                QAction *item = f.window->menuAction(language, channelCommand(channel));
                QCOMPARE(item->isVisible(), exists);
                QCOMPARE(item->isEnabled(), exists);
            }
            // Each channel has a button under each prefix, e.g. "n_c2" and "e_c2"; the check is on
            // the visibility of the button's default action.
            for (const char *prefix : {"n_c", "e_c"})
                QCOMPARE(f.window->toolButton(prefix + QString::number(channel))
                             ->defaultAction()
                             ->isVisible(),
                         exists);
        }
        // A fresh channel window is titled with its number and DISCONNECTED, trailing space
        // included, starts minimised, and raises no prompt.
        QCOMPARE(f.window->channelWindow(2)->windowTitle(), QString("(2) DISCONNECTED "));
        QVERIFY(f.window->channelWindow(2)->subWindow()->isMinimized());
        QVERIFY(f.prompter.shown.empty());
    }

    // A count of 0 and a count of 11 both give a warning, shown in the language that kieli
    // selects; the expected texts must match exactly.
    void wrongChannelCountWarnsAndCreatesNoChannelWindow_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("warning");
        QTest::newRow("0, Finnish")
            << 0 << 0 << QString::fromUtf8("väärä määrä QSO ikkunoita 0 kpl");
        QTest::newRow("11, English")
            << 1 << 11 << QString::fromUtf8("Wrong count of QSO wíndows 11");
    }
    // A bad count still finishes start-up: exactly one warning box, no channel window at all, but
    // both the monitor and the lists windows exist.
    void wrongChannelCountWarnsAndCreatesNoChannelWindow() {
        QFETCH(int, kieli);
        QFETCH(int, count);
        QFETCH(QString, warning);
        Fixture f(Fixture::settings(kieli, count));
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QCOMPARE(f.prompter.shown[0].text, warning);
        QCOMPARE(f.prompter.shown[0].icon, MessageIcon::Warning);
        for (int channel = 1; channel <= maxChannels; ++channel)
            QVERIFY(!f.window->channelWindow(channel));
        QVERIFY(f.window->monitorWindow() && f.window->listsWindow());
    }

    void cancelInTheCloseQuestionKeepsTheProgramRunning() {
        Fixture f(Fixture::settings(1, 2));
        // A running line watchdog is what makes closing ask about expired messages and wait for
        // the link; without it, close goes through with no question.
        f.engine->hostMode().lineWatchdog().start(); // the link is running
        // The scripted prompter answers the next box with Cancel. Close is then refused and no
        // closing is requested, and because the end was not reached, misc.ini is never written.
        f.prompter.answerNext(MessageAnswer::Cancel);
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompter.shown.back().text,
                 QString("Exiting program. Should expired messages be deleted?"));
        QCOMPARE(f.prompter.shown.back().caption, QString("Ending program"));
        QCOMPARE(f.prompter.shown.back().buttons, MessageButtons::YesNoCancel);
        QVERIFY(!f.engine->closingRequested());
        QVERIFY(!QFile::exists(f.home.filePath("data/misc.ini")));
    }

    void orderlyEndWritesTheMiscKeys() {
        // muista paikat=1 turns on saving the window positions; without it only the toggle and
        // option keys are written, as positionsAreNeitherReadNorWrittenWhenNotRemembered shows.
        Fixture f(Fixture::settings(0, 2) + "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n");
        // Toggling channel 2 is what gives "toggle on 2=1" below, while every other toggle stays
        // 0.
        f.window->channelWindow(2)->setToggled(true);
        f.window->menuAction(Language::Finnish, Command::AutoOem)->trigger(); // off
        QVERIFY(f.window->close()); // the line is not running: no question
        QVERIFY(f.prompter.shown.empty());
        const QByteArray misc = f.home.read("data/misc.ini");
        // Each entry is a substring check, so "sana=" and "Pohja-ikkuna=" only prove the key is
        // present. The first position field is the window state: the minimised channel windows
        // save 0, and the monitor, shown normally, saves 1.
        for (const char *line :
             {"toggle on 1=0", "toggle on 2=1", "toggle on m=0", "toggle on l=0",
              "toggle on read=0", "toggle on write=0", "toggle on plus=0", "toggle on haku=0",
              "toggle on omi=0", "auto oem=0", "html sallittu=0", "erotus=0",
              "sana=", "QSO-ikkuna1=0 ", "QSO-ikkuna2=0 ", "Monitorointi-ikkuna=1 ",
              "Listaikkuna=0 ", "Pohja-ikkuna="})
            QVERIFY2(misc.contains(line), line);
    }

    // A directory in place of data/misc.ini makes the file unwritable. Close still succeeds, and
    // the failure comes out as exactly one box that names the file.
    void aFolderThatTakesNoSettingsGetsOneBoxAtTheEnd() {
        Fixture f(Fixture::settings(0, 2) + "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n");
        QVERIFY(QDir().mkpath(f.home.filePath("data/misc.ini"))); // a folder where the file goes
        QVERIFY(f.window->close());
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(f.prompter.shown[0].text.contains("misc.ini"));
    }

    void demoOpensWithTheMonitorBesideChannelOne() {
        const QByteArray misc = demoFile("data/misc.ini");
        QVERIFY(!misc.isEmpty());
        // The demo misc.ini goes in through the extra files, so it is in data/ before the engine
        // starts, next to the demo KRX.INI.
        Fixture f(demoFile("KRX.INI"), true, Fixture::twoLists, {}, {{"data/misc.ini", misc}});
        QMdiSubWindow *monitor = f.window->monitorWindow()->subWindow();
        QMdiSubWindow *channel = f.window->channelWindow(1)->subWindow();
        // With the demo settings, channel 1 and the monitor both open normally, side by side
        // without overlap, and channel 1 lies fully inside the MDI area.
        QVERIFY(!monitor->isMinimized() && !channel->isMinimized());
        QVERIFY(!monitor->geometry().intersects(channel->geometry()));
        QVERIFY(f.window->centralWidget()->rect().contains(channel->geometry()));
    }

    // The close button on a child subwindow does not close it. close() returns false, and the
    // window is minimised instead but stays visible; bringToFront first puts each window in its
    // normal state.
    void closeButtonPutsAChildWindowAside() {
        Fixture f(Fixture::settings(0, 2));
        for (MdiChildWindow *window : std::initializer_list<MdiChildWindow *>{
                 f.window->channelWindow(1), f.window->monitorWindow()}) {
            window->bringToFront();
            QVERIFY(!window->subWindow()->isMinimized());
            QVERIFY(!window->subWindow()->close());
            QVERIFY2(window->subWindow()->isMinimized(), qPrintable(window->windowTitle()));
            QVERIFY(window->subWindow()->isVisible());
        }
    }

    // Focus is the window system's business: this one runs again on Xvfb with the xcb platform.
    void broughtToFrontTheWindowTakesTheTyping() {
        // Any platform other than xcb skips the test, because focus checks need a real display.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("keyboard focus needs a display server");
        Fixture f(Fixture::settings(0, 3));
        f.window->activateWindow(); // no window manager on the test display
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Sends the keys to whatever widget now has focus, then checks that they arrived at the
        // end of the expected pane's text; this proves the pane had focus.
        const auto typed = [](QWidget *pane, const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            return qobject_cast<QPlainTextEdit *>(pane)->toPlainText().endsWith(text);
        };
        QWidget *channel2 = f.window->channelWindow(2)->txPane();
        QWidget *channel3 = f.window->channelWindow(3)->txPane();
        QWidget *monitor = f.window->monitorWindow()->commandPane();

        // Shift+F2 brings channel 2 forward. QTRY_COMPARE retries until focus arrives, because
        // focus changes are delivered through the event loop.
        QTest::keyClick(f.window.get(), Qt::Key_F2, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), channel2);
        QVERIFY(typed(channel2, "shift f2"));

        // The same focus move is checked from three more sources: the monitor toolbar button, the
        // channel 3 button and the Finnish menu item for channel 2.
        f.window->toolButton("n_monitori")->click();
        QTRY_COMPARE(QApplication::focusWidget(), monitor);
        QVERIFY(typed(monitor, "button"));

        f.window->toolButton("n_c3")->click();
        QTRY_COMPARE(QApplication::focusWidget(), channel3);
        QVERIFY(typed(channel3, "button"));

        f.window->menuAction(Language::Finnish, channelCommand(2))->trigger();
        QTRY_COMPARE(QApplication::focusWidget(), channel2);
        QVERIFY(typed(channel2, "menu"));
    }

    // A remembered normal state (first field 1) opens channel 2 restored at the saved geometry.
    // The negative top of -20 is not kept, though: the window lands at y 45 with the saved x,
    // width and height.
    void rememberedPositionsAreRestored() {
        Fixture f(Fixture::settings(0, 2) + "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n"
                                            "QSO-ikkuna2=1 40 -20 300 200\r\n");
        QMdiSubWindow *second = f.window->channelWindow(2)->subWindow();
        QVERIFY(!second->isMinimized());
        QCOMPARE(second->geometry(), QRect(40, 45, 300, 200));
        // Channel 1 has no saved entry, so it falls back to starting minimised.
        QVERIFY(f.window->channelWindow(1)->subWindow()->isMinimized()); // nothing saved for it
    }

    // The windows exist only after the posted CM_CREATE_CHANNELS: the font must reach them then.
    void channelWindowsStartInTheToggleFontWhenTheirFlagIsSet() {
        // The misc.ini font keys give the toggle font, and only channel 2 has its toggle flag.
        // Font high=-23 comes out as a pixel size of 23, and Font color=255 is expected as red
        // text.
        Fixture f(Fixture::settings(0, 2), true, Fixture::twoLists, {},
                  {{"data/misc.ini", "[krx asetus]\r\nFont name=DejaVu Sans Mono\r\n"
                                     "Font high=-23\r\nFont color=255\r\n"
                                     "[font toggle]\r\ntoggle on 2=1\r\n"}});
        TMDIChild *plain = f.window->channelWindow(1);
        TMDIChild *toggled = f.window->channelWindow(2);
        QVERIFY(!plain->isToggled());
        QVERIFY(toggled->isToggled());
        QCOMPARE(toggled->font().pixelSize(), 23);
        QCOMPARE(toggled->font().family(), QString("DejaVu Sans Mono"));
        QCOMPARE(toggled->txPane()->font().pixelSize(), 23);
        QCOMPARE(toggled->palette().color(QPalette::Text), QColor(Qt::red));
        // The untoggled window keeps the default 13 pixel size until it toggles.
        QCOMPARE(plain->font().pixelSize(), 13);
        plain->toggleFont(); // the other window has the toggle font at hand too
        QCOMPARE(plain->font().pixelSize(), 23);
    }

    // With no remembered position a window's height is a share of the main window's client
    // area (the remembered main window's, not the screen's) and its width counts characters
    // of the font it shows: here the large toggle font, wider than any window needs.
    void windowsOpenSizedFromTheClientAreaInTheirOwnFont() {
        // Pohja-ikkuna=1 10 10 1000 560 restores the main window normally at 1000 by 560, which
        // fixes the client area the child windows are measured against.
        Fixture f(Fixture::settings(0, 2) + "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n"
                                            "Pohja-ikkuna=1 10 10 1000 560\r\n",
                  true, Fixture::twoLists, {},
                  {{"data/misc.ini", "[krx asetus]\r\nFont name=DejaVu Sans Mono\r\n"
                                     "Font high=-23\r\n[font toggle]\r\ntoggle on 2=1\r\n"
                                     "toggle on m=1\r\ntoggle on l=1\r\n"}});
        QCOMPARE(f.window->size(), QSize(1000, 560));
        const int clientHeight =
            qobject_cast<QMdiArea *>(f.window->centralWidget())->viewport()->height();
        const bool smallScreen = f.window->screen()->geometry().height() <= 600;
        // A screen at most 600 pixels high gives the terminal windows 4/5 of the client height,
        // and a taller one gives 2/3; for a 500 pixel client area that is 400 or 333 after integer
        // division.
        const int terminalHeight = smallScreen ? clientHeight * 4 / 5 : clientHeight * 2 / 3;
        // Width is a count of 'w' advances in the window's own font: 86 for the channel and
        // monitor windows and 96 for the lists window, whose height is always 4/5 of the client
        // area.
        const struct {
            MdiChildWindow *window;
            int characters;
            int height;
        } expected[] = {
            {f.window->channelWindow(2), 86, terminalHeight},
            {f.window->monitorWindow(), 86, terminalHeight},
            {f.window->listsWindow(), 96, clientHeight * 4 / 5},
        };
        for (const auto &[window, characters, height] : expected) {
            QCOMPARE(window->font().pixelSize(), 23);
            window->bringToFront(); // the channel and lists windows wait minimised
            QCOMPARE(window->subWindow()->size(),
                     QSize(characters * window->fontMetrics().horizontalAdvance(QLatin1Char('w')),
                           height));
        }
        // Untoggled channel 1 gets the same height but a narrower width, because its smaller font
        // has a smaller 'w' advance.
        TMDIChild *plain = f.window->channelWindow(1);
        plain->bringToFront();
        QCOMPARE(plain->subWindow()->height(), terminalHeight);
        QVERIFY(plain->subWindow()->width() < f.window->channelWindow(2)->subWindow()->width());
    }

    // A minimised window is remembered with the size it comes back to, not its icon's.
    void aMinimisedWindowIsRememberedWithItsNormalSize() {
        // Channel 1 is remembered as normal at 40, 50, 760 by 300; minimising it before close must
        // not replace that geometry with the icon's.
        const QByteArray settings = Fixture::settings(0, 1) +
                                    "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n"
                                    "QSO-ikkuna1=1 40 50 760 300\r\n";
        QByteArray misc;
        {
            Fixture f(settings);
            f.window->channelWindow(1)->showMinimizedInArea();
            QVERIFY(f.window->close());
            misc = f.home.read("data/misc.ini");
        }
        // The saved state turns to 0 for minimised, while the four geometry numbers stay the
        // normal ones.
        QVERIFY2(misc.contains("QSO-ikkuna1=0 40 50 760 300\r\n"), misc.constData());
        Fixture again(settings, true, Fixture::twoLists, {}, {{"data/misc.ini", misc}});
        TMDIChild *window = again.window->channelWindow(1);
        QVERIFY(window->subWindow()->isMinimized());
        window->bringToFront();
        // Coming back from minimised, the window takes the geometry saved from its normal state.
        QCOMPARE(window->subWindow()->geometry(), QRect(40, 50, 760, 300));
    }

    // The first field of Pohja-ikkuna is the main window state: 0 minimised, 1 normal, 2
    // maximised. The geometry that follows is the same in every row.
    void mainWindowStateIsRestored_data() {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("normal") << QByteArray("1 30 40 900 700") << Qt::WindowNoState;
        QTest::newRow("minimised") << QByteArray("0 30 40 900 700") << Qt::WindowMinimized;
        QTest::newRow("maximised") << QByteArray("2 30 40 900 700") << Qt::WindowMaximized;
    }
    void mainWindowStateIsRestored() {
        QFETCH(QByteArray, saved);
        QFETCH(Qt::WindowState, state);
        Fixture f(Fixture::settings(0, 1) +
                  "[Ikkunoiden paikkat]\r\nmuista paikat=1\r\n"
                  "Pohja-ikkuna=" +
                  saved + "\r\n");
        QCOMPARE(f.window->windowState(), Qt::WindowStates(state));
        // Only a normal window is expected to take the saved size; the other states are checked by
        // state alone.
        if (state == Qt::WindowNoState)
            QCOMPARE(f.window->size(), QSize(900, 700));
    }

    // Without muista paikat=1, misc.ini is still written with the toggle keys, but with no
    // QSO-ikkuna or Pohja-ikkuna entry.
    void positionsAreNeitherReadNorWrittenWhenNotRemembered() {
        Fixture f(Fixture::settings(0, 1));
        QVERIFY(f.window->close());
        const QByteArray misc = f.home.read("data/misc.ini");
        QVERIFY(misc.contains("toggle on 1=0"));
        QVERIFY(!misc.contains("QSO-ikkuna"));
        QVERIFY(!misc.contains("Pohja-ikkuna"));
    }

    // A first run opens the setup wizard over an empty main window; the commands that need
    // settings are off, and closing without the setup writes nothing.
    void firstRunOpensTheSetupWizard() {
        // An empty settings array with writeSettings false leaves the program directory empty, so
        // start-up posts the setup command instead of creating channels.
        Fixture f({}, false);
        QVERIFY(f.prompter.shown.empty());
        auto *wizard = f.window->findChild<Tasetusfrm *>();
        QVERIFY(wizard);
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->pages()->currentIndex(), int(Tasetusfrm::T4Page));
        QVERIFY(!f.window->monitorWindow());
        QVERIFY(!f.window->listsWindow());
        // Each command that needs a configured station is disabled on its Finnish toolbar button.
        for (const char *name :
             {"n_bbs", "n_dx", "n_otsikot", "n_viestit", "n_laheta", "n_katkaise"})
            QVERIFY2(!f.window->toolButton(name)->isEnabled(), name);
        // The second Finnish top-level menu (&Yhteys in the titles above) emits aboutToShow
        // directly, as opening it would, and only then is the Bbs item's enabled state read.
        f.window->mainMenu(Language::Finnish)->actions()[1]->menu()->aboutToShow();
        QVERIFY(!f.window->menuAction(Language::Finnish, Command::Bbs)->isEnabled());
        wizard->reject(); // closing the wizard only hides it
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->close());
        // After the wizard is dismissed and the window closed, the program directory is still
        // completely empty: no settings, no misc.ini, no data folder.
        QVERIFY(QDir(f.home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // "Kaikki valmista" ends the program (CM_SETUP_DONE); the next start runs configured.
    void finishingTheSetupEndsTheProgram() {
        Fixture f({}, false);
        auto *wizard = f.window->findChild<Tasetusfrm *>();
        QVERIFY(wizard);
        // The wizard's own call and home BBS fields, found by object name, are the only values
        // filled in; every other setting keeps the wizard's default.
        wizard->findChild<QLineEdit *>("kutsu")->setText("QQ1ZZZ");
        wizard->findChild<QLineEdit *>("boksi")->setText("QQ2BBS");
        wizard->valmisClick();
        // The window stays visible until the posted CM_SETUP_DONE is processed, and then it hides
        // without any box.
        QVERIFY(f.window->isVisible());
        QCoreApplication::sendPostedEvents(); // CM_SETUP_DONE
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.prompter.shown.empty());
        // A bare Engine on the same directory, with no window, checks what the wizard wrote. It
        // starts by creating channels, and the channel count defaults to 5.
        Engine next(ProgramDirectory(f.home.path()), QStringLiteral("krx"),
                    Services{f.clock, f.prompter, f.sound, f.shell});
        QCOMPARE(next.start(), Engine::Start::CreateChannels);
        QCOMPARE(next.settings().ownCall, QByteArray("QQ1ZZZ"));
        QCOMPARE(next.settings().homeBbs, QByteArray("QQ2BBS"));
        QCOMPARE(next.settings().channelCount, 5);
        QVERIFY(!next.notConfigured());
        QVERIFY(next.store());
    }

    void notConfiguredWarnsAndDisablesTheAutomaticCommands() {
        // An own call of NOCALL counts as not configured: one box at start-up, and the Bbs,
        // FetchHeaders, disconnect and send buttons are off in both toolbars, while n_uusi stays
        // enabled.
        Fixture f("[krx asetus]\r\noma kutsu=NOCALL\r\nkanavien maara=2\r\n");
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(f.prompter.shown[0].text.startsWith("Et ole muokannut KRX.INI"));
        for (const char *name :
             {"n_bbs", "e_bbs", "n_otsikot", "e_otsikot", "n_katkaise", "e_laheta"})
            QVERIFY2(!f.window->toolButton(name)->isEnabled(), name);
        QVERIFY(f.window->toolButton("n_uusi")->isEnabled());
    }

    // Without an own call nothing written could be saved: the message windows do not open,
    // and the user hears why before typing anything.
    void notConfiguredOpensNoMessageWindow_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("new message") << Command::NewMessage;
        QTest::newRow("new 7plus") << Command::New7plus;
    }
    void notConfiguredOpensNoMessageWindow() {
        QFETCH(Command, command);
        Fixture f("[krx asetus]\r\noma kutsu=NOCALL\r\nkanavien maara=2\r\n");
        // The start-up warning is cleared so that only the box raised by the command itself is
        // counted.
        f.prompter.shown.clear();
        f.window->runCommand(command);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(f.prompter.shown[0].text.startsWith("Et ole muokannut KRX.INI"));
        QVERIFY(!f.window->findChild<Tlahetys *>());
        QVERIFY(!f.window->findChild<Tplus7 *>());
    }

    // Qt would append the application's display name to the title of every dialog and box,
    // and a narrow box would lose the end of its own caption.
    void dialogTitlesAreNotExtendedWithTheProgramName() {
        // The window title is the bare caption, and the display name equals the application name.
        Fixture f(Fixture::settings(1, 1));
        QCOMPARE(f.window->windowTitle(), QString("KRX packet"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    }

    void statusTipsShowInTheHintPanel() {
        Fixture f(Fixture::settings(1, 1));
        // A status tip event sent to the main window ends up as the hint panel's text; the
        // button's tooltip is a separate short text.
        QStatusTipEvent tip("Fetch new headers from BBS.");
        QCoreApplication::sendEvent(f.window.get(), &tip);
        QCOMPARE(f.window->hintPanel()->text(), QString("Fetch new headers from BBS."));
        QCOMPARE(f.window->toolButton("e_otsikot")->toolTip(), QString("Fetch Headers"));
    }

    void listStatusFieldShowsTheTotals() {
        // Four headers with the statuses ' ', 'r', 'R', 'R' give "U:4 R:2 r:1": U counts all four,
        // R the two 'R', and r the one 'r'. QTRY_COMPARE waits for the field to be filled in.
        Fixture f(Fixture::settings(0, 1), true, Fixture::twoLists,
                  {{"ALL.lst", {{' ', 0}, {'r', 0}, {'R', 0}, {'R', 0}}}});
        QTRY_COMPARE(f.window->listStatusField()->text(), QString("U:4 R:2 r:1"));
        // The field is sized to twelve 'M' advances of its own font.
        QCOMPARE(f.window->listStatusField()->width(),
                 f.window->listStatusField()->fontMetrics().horizontalAdvance('M') * 12);
        QVERIFY(f.prompter.shown.empty());
    }

    // Answering Yes to the close question purges ALL down to one header; No keeps both.
    void endOfRunPurgesTheListsWhenChosen_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<int>("headersLeft");
        QTest::newRow("purge") << MessageAnswer::Yes << 1;
        QTest::newRow("keep") << MessageAnswer::No << 2;
    }
    void endOfRunPurgesTheListsWhenChosen() {
        QFETCH(MessageAnswer, answer);
        QFETCH(int, headersLeft);
        // New bulletins of ALL are kept 30 days (the retention column at 43).
        Fixture f(Fixture::settings(1, 1), true, "OMAT\r\nALL" + QByteArray(40, ' ') + "30\r\n",
                  {{"ALL.lst", {{' ', 45}, {' ', 2}}}});
        QVERIFY(f.window->listsWindow()->store().isStarted());
        f.engine->hostMode().lineWatchdog().start();
        f.prompter.answerNext(answer);
        // The close waits, so the purge has not happened yet. Starting the end timer and advancing
        // the fake clock by endTimerMs lets it run out, which ends the program without any TNC
        // answer.
        f.window->close(); // waits for the TNC to leave host mode
        f.engine->endTimer().start();
        f.clock.advance(Engine::endTimerMs);
        QCOMPARE(int(readListFile(f.home.filePath("data/ALL.lst"), 500).records.size()),
                 headersLeft);
        QVERIFY(!f.window->isVisible());
    }

    void routesALinkTextToTheWindowOfItsChannel() {
        Fixture f(Fixture::settings(1, 3));
        QVERIFY(f.tnc);
        // The TNC announces itself and then answers OK to each initialisation request, up to ten
        // times, until host mode stops initialising.
        f.tnc->deliver("* JHOST1\r\n");
        for (int i = 0; i < 10 && f.engine->hostMode().isInitialising(); ++i)
            f.tnc->deliver(test::okAnswer(0));
        QVERIFY(!f.engine->hostMode().isInitialising());
        // The TNC has nothing to say until the channel is polled; then it tells its link text.
        const auto tellWhenPolled = [&f](int channel, const QByteArray &linkText) {
            for (int i = 0; i < 100; ++i) {
                const QByteArray request = f.tnc->sent.last();
                const bool polled = request == test::commandFrame(channel, "G");
                f.tnc->deliver(polled ? test::textAnswer(channel, 3, linkText)
                                      : test::okAnswer(request.at(0)));
                if (polled)
                    return true;
            }
            return false;
        };
        const QByteArray linkText = "(2) CONNECTED to QQ7ECH";
        QVERIFY(tellWhenPolled(2, linkText));
        // The link text becomes channel 2's title unchanged, channels 1 and 3 keep their
        // DISCONNECTED titles, and e_c2 turns checked.
        QCOMPARE(f.window->channelWindow(2)->windowTitle(), QString(linkText));
        for (const int other : {1, 3})
            QCOMPARE(f.window->channelWindow(other)->windowTitle(),
                     QString("(%1) DISCONNECTED ").arg(other));
        QVERIFY(f.window->toolButton("e_c2")->isChecked());

        // Channel 0's link is the monitor's: its button follows it.
        QVERIFY(!f.window->toolButton("e_monitori")->isChecked());
        // Channel 0's link text drives e_monitori instead of a channel window. A connect checks
        // it, a click that only brings up the monitor leaves it checked, and the disconnect
        // unchecks it.
        QVERIFY(tellWhenPolled(0, "(0) CONNECTED to QQ3NOD"));
        QVERIFY(f.window->toolButton("e_monitori")->isChecked());
        f.window->toolButton("e_monitori")->click(); // brings the monitor up, still connected
        QVERIFY(f.window->toolButton("e_monitori")->isChecked());
        QVERIFY(tellWhenPolled(0, "(0) DISCONNECTED fm QQ3NOD"));
        QVERIFY(!f.window->toolButton("e_monitori")->isChecked());
    }

    // F2 without bbs.txt: the message, the chooser in its editor; once the script is saved
    // the BBS connect starts on its own.
    void aMissingBbsScriptIsWrittenThenUsed() {
        Fixture f(Fixture::settings(0, 2));
        // No autocon/bbs.txt was written, so Bbs on channel 1 ends in the missing-script box and
        // opens the chooser already in its editor.
        f.engine->selectChannel(1);
        f.window->runCommand(Command::Bbs);
        QVERIFY(f.prompter.shown.back().text.startsWith("Script tiedosto bbs.txt ei ole"));
        auto *chooser = f.window->findChild<TYhteys *>();
        QVERIFY(chooser);
        QVERIFY(chooser->isEditing());
        chooser->editor()->setPlainText("c QQ2BBS");
        // Saving the script posts CM_RERUN_AUTOMATION. After the flush the channel runs the one
        // saved line, and Bbs is disabled while that script is active.
        chooser->talletaClick();
        QCoreApplication::sendPostedEvents(); // CM_RERUN_AUTOMATION
        QVERIFY(!f.engine->commandEnabled(Command::Bbs));
        QVERIFY(f.engine->channel(1)->procedureState().scriptActive);
        QCOMPARE(f.engine->channel(1)->procedureState().scriptLines, QByteArrayList{"c QQ2BBS"});
    }

    // One row per language, holding the about box's product name, version prefix and comment line;
    // the platform name is appended to the version at run time.
    void helpAboutOpensTheAboutBox_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("comments");
        QTest::newRow("Finnish") << 0 << "Pakettiradio-ohjelma KRX"
                                 << "Versio 2.08\r\n"
                                 << "WA8DED-yhteensopiville TNC:eille sekä AGW- ja "
                                    "Flexnet-järjestelmään. Win95/98/ME/NT/2000";
        QTest::newRow("English") << 1 << "Packet radio program KRX"
                                 << "Version 2.08\r\n"
                                 << "Use with TNC/WA8DED or AGW or Flexnet system. "
                                    "Win95/98/ME/NT/2000";
    }
    void helpAboutOpensTheAboutBox() {
        QFETCH(int, kieli);
        QFETCH(QString, productName);
        QFETCH(QString, version);
        QFETCH(QString, comments);
        Fixture f(Fixture::settings(kieli, 1));
        const Language language = kieli == 1 ? Language::English : Language::Finnish;
        // The About item text differs per language: "&About" in English, "Tietoja.." in Finnish.
        QCOMPARE(f.window->menuAction(language, Command::About)->text(),
                 kieli == 1 ? QString("&About") : QString("Tietoja.."));
        f.window->menuAction(language, Command::About)->trigger();
        QPointer<TAboutBox> about = f.window->findChild<TAboutBox *>();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About"));
        QCOMPARE(about->productName()->text(), productName);
        // the platform by its own name and version, not a Windows family
        QVERIFY(!QSysInfo::prettyProductName().isEmpty());
        // The version label is the row's version text, ending in CRLF, followed by the platform's
        // own pretty product name.
        QCOMPARE(about->version()->text(), version + QSysInfo::prettyProductName());
        QCOMPARE(about->comments()->text(), comments);
        QVERIFY(about->okButton()->isDefault());
        // Double-clicking the version label shows one box holding exactly eight upper-case hex
        // digits, which is what platformVersionNumber returns.
        QTest::mouseDClick(about->version(), Qt::LeftButton);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(QRegularExpression("^[0-9A-F]{8}$").match(f.prompter.shown[0].text).hasMatch());
        QCOMPARE(f.prompter.shown[0].text, TAboutBox::platformVersionNumber());
        about->okButton()->click();
        // The about box is deleted when it closes, which nulls the QPointer; QTRY_VERIFY waits for
        // the deferred deletion.
        QTRY_VERIFY(!about); // closing frees it
    }

    void shiftCtrlRightClickOnAToolbarOpensTheDebugWindow() {
        Fixture f(Fixture::settings(0, 2));
        QVERIFY(f.tnc);
        QToolButton *button = f.window->toolButton("n_otsikot");
        // Right with Shift only, right with Ctrl only, and left with both modifiers all open
        // nothing; only a right press with Shift and Ctrl together opens the debug window.
        QTest::mousePress(button, Qt::RightButton, Qt::ShiftModifier);
        QTest::mousePress(button, Qt::RightButton, Qt::ControlModifier);
        QTest::mousePress(button, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(!f.window->findChild<Tdebug_frm *>());
        QTest::mousePress(button, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::mouseRelease(button, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        auto *debug = f.window->findChild<Tdebug_frm *>();
        QVERIFY(debug);
        QVERIFY(debug->isVisible());
        QCOMPARE(debug->windowTitle(), QString("AB"));
        QCOMPARE(debug->repairButton()->toolTip(), QString("Korjaa valittuna olevan listan"));
        // again, on the toolbar itself: the window that is open comes up
        QToolBar *bar = f.window->toolBar(Language::Finnish);
        // A second Shift+Ctrl right press, this time on the toolbar widget, still leaves exactly
        // one debug window.
        QTest::mousePress(bar, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                          QPoint(bar->width() - 300, bar->height() / 2));
        QCOMPARE(f.window->findChildren<Tdebug_frm *>().size(), 1);
    }

    void debugWindowTunesThePolling() {
        Fixture f(Fixture::settings(0, 2));
        QVERIFY(f.tnc);
        // The transport's valiaika is what the debug window shows as its poll interval.
        f.tnc->valiaika = 20;
        QTest::mousePress(f.window->toolButton("n_apua"), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier);
        auto *debug = f.window->findChild<Tdebug_frm *>();
        QVERIFY(debug);
        QVERIFY(debug->pollInterval()->isEnabled());
        QCOMPARE(debug->pollInterval()->value(), 20);
        // Fast read start defaults to 3 and poll burst to 1.
        QCOMPARE(debug->fastReadStart()->value(), 3);
        QCOMPARE(debug->pollBurst()->value(), 1);
        debug->pollInterval()->setValue(50);
        debug->fastReadStart()->setValue(5);
        debug->pollBurst()->setValue(4);
        // Ok spreads the values: the interval goes to the transport, the burst to the engine, and
        // the fast read start to the monitor and to each channel's received-frames threshold.
        // Closing deletes the window.
        debug->okButton()->click();
        QCOMPARE(f.tnc->valiaika, 50);
        QCOMPARE(f.engine->pollBurst(), 4);
        QCOMPARE(f.engine->monitor().fastReadThreshold(), 5);
        for (const int channel : {1, 2})
            QCOMPARE(f.engine->channel(channel)->receivedFramesThreshold(), 5);
        QTRY_VERIFY(!f.window->findChild<Tdebug_frm *>()); // closing frees it

        // Cancel changes nothing.
        QTest::mousePress(f.window->toolButton("n_apua"), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier);
        debug = f.window->findChild<Tdebug_frm *>();
        // The reopened window reads back the interval that was applied, and Cancel drops the burst
        // change of 9, leaving 4.
        QCOMPARE(debug->pollInterval()->value(), 50);
        debug->pollBurst()->setValue(9);
        debug->cancelButton()->click();
        QCOMPARE(f.engine->pollBurst(), 4);
    }

    // Telnet has no poll interval: the field stays as it was and Ok leaves the transport alone.
    void debugWindowLeavesTheIntervalOfTelnet() {
        // EMU=2 instead of the 6 in Fixture::settings; here it is the transport without a poll
        // interval.
        Fixture f("[krx asetus]\r\noma kutsu=QQ1ZZZ\r\nkanavien maara=1\r\n[laatikko]\r\n"
                  "oma BBS=QQ2BBS\r\n[portti asetus]\r\nEMU=2\r\n");
        QVERIFY(f.tnc);
        f.tnc->valiaika = 33;
        QTest::mousePress(f.window->toolButton("n_apua"), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier);
        auto *debug = f.window->findChild<Tdebug_frm *>();
        QVERIFY(debug);
        // The interval field is disabled, so the 70 typed in never reaches the transport, which
        // keeps 33; the burst is still applied.
        QVERIFY(!debug->pollInterval()->isEnabled());
        debug->pollInterval()->setValue(70);
        debug->pollBurst()->setValue(2);
        debug->okButton()->click();
        QCOMPARE(f.tnc->valiaika, 33);
        QCOMPARE(f.engine->pollBurst(), 2);
    }

    void debugWindowRepairsTheSelectedList() {
        Fixture f(Fixture::settings(0, 1));
        // Duplicates and a header out of order, as a damaged list has them.
        QByteArray content = ListFile::mark;
        // Five headers numbered 1, 2, 2, 1, 3, holding two duplicates and a number out of order.
        for (const qint32 number : {1, 2, 2, 1, 3}) {
            HeaderRecord record;
            record.kind = 'B';
            record.number = number;
            content += record.encode();
        }
        f.home.write("data/ALL.lst", content);
        QTest::mousePress(f.window->toolButton("n_apua"), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier);
        auto *debug = f.window->findChild<Tdebug_frm *>();
        QVERIFY(debug);
        // Index 1 is ALL, the second name in twoLists.
        f.window->listsWindow()->listOfLists()->selectList(1);
        // Repair keeps one header per number, so three remain with 3 last. It keeps a backup as
        // ALL.bak and reports the two removed as extras.
        debug->repairButton()->click();
        const std::vector<HeaderRecord> repaired =
            readListFile(f.home.filePath("data/ALL.lst"), 500).records;
        QCOMPARE(int(repaired.size()), 3);
        QCOMPARE(repaired[2].number, 3);
        QVERIFY(QFile::exists(f.home.filePath("data/ALL.bak")));
        QCOMPARE(f.prompter.shown.back().text, QString("oli 2 kpl ylimääräisiä otsikoita"));
    }

    void debugWindowShowsTheRulesAndTheImages() {
        // epurt.ini has a comment line, OMAT and "ALL       7", and read.ini has two rule lines.
        Fixture f(Fixture::settings(0, 1), true, "; lists\r\nOMAT\r\nALL       7\r\n", {},
                  {{"read.ini", "M > ALL.LST      ALL\r\n+ P\r\n"}});
        QTest::mousePress(f.window->toolButton("n_apua"), Qt::RightButton,
                          Qt::ShiftModifier | Qt::ControlModifier);
        auto *debug = f.window->findChild<Tdebug_frm *>();
        QVERIFY(debug);
        Tlista *lists = f.window->listsWindow();
        QVERIFY(!lists->rulesShown());
        QCOMPARE(debug->rulesButton()->text(), QString("Näytä read ja epurt"));
        debug->rulesButton()->click();
        // The rules button toggles the rule lists in the lists window and swaps its own text
        // between show and hide.
        QVERIFY(lists->rulesShown());
        QCOMPARE(debug->rulesButton()->text(), QString("Piilota read ja epurt"));
        QCOMPARE(lists->ruleLists()->readRules()->count(), 2);
        QCOMPARE(lists->ruleLists()->readRules()->item(1)->text(), QString("+ P"));
        // The purge list has two entries, OMAT and the ALL line; the "; lists" comment line is not
        // among them.
        QCOMPARE(lists->ruleLists()->purgeRules()->count(), 2);
        QCOMPARE(lists->ruleLists()->purgeRules()->item(1)->text(), QString("ALL       7"));
        debug->rulesButton()->click();
        QVERIFY(!lists->rulesShown());
        QCOMPARE(debug->rulesButton()->text(), QString("Näytä read ja epurt"));

        // The own image selector runs from 0 to 4, and picking 2 shows a non-null picture
        // different from the first.
        QCOMPARE(debug->ownImageSelector()->maximum(), 4);
        const QImage first = debug->ownImage()->pixmap().toImage();
        debug->ownImageSelector()->setValue(2);
        QVERIFY(!debug->ownImage()->pixmap().isNull());
        QVERIFY(debug->ownImage()->pixmap().toImage() != first);
        QList<QIcon> toolbarIcons;
        for (QAction *action : f.window->toolBar(Language::Finnish)->actions())
            if (!action->icon().isNull())
                toolbarIcons << action->icon();
        // The toolbar image selector covers exactly the Finnish toolbar actions that have an icon,
        // indexed from 0; index 3 shows the fourth such icon at 32 pixels.
        QCOMPARE(debug->toolbarImageSelector()->maximum(), toolbarIcons.size() - 1);
        debug->toolbarImageSelector()->setValue(3);
        QCOMPARE(debug->toolbarImage()->pixmap().toImage(), toolbarIcons[3].pixmap(32).toImage());
    }

    // Esc or the close button on the F4 chooser chooses nothing: the channel is free again and
    // F4 opens a new chooser on it.
    void closingTheChooserGivesTheChannelBack_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("the close button") << false;
    }
    void closingTheChooserGivesTheChannelBack() {
        QFETCH(bool, escape);
        // bbs.txt exists here, so ConnectTo opens the chooser with no missing-script box.
        Fixture f(Fixture::settings(0, 2), true, Fixture::twoLists, {},
                  {{"autocon/bbs.txt", "c QQ2BBS\r\n"}});
        f.engine->selectChannel(1);
        f.window->runCommand(Command::ConnectTo);
        QPointer<TYhteys> chooser = f.window->findChild<TYhteys *>();
        QVERIFY(chooser);
        // An open chooser claims the channel for automation, and either way of closing it must
        // release the claim.
        QVERIFY(f.engine->channel(1)->channelState().automation_claimed);
        if (escape)
            QTest::keyClick(chooser, Qt::Key_Escape);
        else
            chooser->close();
        QVERIFY(!f.engine->channel(1)->channelState().automation_claimed);
        // The old chooser may be deleted or only hidden, so the QPointer is checked for both
        // cases.
        QVERIFY(!chooser || !chooser->isVisible());
        f.window->runCommand(Command::ConnectTo);
        const QList<TYhteys *> choosers = f.window->findChildren<TYhteys *>();
        // Any visible chooser counts, because hidden ones from the first round can still be
        // children of the window.
        QVERIFY(std::any_of(choosers.begin(), choosers.end(),
                            [](const TYhteys *open) { return open->isVisible(); }));
        QVERIFY(f.prompter.shown.empty());
    }

    void helpOpensTheManual() {
        Fixture f(Fixture::settings(0, 1));
        f.window->runCommand(Command::Contents);
        // The manual is opened through the shell seam exactly once, on a path ending in .html.
        QCOMPARE(f.shell.opened.size(), 1);
        QVERIFY(f.shell.opened[0].endsWith(".html"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn; the moc include is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
