/*
 * Qt Test cases for the channel window (TMDIChild): each test builds a Fixture, which puts a
 * window on a fresh ChannelFixture engine. Tests drive the engine through ShowText, response,
 * linkStatus and the link state, then read the RX pane's blocks and character formats, the
 * caption, status panels and menu entries. Keys typed into the TX pane show up as entries in
 * send.texts and send.commands. Settings such as scrollBack and language go in through the Adjust
 * lambda, before the window reads them.
 */
#include "../terminal/ChannelFixture.h"
#include "terminal/FileTransfers.h"
#include "terminal/ui/ChannelMenus.h"
#include "terminal/ui/TMDIChild.h"
#include "widgets/TextPaneView.h"
#include "widgets/TypingPane.h"

#include <QAction>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace krx;

namespace {

// A channel window on its engine.
class Fixture : public test::ChannelFixture {
public:
    // The base ChannelFixture is built first, so engine and settings already exist when window is
    // made from them. A language set in adjust is therefore the window's starting language.
    explicit Fixture(const Adjust &adjust = {})
        : ChannelFixture(adjust), window(std::make_unique<TMDIChild>(*engine, settings.language)) {
        // The window has a fixed size and is shown, so tests that read pane heights and panel
        // widths all start from the same 600×400 layout.
        window->resize(600, 400);
        window->show();
    }

    QPlainTextEdit *tx() const { return window->txPane(); }
    TextPaneView *rx() const { return window->rxPane(); }
    // The RX pane's text with one line per block.
    QStringList rxBlocks() const { return rx()->toPlainText().split('\n'); }

    // Replaces the whole TX text and puts the caret on the given zero-based block, moved right by
    // column characters. For example ("one\ntwo\nthree", 1, 1) leaves the caret after the "t" of
    // "two".
    void typeInTx(const QString &text, int line, int column) {
        tx()->setPlainText(text);
        QTextCursor cursor(tx()->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        tx()->setTextCursor(cursor);
    }
    // The caret's zero-based block number in the TX pane.
    int caretLine() const { return tx()->textCursor().blockNumber(); }

    // Derived members are destroyed before the base, so the window goes before the engine it
    // refers to.
    std::unique_ptr<TMDIChild> window;
};

} // namespace

class ChannelWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The TX pane starts at its minimum height, and the RX pane takes more than twice that.
    void txPaneOpensAtItsSmallHeight() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QCOMPARE(f.tx()->height(), f.tx()->minimumHeight());
        QVERIFY(f.rx()->height() > 2 * f.tx()->height());
    }

    // Rows map each display code to its expected colour: 1–3 blue, 4–5 bold red, 6–7 black, 8
    // gray, 9 green.
    void showsEachCodeInItsColour_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        const QColor blue(0, 0, 255), red(255, 0, 0), black(0, 0, 0), gray(128, 128, 128),
            green(0, 128, 0);
        QTest::newRow("1 command answer") << 1 << blue << false;
        QTest::newRow("2 error") << 2 << blue << false;
        QTest::newRow("3 link status") << 3 << blue << false;
        QTest::newRow("4 monitor header") << 4 << red << true;
        QTest::newRow("5 monitor header with data") << 5 << red << true;
        QTest::newRow("6 monitor data") << 6 << black << false;
        QTest::newRow("7 connected data") << 7 << black << false;
        QTest::newRow("8 own text") << 8 << gray << false;
        QTest::newRow("9 notice") << 9 << green << false;
    }
    void showsEachCodeInItsColour() {
        QFETCH(int, code);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        Fixture f;
        // A line is written first so that the line under test lands in block 1. The trailing \r
        // ends each line.
        f.engine->ShowText("before\r", 7);
        f.engine->ShowText("code " + QByteArray::number(code) + '\r', code);
        const QTextBlock block = f.rx()->document()->findBlockByNumber(1);
        QCOMPARE(block.text(), "code " + QString::number(code));
        const QTextCharFormat format = block.begin().fragment().charFormat();
        QCOMPARE(format.foreground().color(), colour);
        QCOMPARE(format.fontWeight() == QFont::Bold, bold);
        // A block's length counts its separator, so "code 4" gives 7. A first fragment of 6 means
        // the whole line has one format.
        QCOMPARE(block.begin().fragment().length(), block.length() - 1); // one colour per line
    }

    // Two writes with no \r between them join on one line, and each part keeps its own code's
    // colour: black for 7, gray for 8.
    void aLineMayChangeColour() {
        Fixture f;
        f.engine->ShowText("QQ2BBS> ", 7);
        f.engine->ShowText("L\r", 8);
        const QTextBlock block = f.rx()->document()->firstBlock();
        QCOMPARE(block.text(), QString("QQ2BBS> L"));
        auto fragment = block.begin();
        QCOMPARE(fragment.fragment().charFormat().foreground().color(), QColor(0, 0, 0));
        ++fragment;
        QCOMPARE(fragment.fragment().text(), QString("L"));
        QCOMPARE(fragment.fragment().charFormat().foreground().color(), QColor(128, 128, 128));
    }

    // The bell character \a shows as a blank, giving "spot ".
    void controlCharactersShowAsBlanks() {
        Fixture f;
        f.engine->ShowText("spot\a\r", 7);
        QCOMPARE(f.rxBlocks().first(), QString("spot "));
    }

    // The starting caption ends with a space. A code-3 text replaces the caption with that text,
    // minus its \r.
    void captionFromALinkStatusText() {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QString("(1) DISCONNECTED "));
        f.response(3, "(1) CONNECTED to QQ2BBS\r");
        QCOMPARE(f.window->windowTitle(), QString("(1) CONNECTED to QQ2BBS"));
    }

    // With scrollBack 5, eight lines trim to five, plus the empty block after the last \r: 6
    // blocks.
    void scrollLockStopsTrimming() {
        Fixture f([](Settings &s) { s.scrollBack = 5; });
        QLabel *panel = f.window->statusPanel(2);
        QCOMPARE(panel->text(), QString("Scroll lock off"));
        for (int i = 0; i < 8; ++i)
            f.engine->ShowText("line " + QByteArray::number(i) + '\r', 7);
        QCOMPARE(f.rx()->blockCount(), 6); // five lines and the empty line after them

        // A double click on panel 2 turns scroll lock on. The text then reads "Scroll Lock On",
        // capitalised unlike the starting text.
        QTest::mouseDClick(panel, Qt::LeftButton);
        QCOMPARE(panel->text(), QString("Scroll Lock On"));
        QAction *menuEntry = f.window->menus().action(ChannelMenuEntry::ScrollLock);
        QVERIFY(menuEntry->isChecked());
        // While locked nothing is trimmed: 5 kept lines plus 12 new ones make 17 lines, plus the
        // empty block, giving 18.
        for (int i = 8; i < 20; ++i)
            f.engine->ShowText("line " + QByteArray::number(i) + '\r', 7);
        QCOMPARE(f.rx()->blockCount(), 18);

        menuEntry->trigger();
        QCOMPARE(panel->text(), QString("Scroll Lock Off"));
        QVERIFY(!f.engine->scrollLock());
        f.engine->ShowText("line 20\r", 7);
        QCOMPARE(f.rxBlocks(),
                 (QStringList{"line 16", "line 17", "line 18", "line 19", "line 20", ""}));
    }

    // The Scroll Lock key toggles the engine's lock from either pane.
    void scrollLockKeyToggles() {
        Fixture f;
        QTest::keyClick(f.tx(), Qt::Key_ScrollLock);
        QVERIFY(f.engine->scrollLock());
        QTest::keyClick(f.rx(), Qt::Key_ScrollLock);
        QVERIFY(!f.engine->scrollLock());
    }

    // scrollBack 500 keeps the line count from being the limit, so only the character limit trims.
    // The i "z" characters after each \r start the next line, and the next write's 7000 letters
    // join it.
    void paneMirrorsTheModelThroughTheCharacterLimit() {
        Fixture f([](Settings &s) { s.scrollBack = 500; });
        for (int i = 0; i < 12; ++i)
            f.engine->ShowText(QByteArray(7000, char('a' + i)) + "\r" + QByteArray(i, 'z'), 7);
        QVERIFY(f.engine->rx().characterCount() <= QsoChannel::rxCharacterLimit);
        QStringList modelLines;
        for (int i = 0; i < f.engine->rx().lineCount(); ++i)
            modelLines << QString::fromLatin1(f.engine->rx().line(i));
        // The pane must hold exactly the model's lines, one block each, after the model has
        // dropped text.
        QCOMPARE(f.rxBlocks(), modelLines);
    }

    // While connected, Return sends the whole caret line with \r, not the part before the caret.
    // The text is left unsplit and the caret moves down a line.
    void enterSendsTheCurrentLineWithoutSplittingIt() {
        Fixture f;
        f.setLinkState(LinkState::Connected);
        f.typeInTx("one\ntwo\nthree", 1, 1);
        QTest::keyClick(f.tx(), Qt::Key_Return);
        QCOMPARE(f.send.texts, QByteArrayList{"two\r"});
        QCOMPARE(f.tx()->toPlainText(), QString("one\ntwo\nthree"));
        QCOMPARE(f.caretLine(), 2);
    }

    void enterOnTheLastLineOpensANewLine() {
        Fixture f;
        f.setLinkState(LinkState::Connected);
        f.typeInTx("hello", 0, 2);
        QTest::keyClick(f.tx(), Qt::Key_Return);
        QCOMPARE(f.send.texts, QByteArrayList{"hello\r"});
        QCOMPARE(f.tx()->toPlainText(), QString("hello\n"));
        QCOMPARE(f.caretLine(), 1);
    }

    // With no connection, Return splits the line at the caret and sends nothing.
    void enterWhileDisconnectedActsAsInAnEditor() {
        Fixture f;
        f.typeInTx("hello", 0, 2);
        QTest::keyClick(f.tx(), Qt::Key_Return);
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(f.tx()->toPlainText(), QString("he\nllo"));
    }

    // No link state is set: Ctrl+Return sends the line as a command, without \r, even while
    // disconnected. A newline then follows the text.
    void ctrlEnterSendsACommand() {
        Fixture f;
        f.typeInTx("c QQ2BBS", 0, 8);
        QTest::keyClick(f.tx(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f.send.commands, QByteArrayList{"c QQ2BBS"});
        QVERIFY(f.send.texts.isEmpty());
        QCOMPARE(f.tx()->toPlainText(), QString("c QQ2BBS\n"));
    }

    // Keys and modifiers are stored as int and cast back in the test. The expected bytes are the
    // ASCII control codes: Ctrl+B is 0x02, Ctrl+Z is 0x1a, Esc is 0x1b.
    void controlKeysAreSentAndNotInserted_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QByteArray("\t");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QByteArray("\x1b");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << QByteArray("\x02");
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << QByteArray("\x1a");
    }
    // These keys are sent as text without a connection, and the TX text stays "ab".
    void controlKeysAreSentAndNotInserted() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, sent);
        Fixture f;
        f.typeInTx("ab", 0, 2);
        QTest::keyClick(f.tx(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.send.texts, QByteArrayList{sent});
        QCOMPARE(f.tx()->toPlainText(), QString("ab"));
    }

    // Each Ctrl+letter acts like the key with the same ASCII code. Ctrl+M (CR) acts as Enter and
    // Ctrl+J (LF) as Ctrl+Enter. Ctrl+H acts as Backspace and Ctrl+[ as Esc.
    void ctrlLettersActAsTheirKeys_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<QString>("left");
        QTest::newRow("Ctrl+M is Enter") << true << int(Qt::Key_M) << QByteArrayList{"ab\r"}
                                         << QByteArrayList{} << QString("ab\n");
        QTest::newRow("Ctrl+M while disconnected is a line break")
            << false << int(Qt::Key_M) << QByteArrayList{} << QByteArrayList{} << QString("ab\n");
        QTest::newRow("Ctrl+J is Ctrl+Enter") << false << int(Qt::Key_J) << QByteArrayList{}
                                              << QByteArrayList{"ab"} << QString("ab\n");
        QTest::newRow("Ctrl+H is Backspace")
            << true << int(Qt::Key_H) << QByteArrayList{} << QByteArrayList{} << QString("a");
        QTest::newRow("Ctrl+[ is Escape")
            << true << int(Qt::Key_BracketLeft) << QByteArrayList{"\x1b"} << QByteArrayList{}
            << QString("ab");
    }
    void ctrlLettersActAsTheirKeys() {
        QFETCH(bool, connected);
        QFETCH(int, key);
        QFETCH(QByteArrayList, texts);
        QFETCH(QByteArrayList, commands);
        QFETCH(QString, left);
        Fixture f;
        if (connected)
            f.setLinkState(LinkState::Connected);
        f.typeInTx("ab", 0, 2);
        QTest::keyClick(f.tx(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.send.texts, texts);
        QCOMPARE(f.send.commands, commands);
        QCOMPARE(f.tx()->toPlainText(), left);
    }

    // Backspace at the start of the empty second line does not join it to "one". After text it
    // deletes one character locally, and nothing is sent even while connected.
    void backspaceEditsLocally() {
        Fixture f;
        f.setLinkState(LinkState::Connected);
        f.typeInTx("one\n", 1, 0);
        QTest::keyClick(f.tx(), Qt::Key_Backspace); // empty line: swallowed
        QCOMPARE(f.tx()->toPlainText(), QString("one\n"));
        f.typeInTx("one", 0, 3);
        QTest::keyClick(f.tx(), Qt::Key_Backspace);
        QCOMPARE(f.tx()->toPlainText(), QString("on"));
        QVERIFY(f.send.texts.isEmpty());
    }

    // The steps still to come show in a list on the window while the script runs.
    void theRunningScriptShows() {
        // The script file is written with a forward slash and started with a backslash path.
        Fixture f;
        f.home.write("autocon/bbs.txt", "c QQ3NOD\r\nC QQ2BBS\r\n");
        QVERIFY(!f.window->scriptList()->isVisibleTo(f.window.get()));
        QVERIFY(f.engine->StartScript(procedures::connectWait, "autocon\\bbs.txt"));
        // The flag is set on the channel state after the script starts and before any CONNECTED
        // status arrives.
        f.engine->channelState().connect_initiated_here = true;
        QCOMPARE(f.window->scriptList()->objectName(), QString("script_1"));
        QVERIFY(f.window->scriptList()->isVisibleTo(f.window.get()));
        QCOMPARE(f.window->scriptList()->count(), 2);
        f.setLinkState(LinkState::Connected);
        // The first CONNECTED link status takes one of the two steps off the list, leaving "C
        // QQ2BBS". A code-7 CONNECTED text for the second node then hides the list.
        f.linkStatus("(1) CONNECTED to QQ3NOD");
        QCOMPARE(f.window->scriptList()->count(), 1);
        QCOMPARE(f.window->scriptList()->item(0)->text(), QString("C QQ2BBS"));
        f.response(7, "*** CONNECTED to QQ2BBS\r");
        QVERIFY(!f.window->scriptList()->isVisibleTo(f.window.get()));
    }

    // Text typed while the RX pane has focus lands in the TX pane.
    void keysTypedInTheRxPaneGoToTheTxPane() {
        Fixture f;
        f.rx()->setFocus();
        QTest::keyClicks(f.rx(), "hi");
        QCOMPARE(f.tx()->toPlainText(), QString("hi"));
    }

    // scrollBack also caps the TX pane: five lines keep only the last three.
    void txPaneKeepsTheScrollLimit() {
        Fixture f([](Settings &s) { s.scrollBack = 3; });
        f.tx()->setPlainText("1\n2\n3\n4\n5");
        QCOMPARE(f.tx()->toPlainText(), QString("3\n4\n5"));
    }

    // In "0 0 0 0 0 4" the last number selects the state name in panel 1. Panel 0 shows the whole
    // string after "Status : " and is 200 pixels wide.
    void statusBarShowsTheLinkStatus() {
        Fixture f;
        f.engine->ShowLinkStatus("0 0 0 0 0 4");
        QCOMPARE(f.window->statusPanel(0)->text(), QString("Status : 0 0 0 0 0 4"));
        QCOMPARE(f.window->statusPanel(1)->text(), QString("Information Transfer"));
        QCOMPARE(f.window->statusPanel(0)->width(), 200);
    }

    void linkStatePanelShowsTheLongestNameWhole() {
        Fixture f;
        f.engine->ShowLinkStatus("0 0 0 0 0 12");
        QLabel *panel = f.window->statusPanel(1);
        QCOMPARE(panel->text(), QString("Waiting Acknowledgement and Both Devices Busy"));
        QVERIFY(panel->contentsRect().width() >=
                panel->fontMetrics().horizontalAdvance(panel->text()));
        // The toggled font differs, and the panel must still fit its text after the switch.
        f.window->setToggled(true); // another font: the panel follows it
        QVERIFY(panel->contentsRect().width() >=
                panel->fontMetrics().horizontalAdvance(panel->text()));
    }

    // The designed widths were for the original font: a panel grows when its texts need it.
    void statusAndScrollLockPanelsShowTheirTextsWhole() {
        Fixture f;
        QLabel *status = f.window->statusPanel(0);
        QLabel *scrollLock = f.window->statusPanel(2);
        const auto whole = [](QLabel *panel) {
            return panel->contentsRect().width() >=
                   panel->fontMetrics().horizontalAdvance(panel->text());
        };
        // A fixed-width base font and a 20-pixel toggle font give two font states for each panel
        // to fit.
        f.window->setBaseFontFace(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QFont large(QStringLiteral("DejaVu Sans Mono"));
        large.setPixelSize(20);
        f.window->setToggleFont(large, Qt::black);
        f.engine->ShowLinkStatus("0 0 0 0 0 4");
        QCOMPARE(scrollLock->text(), QString("Scroll lock off")); // the text at start
        // Each pass checks both panels, then toggles scroll lock on and off. The off text after
        // toggling is "Scroll Lock Off", not the starting text.
        for (const bool toggled : {false, true}) {
            f.window->setToggled(toggled);
            QVERIFY2(whole(status), qPrintable(status->text()));
            QVERIFY2(whole(scrollLock), qPrintable(scrollLock->text()));
            f.engine->toggleScrollLock();
            QCOMPARE(scrollLock->text(), QString("Scroll Lock On"));
            QVERIFY2(whole(scrollLock), qPrintable(scrollLock->text()));
            f.engine->toggleScrollLock();
            QVERIFY2(whole(scrollLock), qPrintable(scrollLock->text()));
        }
    }

    void meterBoxFollowsTheMeter() {
        // English is chosen through adjust, so the window is built in English and the size label
        // reads "500 bytes".
        Fixture f([](Settings &s) { s.language = Language::English; });
        auto *box = f.window->findChild<QGroupBox *>("tilaruutu");
        auto *bar = f.window->findChild<QProgressBar *>("mittari");
        QVERIFY(box->isHidden());
        // Opening the meter shows the box with the given title. A step sets the bar value against
        // the maximum of 2000. Closing the meter hides the box.
        f.engine->meter().OpenMeter("Autobin receiving a.zip", 2000);
        f.engine->meter().StepMeter(500);
        QVERIFY(box->isVisible());
        QCOMPARE(box->title(), QString("Autobin receiving a.zip"));
        QCOMPARE(bar->maximum(), 2000);
        QCOMPARE(bar->value(), 500);
        QCOMPARE(f.window->findChild<QLabel *>("koko")->text(), QString("500 bytes"));
        f.engine->meter().CloseMeter();
        QVERIFY(box->isHidden());
    }

    void menusInTheChosenLanguage_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("txCaption");
        QTest::newRow("Finnish") << 0 << "MainMenu1" << QStringList{"&Muokkaa", "&Siirto"}
                                 << "TX-ruutu";
        QTest::newRow("English") << 1 << "MainMenu2" << QStringList{"&Edit", "&Transfer"}
                                 << "TX window";
    }
    // The kieli values 0 and 1 go through languageFromSetting. Each language has its own menu bar
    // object name, which the test looks up.
    void menusInTheChosenLanguage() {
        QFETCH(int, kieli);
        QFETCH(QString, menuName);
        QFETCH(QStringList, titles);
        QFETCH(QString, txCaption);
        Fixture f([&](Settings &s) { s.language = languageFromSetting(kieli); });
        auto *bar = f.window->findChild<QMenuBar *>(menuName);
        QVERIFY(bar);
        QStringList shown;
        for (QAction *action : bar->actions())
            shown << action->text();
        QCOMPARE(shown, titles);
        QCOMPARE(f.window->findChild<QGroupBox *>("TX")->title(), txCaption);
        // The file transfers come with their own procedures.
        QVERIFY(!f.window->menus().action(ChannelMenuEntry::FileRx)->isEnabled());
    }

    // With the channel's file transfers the entries work, and their check marks show what
    // runs: a click by itself checks nothing.
    void fileTransferEntriesShowWhatRuns() {
        // A second window, built with FileTransfers, is made on the same engine as f.window. files
        // is declared first, so it outlives window.
        Fixture f;
        FileTransfers files(*f.engine, {});
        TMDIChild window(*f.engine, f.settings.language, &files);
        const ChannelMenus &menus = window.menus();
        using E = ChannelMenuEntry;
        for (const E entry :
             {E::AutobinRx, E::AutobinTx, E::AutobinRxFbb, E::AutobinTxT4, E::FileRx, E::FileTx})
            QVERIFY(menus.action(entry)->isEnabled());
        f.setLinkState(LinkState::Connected);

        // No fileNext answer is queued before this trigger, and nothing is sent.
        menus.action(E::AutobinRxFbb)->trigger(); // the dialog is cancelled
        QVERIFY(!menus.action(E::AutobinRxFbb)->isChecked());
        QVERIFY(f.send.texts.isEmpty());

        f.prompter.fileNext(f.home.filePath("got.bin"));
        // With a file queued, the receive request sends only the file name after //BGET. It checks
        // the entry and its AutobinRx parent.
        menus.action(E::AutobinRxKrx)->trigger();
        QCOMPARE(f.send.texts, QByteArrayList{"//BGET got.bin\r"});
        QVERIFY(menus.action(E::AutobinRx)->isChecked());
        QVERIFY(menus.action(E::AutobinRxKrx)->isChecked());
        QVERIFY(!menus.action(E::AutobinRxFbb)->isChecked());
        QVERIFY(!menus.action(E::AutobinTx)->isChecked());

        // A DISCONNECTED status ends the transfer and clears both check marks.
        f.linkStatus("(1) DISCONNECTED fm QQ5KRX");
        QVERIFY(!menus.action(E::AutobinRx)->isChecked());
        QVERIFY(!menus.action(E::AutobinRxKrx)->isChecked());

        f.prompter.fileNext(f.home.filePath("capture.txt"));
        menus.action(E::FileRx)->trigger();
        QVERIFY(menus.action(E::FileRx)->isChecked());
        // A second trigger stops the capture and clears the mark.
        menus.action(E::FileRx)->trigger();
        QVERIFY(!menus.action(E::FileRx)->isChecked());
    }

    // The entry and the window's toggled state follow each other both ways.
    void fontToggleEntryFollowsTheWindow() {
        Fixture f;
        QAction *entry = f.window->menus().action(ChannelMenuEntry::ToggleFont);
        entry->trigger();
        QVERIFY(f.window->isToggled());
        QVERIFY(entry->isChecked());
        f.window->setToggled(false);
        QVERIFY(!entry->isChecked());
    }

    // The window is activated so that setFocus takes effect. QTRY waits up to a second for the
    // focus to land.
    void editActionsDependOnThePane() {
        Fixture f;
        QSignalSpy state(f.window.get(), &TMDIChild::editStateChanged);
        f.window->activateWindow();
        f.rx()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.rx()->hasFocus(), 1000);
        QCOMPARE(f.window->editActions().cut, false);
        QCOMPARE(f.window->editActions().copy, true);
        f.tx()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.tx()->hasFocus(), 1000);
        QCOMPARE(f.window->editActions().paste, true);
        QVERIFY(!state.isEmpty());
        // The last editStateChanged signal, sent once the TX pane has focus, carries three true
        // values.
        QCOMPARE(state.last(), (QVariantList{true, true, true}));
    }

    // close() returns false while the close is refused, and true once setClosingAllowed(true) lets
    // it through.
    void closesOnlyWhenAllowed() {
        Fixture f;
        QVERIFY(!f.window->close());
        f.window->setClosingAllowed(true);
        QVERIFY(f.window->close());
    }
};

// QTEST_MAIN provides main and the application. The .moc include builds the meta-object for the
// Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(ChannelWindowTest)
#include "test_channelwindow.moc"
