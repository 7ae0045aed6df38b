/*
 * Drives the monitor window TPohja end to end. A WindowFixture builds a MonitorFixture engine and
 * shows a window on it. Each test then feeds text through the engine's ShowMonitorText,
 * CaptureMonitor or ShowMonitorStatus and reads back what the monitor pane, the status panels and
 * the menus show. Keyboard tests type into the command pane with QtTest and compare the sends
 * recorded by the fixture against expected bytes, command flags and reply kinds. Widgets and
 * actions are looked up by object name and exact text, so renaming StatusPanel2, PopupMenu1 or a
 * menu caption breaks these tests.
 */
#include "../monitor/MonitorFixture.h"
#include "monitor/MonitorEngine.h"
#include "widgets/TypingPane.h"
#include "monitor/ui/TPohja.h"
#include "widgets/TextPaneView.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QtTest>

using namespace krx;
using Sent = test::RecordingSendOperations::Sent;

namespace {

// The monitor engine and its window.
struct WindowFixture {
    // The window takes *f.engine, so f must already be built; this holds because f is declared
    // before window and members initialise in declaration order. The kieli number goes to the
    // fixture; the language test uses 0 for Finnish and 1 for English.
    explicit WindowFixture(int kieli = 0) : f(kieli), window(*f.engine) { window.show(); }

    QPlainTextEdit *monitorPane() const { return window.monitorPane(); }
    TypingPane *commandPane() const { return window.commandPane(); }
    // Status panels are found by object name, e.g. panel(2) looks up "StatusPanel2"; a missing
    // panel yields nullptr.
    QLabel *panel(int number) const {
        return window.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(number));
    }
    QMenu *popup(const char *name) const {
        return window.findChild<QMenu *>(QString::fromLatin1(name));
    }
    // Searches the widget named menuName, a menu bar or popup, for an action whose text matches
    // exactly, & mnemonic included, going one level down into submenus; returns nullptr when
    // nothing matches.
    QAction *action(const char *menuName, const QString &text) const {
        for (QAction *action :
             window.findChild<QWidget *>(QString::fromLatin1(menuName))->actions()) {
            if (action->text() == text)
                return action;
            if (QMenu *menu = action->menu())
                for (QAction *inner : menu->actions())
                    if (inner->text() == text)
                        return inner;
        }
        return nullptr;
    }
    // The monitor pane's text as the user sees it, lines joined with LF.
    QString shownText() const { return monitorPane()->document()->toPlainText(); }

    // Must stay declared above window.
    test::MonitorFixture f;
    TPohja window;
};

// The format of the first character of the block that holds `text`.
QTextCharFormat formatOfLine(QPlainTextEdit *pane, const QString &text) {
    // Walks the blocks from the start and takes the format of the first fragment of the first
    // block whose text matches exactly; with no match it returns a default format, so the colour
    // comparisons fail instead of crashing.
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return block.begin().fragment().charFormat();
    return {};
}

} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the slot of the same
// name.
class MonitorWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Codes 1 to 3 must come out bold blue, codes 4 and 5 plain blue, 6 and 7 black, and 8 gray.
    void showsEachCodeInItsColour_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        const QColor blue(0, 0, 255), black(0, 0, 0), gray(128, 128, 128);
        QTest::newRow("1 command reply") << 1 << blue << true;
        QTest::newRow("2 error") << 2 << blue << true;
        QTest::newRow("3 link status") << 3 << blue << true;
        QTest::newRow("4 header") << 4 << blue << false;
        QTest::newRow("5 header with contents") << 5 << blue << false;
        QTest::newRow("6 contents") << 6 << black << false;
        QTest::newRow("7 connected data") << 7 << black << false;
        QTest::newRow("8 own sent text") << 8 << gray << false;
    }

    void showsEachCodeInItsColour() {
        QFETCH(int, code);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        WindowFixture w;
        // Gives the tested line a line before it, so the check covers a block that is not the
        // document's first.
        w.f.engine->ShowMonitorText("before\r", 6);
        // The trailing CR ends the line, so the block text is exactly "text of code N", which
        // formatOfLine then matches.
        w.f.engine->ShowMonitorText("text of code " + QByteArray::number(code) + '\r', code);
        const QTextCharFormat format =
            formatOfLine(w.monitorPane(), QStringLiteral("text of code %1").arg(code));
        QCOMPARE(format.foreground().color(), colour);
        QCOMPARE(format.fontWeight() == QFont::Bold, bold);
    }

    void showsNodesTablesInPurple() {
        WindowFixture w;
        // The header record carries code 5, which is a header with contents in the colour table,
        // and names a NODES destination; the record after it carries code 6 contents whose length
        // is the byte count.
        w.f.engine->CaptureMonitor(
            {0, 5, 40, ReplyKind::DataPoll, "fm QQ3NOD to NODES ctl UI^ pid CF\r"});
        const QByteArray contents = QByteArray::fromHex("FF 42 42 53 4E 4F 44");
        w.f.engine->CaptureMonitor({0, 6, int(contents.size()), ReplyKind::DataPoll, contents});
        // The contents are rendered as a nodes broadcast line, and that line alone must be purple
        // (128, 0, 128).
        const QTextCharFormat format =
            formatOfLine(w.monitorPane(), QStringLiteral(" NET/ROM Nodes Broadcast from (BBSNOD)"));
        QCOMPARE(format.foreground().color(), QColor(128, 0, 128));
    }

    void showsWhatWasThereBeforeTheWindow() {
        test::MonitorFixture f;
        // Text shown before any window exists must appear once the window is built on the same
        // engine.
        f.engine->ShowMonitorText("early", 4);
        TPohja window(*f.engine);
        // "early" has no CR, yet the pane shows it as a finished line followed by a newline.
        QCOMPARE(window.monitorPane()->document()->toPlainText(), QStringLiteral("early\n"));
    }

    void followsTheModelsTrimming() {
        WindowFixture w;
        // With a three-line limit, the five lines one, two, three, four and five shrink to the
        // last three. Each call starts its own line, and the CR inside "two\rthree" splits it.
        w.window.setScrollBack(3);
        for (const char *text : {"one", "two\rthree", "four", "five"})
            w.f.engine->ShowMonitorText(text, 6);
        QCOMPARE(w.shownText(), QStringLiteral("three\nfour\nfive\n"));
        // Sixty lines of about 999 characters each total near 60,000 characters, so the model's
        // character limit cuts the text before the 500-line limit is reached.
        w.window.setScrollBack(500);
        for (int number = 0; number < 60; ++number)
            w.f.engine->ShowMonitorText(QByteArray::number(number) + QByteArray(997, '.'), 7);
        // The pane shows exactly what the model keeps, however the cut fell.
        QString expected = QString::fromLatin1(w.f.engine->pane().text());
        // The model separates lines with CRLF, while the pane document joins blocks with LF.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(w.shownText(), expected);
        // After the cut, the model stays below characterLimit.
        QVERIFY(w.f.engine->pane().characterCount() < MonitorEngine::paneLimits.characterLimit);
    }

    void showsControlCharactersAsBlanks() {
        WindowFixture w;
        // The literal is split in two so that the hex escape \x07 ends before 'c', which would
        // otherwise be read as a further hex digit. The explicit length 6 keeps the embedded NUL
        // and everything after it; NUL and BEL must show as blanks.
        w.f.engine->ShowMonitorText(QByteArray("a\0b\x07"
                                               "c\r",
                                               6),
                                    6);
        QCOMPARE(w.shownText(), QStringLiteral("a b c\n"));
    }

    void enterSendsTheLineAsUnprotoText() {
        WindowFixture w;
        QTest::keyClicks(w.commandPane(), QStringLiteral("CQ de QQ1ZZZ "));
        // Inserted directly, not typed; the expected send carries it as the single byte 0xE4.
        w.commandPane()->insertPlainText(QStringLiteral("\u00e4")); // sent in the ANSI code page
        QTest::keyClick(w.commandPane(), Qt::Key_Return);
        QTest::keyClick(w.commandPane(), Qt::Key_Return); // an empty line still sends CR
        // Enter sends the whole line plus CR on channel 0 as an information frame, not a command,
        // and the pane keeps each sent line followed by a newline.
        const std::vector<Sent> expected{
            {0, "CQ de QQ1ZZZ \xe4\r", false, ReplyKind::InformationFrame},
            {0, "\r", false, ReplyKind::InformationFrame}};
        QVERIFY(w.f.sends.sent == expected);
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("CQ de QQ1ZZZ \u00e4\n\n"));
    }

    void ctrlEnterSendsTheLineAsACommand() {
        WindowFixture w;
        // Ctrl+Enter on an empty line must record no send at all.
        QTest::keyClick(w.commandPane(), Qt::Key_Return, Qt::ControlModifier); // empty: nothing
        QTest::keyClicks(w.commandPane(), QStringLiteral("MUISC"));
        QTest::keyClick(w.commandPane(), Qt::Key_Return, Qt::ControlModifier);
        // A command goes out without a trailing CR and with isCommand set.
        const std::vector<Sent> expected{{0, "MUISC", true, ReplyKind::Command}};
        QVERIFY(w.f.sends.sent == expected);
    }

    void lineKeysInTheMiddleMoveTheCaretDown_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("isCommand");
        QTest::newRow("Enter") << Qt::KeyboardModifiers() << false;
        QTest::newRow("Ctrl+Enter") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    }

    void lineKeysInTheMiddleMoveTheCaretDown() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, isCommand);
        WindowFixture w;
        // The caret sits at position 3, inside the first of two lines.
        w.commandPane()->setPlainText(QStringLiteral("C QQ2BBS\nsecond"));
        QTextCursor cursor = w.commandPane()->textCursor();
        cursor.setPosition(3);
        w.commandPane()->setTextCursor(cursor);
        QTest::keyClick(w.commandPane(), Qt::Key_Return, modifiers);
        // The line is sent whole, not split at the caret, and the caret moves to the next existing
        // line, so the text is unchanged.
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("C QQ2BBS\nsecond"));
        QCOMPARE(w.commandPane()->textCursor().blockNumber(), 1);
        QCOMPARE(w.f.sends.sent.size(), size_t(1));
        // Ctrl+Enter drops the CR that plain Enter appends.
        QCOMPARE(w.f.sends.sent[0].bytes,
                 isCommand ? QByteArray("C QQ2BBS") : QByteArray("C QQ2BBS\r"));
        QCOMPARE(w.f.sends.sent[0].isCommand, isCommand);
    }

    void enterInTheMiddleOfTheLastLineOpensANewLine() {
        WindowFixture w;
        w.commandPane()->setPlainText(QStringLiteral("C QQ2BBS"));
        QTextCursor cursor = w.commandPane()->textCursor();
        cursor.setPosition(3);
        w.commandPane()->setTextCursor(cursor);
        QTest::keyClick(w.commandPane(), Qt::Key_Return);
        // On the last line there is no line below, so Enter in the middle appends an empty line
        // instead of splitting "C QQ2BBS".
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("C QQ2BBS\n"));
        QCOMPARE(w.commandPane()->textCursor().blockNumber(), 1);
        // The next line typed goes out alone, not spliced into the one sent.
        QTest::keyClicks(w.commandPane(), QStringLiteral("ok"));
        QTest::keyClick(w.commandPane(), Qt::Key_Return);
        QCOMPARE(w.f.sends.sent.size(), size_t(2));
        QCOMPARE(w.f.sends.sent[1].bytes, QByteArray("ok\r"));
    }

    // Ctrl plus a letter acts like the key with the same ASCII control code: M is 13 (CR), J is 10
    // (LF), H is 8 (BS) and [ is 27 (ESC). Ctrl+H deletes the 'b' and sends nothing; Ctrl+[ sends
    // ESC at once and leaves "ab" in place.
    void ctrlLettersActAsTheirKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("isCommand");
        QTest::addColumn<QString>("left");
        QTest::newRow("Ctrl+M is Enter")
            << int(Qt::Key_M) << QByteArray("ab\r") << false << QStringLiteral("ab\n");
        QTest::newRow("Ctrl+J is Ctrl+Enter")
            << int(Qt::Key_J) << QByteArray("ab") << true << QStringLiteral("ab\n");
        QTest::newRow("Ctrl+H is Backspace")
            << int(Qt::Key_H) << QByteArray() << false << QStringLiteral("a");
        QTest::newRow("Ctrl+[ is Escape")
            << int(Qt::Key_BracketLeft) << QByteArray("\x1b") << false << QStringLiteral("ab");
    }
    void ctrlLettersActAsTheirKeys() {
        QFETCH(int, key);
        QFETCH(QByteArray, sent);
        QFETCH(bool, isCommand);
        QFETCH(QString, left);
        WindowFixture w;
        QTest::keyClicks(w.commandPane(), QStringLiteral("ab"));
        QTest::keyClick(w.commandPane(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(w.commandPane()->toPlainText(), left);
        // An empty expected send marks the Backspace row, where nothing may be recorded.
        if (sent.isEmpty()) {
            QVERIFY(w.f.sends.sent.empty());
            return;
        }
        QCOMPARE(w.f.sends.sent.size(), size_t(1));
        QCOMPARE(w.f.sends.sent[0].bytes, sent);
        QCOMPARE(w.f.sends.sent[0].isCommand, isCommand);
    }

    void aCutEndingAtALinesLastCharacterKeepsTheLineEmpty() {
        WindowFixture w;
        w.window.setScrollBack(500);
        // 30,000 'a' then 20,000 'b' make two lines of 50,000 characters in all.
        w.f.engine->ShowMonitorText(QByteArray(30000, 'a'), 6);
        w.f.engine->ShowMonitorText(QByteArray(20000, 'b'), 6);
        // The model trims from the front, and a cut ending exactly at the first line's last
        // character empties that line without removing it, so two lines remain.
        QCOMPARE(w.f.engine->pane().lineCount(), 2);
        QCOMPARE(w.f.engine->pane().line(0), QByteArray());
        // The pane mirrors this by starting with an empty block.
        QCOMPARE(w.shownText(), QStringLiteral("\n") + QString(20000, 'b') + QStringLiteral("\n"));
    }

    void controlKeysGoOutAtOnce() {
        WindowFixture w;
        QTest::keyClicks(w.commandPane(), QStringLiteral("ab"));
        // Control characters go out as soon as they are typed, before any Enter. Ctrl+B sends
        // 0x02, Escape 0x1B and Tab a tab character, and none of them enters the pane text.
        QTest::keyClick(w.commandPane(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(w.commandPane(), Qt::Key_Escape);
        QTest::keyClick(w.commandPane(), Qt::Key_Tab);
        // Ctrl+C copies and must not add a fourth send.
        QTest::keyClick(w.commandPane(), Qt::Key_C, Qt::ControlModifier); // copy, never sent
        const std::vector<Sent> expected{{0, "\x02", false, ReplyKind::InformationFrame},
                                         {0, "\x1b", false, ReplyKind::InformationFrame},
                                         {0, "\t", false, ReplyKind::InformationFrame}};
        QVERIFY(w.f.sends.sent == expected);
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("ab"));
    }

    void backspaceOnAnEmptyLineDoesNothing() {
        WindowFixture w;
        w.commandPane()->setPlainText(QStringLiteral("first\n"));
        w.commandPane()->moveCursor(QTextCursor::End);
        // At the start of the empty last line, Backspace must not join it to "first".
        QTest::keyClick(w.commandPane(), Qt::Key_Backspace);
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("first\n"));
        w.commandPane()->moveCursor(QTextCursor::Up);
        w.commandPane()->moveCursor(QTextCursor::EndOfBlock);
        // At the end of a line with text, Backspace deletes normally.
        QTest::keyClick(w.commandPane(), Qt::Key_Backspace);
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("firs\n"));
    }

    void typingInTheMonitorPaneGoesToTheCommandPane() {
        WindowFixture w;
        // Keys typed in the read-only monitor pane are redirected into the command pane, Enter
        // included, which then sends the line.
        QTest::keyClicks(w.monitorPane(), QStringLiteral("hi"));
        QTest::keyClick(w.monitorPane(), Qt::Key_Return);
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("hi\n"));
        QCOMPARE(w.f.sends.sent.size(), size_t(1));
        QCOMPARE(w.f.sends.sent[0].bytes, QByteArray("hi\r"));
    }

    void commandPaneKeepsTheScrollLimit() {
        WindowFixture w;
        w.window.setScrollBack(3);
        // The scrollback limit also trims the command pane, keeping the last three of five lines.
        w.commandPane()->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
        QCOMPARE(w.commandPane()->toPlainText(), QStringLiteral("3\n4\n5"));
    }

    void scrollLockFromMenuAndStatusBar() {
        WindowFixture w;
        // With a two-line limit and scroll lock on, all four lines stay, so trimming is held back
        // while locked.
        w.window.setScrollBack(2);
        QCOMPARE(w.panel(2)->text(), QStringLiteral("Scroll Lock Off"));
        w.action("PopupMenu1", QStringLiteral("Scroll &Lock"))->trigger();
        QCOMPARE(w.panel(2)->text(), QStringLiteral("Scroll Lock On"));
        QVERIFY(w.action("PopupMenu1", QStringLiteral("Scroll &Lock"))->isChecked());
        // The Finnish and English popups each have a Scroll Lock action, and both stay in step
        // with the state.
        QVERIFY(w.action("PopupMenu2", QStringLiteral("Scroll &Lock"))->isChecked());
        for (const char *text : {"one", "two", "three", "four"})
            w.f.engine->ShowMonitorText(text, 6);
        QCOMPARE(w.shownText(), QStringLiteral("one\ntwo\nthree\nfour\n"));
        // A double click on status panel 2 turns scroll lock off as well.
        QTest::mouseDClick(w.panel(2), Qt::LeftButton);
        QCOMPARE(w.panel(2)->text(), QStringLiteral("Scroll Lock Off"));
        QVERIFY(!w.action("PopupMenu2", QStringLiteral("Scroll &Lock"))->isChecked());
        w.f.engine->ShowMonitorText("five", 6);
        // The first line added after unlocking applies the two-line limit, leaving four and five.
        QCOMPARE(w.shownText(), QStringLiteral("four\nfive\n"));
    }

    void showsTheStatusLine() {
        WindowFixture w;
        // ShowMonitorStatus must return 4 for "0 4", and panel 1 shows the text with a "Status : "
        // prefix.
        QCOMPARE(w.f.engine->ShowMonitorStatus("0 4"), 4);
        QCOMPARE(w.panel(1)->text(), QStringLiteral("Status : 0 4"));
    }

    void logMenuFollowsTheLog() {
        WindowFixture w;
        QAction *fi = w.action("MainMenu1", QStringLiteral("Monitori &logiin"));
        QAction *en = w.action("MainMenu2", QStringLiteral("Monitor to &log file"));
        // The prompter has no answer queued, so the log-file dialog counts as cancelled and
        // nothing is checked.
        fi->trigger(); // the dialog is cancelled
        QVERIFY(!fi->isChecked() && !en->isChecked());
        w.f.prompter.answers.push_back(w.f.home.filePath("monitor.log"));
        fi->trigger();
        // Once a path is given, logging starts and both language versions of the action become
        // checked together.
        QVERIFY(fi->isChecked() && en->isChecked());
        QVERIFY(w.f.engine->isLogging());
        // Closing the window only minimises it, but the log is closed.
        QVERIFY(!w.window.close());
        QVERIFY(!w.f.engine->isLogging());
        QVERIFY(!fi->isChecked() && !en->isChecked());
    }

    void togglesTheFont() {
        WindowFixture w;
        // Triggering the Finnish font action also checks its English twin.
        w.action("PopupMenu1", QStringLiteral("Vaihda &font"))->trigger();
        QVERIFY(w.window.isToggled());
        QVERIFY(w.action("PopupMenu2", QStringLiteral("Toggle &font"))->isChecked());
        // setToggled(false) must uncheck the actions too, not only clear the flag.
        w.window.setToggled(false); // as the main window does at start
        QVERIFY(!w.action("PopupMenu1", QStringLiteral("Vaihda &font"))->isChecked());
    }

    void editMenuActsOnThePanes() {
        WindowFixture w;
        w.f.engine->ShowMonitorText("monitor text", 6);
        w.action("MainMenu1", QStringLiteral("&Valitse kaikki"))->trigger();
        // Select All from the Finnish edit menu selects the monitor pane. selectedText reports
        // block ends as U+2029, hence the trailing paragraph separator.
        QCOMPARE(w.monitorPane()->textCursor().selectedText(),
                 QStringLiteral("monitor text\u2029"));
    }

    // Each row gives the kieli number and the caption, group box titles, splitter hint and menu
    // bar that this language must show.
    void speaksTheChosenLanguage_data() {
        QTest::addColumn<int>("kieli");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("activeMenu");
        QTest::addColumn<QStringList>("menuTitles");
        QTest::newRow("Finnish")
            << 0 << QStringLiteral("Laita TNC päälle ennen ohjelman käynnistystä")
            << QStringList{QStringLiteral("Komento"), QStringLiteral("Monitoriruutu")}
            << QStringLiteral("Voit muuttaa Komento-ruudun kokoa.") << QStringLiteral("MainMenu1")
            << QStringList{QStringLiteral("&Muokkaa"), QStringLiteral("&Siirto")};
        QTest::newRow("English") << 1 << QStringLiteral("Turn on TNC before starting program")
                                 << QStringList{QStringLiteral("Command window"),
                                                QStringLiteral("Monitor window")}
                                 << QStringLiteral("You can resize Command window")
                                 << QStringLiteral("MainMenu2")
                                 << QStringList{QStringLiteral("&Edit"),
                                                QStringLiteral("&Transfer")};
    }

    void speaksTheChosenLanguage() {
        QFETCH(int, kieli);
        QFETCH(QString, caption);
        QFETCH(QStringList, boxes);
        QFETCH(QString, hint);
        QFETCH(QString, activeMenu);
        QFETCH(QStringList, menuTitles);
        WindowFixture w(kieli);
        QCOMPARE(w.window.windowTitle(), caption);
        QCOMPARE(w.window.findChild<QGroupBox *>(QStringLiteral("Komento"))->title(), boxes[0]);
        QCOMPARE(w.window.findChild<QGroupBox *>(QStringLiteral("Monitori_ruutu"))->title(),
                 boxes[1]);
        // The hint sits on the splitter handle between the command and monitor boxes.
        QCOMPARE(w.window.findChild<QSplitter *>(QStringLiteral("Splitter1"))->handle(1)->toolTip(),
                 hint);
        auto *menu = w.window.findChild<QMenuBar *>(activeMenu);
        QVERIFY(menu->isVisible());
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << action->text();
        QCOMPARE(titles, menuTitles);
        // Only the active language's menu bar may be visible; the other must be hidden.
        const QString other = activeMenu == QLatin1String("MainMenu1")
                                  ? QStringLiteral("MainMenu2")
                                  : QStringLiteral("MainMenu1");
        QVERIFY(!w.window.findChild<QMenuBar *>(other)->isVisible());
        // The caption the host-mode control sets replaces the first one.
        w.window.setWindowTitle(QStringLiteral("changes to HOST mode"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("changes to HOST mode"));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(MonitorWindowTest)
#include "test_monitorwindow.moc"
