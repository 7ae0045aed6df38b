#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "messages/AddressBook.h"
#include "messages/ui/Tosoitekirja.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace krx;

namespace {

constexpr char twoStations[] = "QQ2BBS\tsysop\t@QQ3NOD\r\n QQ5XYZ \t Pekka \t QQ9BBS \r\n";

// The address book window on a book file in a throw-away folder.
class Fixture {
public:
    explicit Fixture(const QByteArray &content = twoStations, Language language = Language::Finnish)
        : book(home.filePath(QStringLiteral("abook.txt"))), window(book, prompter, language) {
        if (!content.isNull())
            home.write(QStringLiteral("abook.txt"), content);
    }

    // Shows the window as the user gets it, with the keyboard in it.
    bool open() {
        window.show();
        window.activateWindow(); // no window manager on a test display
        return QTest::qWaitForWindowActive(&window);
    }
    QByteArray file() const { return home.read(QStringLiteral("abook.txt")); }

    // Each row of the grid as call|note|via.
    QStringList rows() const {
        QStringList result;
        const QTableWidget &grid = *window.grid();
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    AddressBook book;
    Tosoitekirja window;
};

// Keys as the user types them, to whatever has the keyboard.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void type(const QString &text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}
// Replaces the text of the cell being edited.
void retype(const QString &text) {
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

bool editorHasKeyboard(const Fixture &f) {
    return qobject_cast<QLineEdit *>(QApplication::focusWidget()) &&
           f.window.grid()->isAncestorOf(QApplication::focusWidget());
}

} // namespace

class AddressBookWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheStationsInTheChosenLanguage_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QStringList>("texts"); // caption, headings, buttons, menu items
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<bool>("switched"); // built in the other language, then changed
        QTest::newRow("Finnish") << Language::Finnish
                                 << QStringList{"Osoitekirja", "Kutsu",    "Huomautus", "Via",
                                                "Poimi",       "Sulje",    "&Lisää",    "&Poista",
                                                "&Muuta",      "&Järjestä"}
                                 << "os_su" << false;
        QTest::newRow("English") << Language::English
                                 << QStringList{"Address book", "Callsign", "Notes", "Via",
                                                "Pick",         "Close",    "&Add",  "&Delete",
                                                "&Change",      "Sort"}
                                 << "os_en" << false;
        QTest::newRow("changed to English")
            << Language::English
            << QStringList{"Address book", "Callsign", "Notes",   "Via",     "Pick",
                           "Close",        "&Add",     "&Delete", "&Change", "Sort"}
            << "os_en" << true;
    }
    void showsTheStationsInTheChosenLanguage() {
        QFETCH(Language, language);
        QFETCH(QStringList, texts);
        QFETCH(QString, menuName);
        QFETCH(bool, switched);
        const Language other =
            language == Language::English ? Language::Finnish : Language::English;
        Fixture f(twoStations, switched ? other : language);
        if (switched)
            f.window.setLanguage(language);
        QVERIFY(f.open());
        const QTableWidget *grid = f.window.grid();
        QStringList shown{f.window.windowTitle()};
        for (int column = 0; column < 3; ++column)
            shown << grid->horizontalHeaderItem(column)->text();
        shown << f.window.findChild<QPushButton *>("Button1")->text()
              << f.window.findChild<QPushButton *>("Button2")->text();
        QMenu *menu = f.window.findChild<QMenu *>(menuName);
        QVERIFY(menu);
        for (const QAction *action : menu->actions())
            shown << action->text();
        QCOMPARE(shown, texts);
        QVERIFY(f.window.findChild<QPushButton *>("Button1")->isDefault());
        // One "@" before the via is dropped and the fields are trimmed.
        QCOMPARE(f.rows(), QStringList({"QQ2BBS|sysop|QQ3NOD", "QQ5XYZ|Pekka|QQ9BBS"}));
        // A keyboard user starts on the first row.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRow(), 0);
        QVERIFY(grid->selectionModel()->isRowSelected(0, {}));
    }

    void aMissingFileIsAnEmptyBook() {
        Fixture f(QByteArray{});
        QVERIFY(f.open());
        QCOMPARE(f.window.grid()->rowCount(), 0);
        f.window.hide();
        QVERIFY(!QFile::exists(f.book.path())); // nothing changed, nothing written
    }

    // Insert starts a new row at the end; Shift+Right/Left move between its cells, within
    // the three columns; Enter ends the editing with the cells trimmed.
    void insertAddsARowThatEnterTrims() {
        Fixture f;
        QVERIFY(f.open());
        press(Qt::Key_Insert, Qt::KeypadModifier); // Ins of the number pad
        QCOMPARE(f.window.editingRow(), std::optional(2));
        QVERIFY(editorHasKeyboard(f));
        type("  QQ6NEW  ");
        press(Qt::Key_Left, Qt::ShiftModifier); // already in the first column
        QCOMPARE(f.window.grid()->currentColumn(), 0);
        press(Qt::Key_Right, Qt::ShiftModifier);
        type(" a friend ");
        press(Qt::Key_Right, Qt::ShiftModifier);
        type("QQ2BBS ");
        press(Qt::Key_Right, Qt::ShiftModifier); // stays in the via column
        QCOMPARE(f.window.grid()->currentColumn(), 2);
        QCOMPARE(f.rows().last(), QString("  QQ6NEW  | a friend |QQ2BBS "));
        press(Qt::Key_Return);
        QVERIFY(!f.window.editingRow());
        QVERIFY(f.window.isVisible()); // Enter ended the editing, it did not pick
        QCOMPARE(f.rows().last(), QString("QQ6NEW|a friend|QQ2BBS"));
        QCOMPARE(QApplication::focusWidget(), f.window.grid());
        f.window.hide();
        QCOMPARE(f.file(), QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ5XYZ\tPekka\tQQ9BBS\r\n"
                                      "QQ6NEW\ta friend\tQQ2BBS\r\n"));
        QVERIFY(!f.window.isModified());
    }

    // Enter and moving up or down end the editing and trim; Esc ends it as typed and clears
    // the modified mark.
    void keysThatEndTheEditing_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("secondRow");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<bool>("modified");
        QTest::newRow("Enter") << Qt::Key_Return << "QQ8NEW|Pekka|QQ9BBS" << 1 << true;
        QTest::newRow("keypad Enter") << Qt::Key_Enter << "QQ8NEW|Pekka|QQ9BBS" << 1 << true;
        QTest::newRow("up") << Qt::Key_Up << "QQ8NEW|Pekka|QQ9BBS" << 0 << true;
        QTest::newRow("page up") << Qt::Key_PageUp << "QQ8NEW|Pekka|QQ9BBS" << 0 << true;
        QTest::newRow("Esc") << Qt::Key_Escape << " QQ8NEW |Pekka|QQ9BBS" << 1 << false;
    }
    void keysThatEndTheEditing() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, secondRow);
        QFETCH(int, currentRow);
        QFETCH(bool, modified);
        Fixture f;
        QVERIFY(f.open());
        press(Qt::Key_Down);
        press(Qt::Key_F2);
        QCOMPARE(f.window.editingRow(), std::optional(1));
        retype(" QQ8NEW ");
        press(key);
        QVERIFY(!f.window.editingRow());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.rows(), QStringList({"QQ2BBS|sysop|QQ3NOD", secondRow}));
        QCOMPARE(f.window.grid()->currentRow(), currentRow);
        QCOMPARE(f.window.isModified(), modified);
    }

    // While a row is edited only its cells take the keys: the commands are off.
    void commandsAreOffWhileEditing() {
        Fixture f("qq9z\t\t\r\nQQ1A\t\t\r\n");
        QVERIFY(f.open());
        press(Qt::Key_F2);
        const QList<QAction *> commands = f.window.popupMenu()->actions();
        QVERIFY(std::none_of(commands.begin(), commands.end(),
                             [](const QAction *action) { return action->isEnabled(); }));
        press(Qt::Key_F12);
        press(Qt::Key_Insert);
        QCOMPARE(f.rows(), QStringList({"qq9z||", "QQ1A||"}));
        QCOMPARE(f.window.editingRow(), std::optional(0));
        press(Qt::Key_Return);
        QVERIFY(std::all_of(commands.begin(), commands.end(),
                            [](const QAction *action) { return action->isEnabled(); }));
    }

    // A right press chooses the row under the pointer, so that the menu acts on it.
    void aRightPressChoosesTheRowForTheMenu() {
        Fixture f;
        QVERIFY(f.open());
        QTableWidget *grid = f.window.grid();
        const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
        // The window system follows a right press with a context menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &request);
        QVERIFY(f.window.popupMenu()->isVisible());
        QCOMPARE(grid->currentRow(), 1);
        f.window.popupMenu()->close();
        f.prompter.answerNext(MessageAnswer::Yes);
        press(Qt::Key_Delete);
        QCOMPARE(f.rows(), QStringList({"QQ2BBS|sysop|QQ3NOD"}));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("yes") << MessageAnswer::Yes << QStringList{"QQ5XYZ|Pekka|QQ9BBS"};
        QTest::newRow("no") << MessageAnswer::No
                            << QStringList{"QQ2BBS|sysop|QQ3NOD", "QQ5XYZ|Pekka|QQ9BBS"};
    }
    void deleteAsksFirst() {
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, rows);
        Fixture f;
        QVERIFY(f.open());
        f.prompter.answerNext(answer);
        press(Qt::Key_Delete);
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QCOMPARE(f.prompter.shown[0].caption, QString("Kysymys"));
        QCOMPARE(f.prompter.shown[0].text, QString("Haluatko varmasti poistaa tämän rivin ?"));
        QCOMPARE(f.prompter.shown[0].icon, MessageIcon::Question);
        QCOMPARE(f.prompter.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(f.rows(), rows);
        f.window.hide();
        QCOMPARE(f.file().split('\n').size() - 1, rows.size());
    }

    void deletingTheOnlyRowLeavesTheHeading() {
        Fixture f("QQ2BBS\tsysop\tQQ3NOD\r\n");
        QVERIFY(f.open());
        press(Qt::Key_Delete);
        QCOMPARE(f.window.grid()->rowCount(), 0);
        QVERIFY(f.window.grid()->horizontalHeader()->isVisible());
        QCOMPARE(f.window.grid()->horizontalHeaderItem(0)->text(), QString("Kutsu"));
        press(Qt::Key_Delete); // nothing left to delete: nothing asked
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        f.window.hide();
        QCOMPARE(f.file(), QByteArray());
    }

    void f12SortsByCallIgnoringCase() {
        Fixture f("qq9z\tlast\t\r\nQQ1A\tfirst\tQQ2BBS\r\nqq5b\tmiddle\t\r\n");
        QVERIFY(f.open());
        press(Qt::Key_F12);
        QCOMPARE(f.rows(), QStringList({"QQ1A|first|QQ2BBS", "qq5b|middle|", "qq9z|last|"}));
        f.window.hide();
        QCOMPARE(f.file(), QByteArray("QQ1A\tfirst\tQQ2BBS\r\nqq5b\tmiddle\t\r\nqq9z\tlast\t\r\n"));
    }

    // A row abandoned with Esc stays on screen but is saved only when a later change marks
    // the book modified before the window is hidden.
    void escWhileAddingKeepsTheRowUnsaved_data() {
        QTest::addColumn<bool>("sortAfterwards");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no other change") << false << QByteArray(twoStations);
        QTest::newRow("a sort afterwards")
            << true
            << QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ5XYZ\tPekka\tQQ9BBS\r\nQQ7NEW\t\t\r\n");
    }
    void escWhileAddingKeepsTheRowUnsaved() {
        QFETCH(bool, sortAfterwards);
        QFETCH(QByteArray, file);
        Fixture f;
        QVERIFY(f.open());
        press(Qt::Key_Insert);
        type("QQ7NEW");
        press(Qt::Key_Escape);
        QVERIFY(f.window.isVisible()); // Esc ended the editing, it did not close the window
        QCOMPARE(f.rows().last(), QString("QQ7NEW||"));
        QVERIFY(!f.window.isModified());
        if (sortAfterwards)
            press(Qt::Key_F12);
        f.window.hide();
        QCOMPARE(f.file(), file);
    }

    void aRowWithoutCallIsDroppedOnSave() {
        Fixture f;
        QVERIFY(f.open());
        press(Qt::Key_Insert);
        press(Qt::Key_Right, Qt::ShiftModifier);
        type("only a note");
        press(Qt::Key_Return);
        QCOMPARE(f.rows().size(), 3);
        f.window.hide();
        QCOMPARE(f.file(), QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ5XYZ\tPekka\tQQ9BBS\r\n"));
    }

    // The pick dialog: Enter, a double click or Pick takes the current row's call and via,
    // saving a changed book first; Close and Esc take nothing.
    void pickDialog_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sortFirst");
        QTest::addColumn<std::optional<QByteArray>>("call");
        QTest::addColumn<QByteArray>("via");
        QTest::addColumn<QByteArray>("file");
        const QByteArray unsorted("QQ5XYZ\tPekka\tQQ9BBS\r\nqq1a\t\t@QQ3NOD\r\n");
        const QByteArray sorted("qq1a\t\tQQ3NOD\r\nQQ5XYZ\tPekka\tQQ9BBS\r\n");
        using Call = std::optional<QByteArray>;
        QTest::newRow("Enter") << "enter" << false << Call("qq1a") << QByteArray("QQ3NOD")
                               << unsorted;
        QTest::newRow("Enter after a sort")
            << "enter" << true << Call("QQ5XYZ") << QByteArray("QQ9BBS") << sorted;
        QTest::newRow("double click")
            << "double click" << false << Call("QQ5XYZ") << QByteArray("QQ9BBS") << unsorted;
        QTest::newRow("Pick") << "pick" << true << Call("QQ5XYZ") << QByteArray("QQ9BBS") << sorted;
        QTest::newRow("Close") << "close" << true << Call() << QByteArray() << sorted;
        QTest::newRow("Esc") << "esc" << false << Call() << QByteArray() << unsorted;
    }
    void pickDialog() {
        QFETCH(QString, how);
        QFETCH(bool, sortFirst);
        QFETCH(std::optional<QByteArray>, call);
        QFETCH(QByteArray, via);
        QFETCH(QByteArray, file);
        Fixture f("QQ5XYZ\tPekka\tQQ9BBS\r\nqq1a\t\t@QQ3NOD\r\n");
        const AddressPicker picker = addressPickerOf(f.window);
        bool acted = false;
        QTimer::singleShot(0, &f.window, [&] {
            f.window.activateWindow();
            if (!QTest::qWaitForWindowActive(&f.window))
                return f.window.reject();
            acted = true;
            if (sortFirst)
                press(Qt::Key_F12);
            press(Qt::Key_Down);
            QTableWidget *grid = f.window.grid();
            if (how == "enter")
                press(Qt::Key_Return);
            else if (how == "double click") {
                // On the first row, away from the current one.
                const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            } else if (how == "pick")
                QTest::mouseClick(f.window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
            else if (how == "close")
                QTest::mouseClick(f.window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
            else
                press(Qt::Key_Escape);
        });
        // Bounds the modal loop should the keys not close it.
        QTimer::singleShot(20000, &f.window, &QDialog::reject);
        const std::optional<AddressPick> picked = picker(40, 60);
        QVERIFY(acted);
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.window.pos(), QPoint(40, 60));
        QCOMPARE(picked.has_value(), call.has_value());
        if (picked) {
            QCOMPARE(picked->call, *call);
            QCOMPARE(picked->via, via);
        }
        QCOMPARE(f.file(), file);
    }

    // Pick first ends the editing with the cells trimmed, and saves the new row.
    void pickEndsTheEditing() {
        Fixture f;
        QVERIFY(f.open());
        press(Qt::Key_Insert);
        type(" QQ4ABC ");
        press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Right, Qt::ShiftModifier);
        type(" QQ2BBS ");
        f.window.Button1Click();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.window.picked()->call, QByteArray("QQ4ABC"));
        QCOMPARE(f.window.picked()->via, QByteArray("QQ2BBS"));
        QVERIFY(f.file().endsWith("\r\nQQ4ABC\t\tQQ2BBS\r\n"));
    }

    // A pick needs a call: on an empty book Pick leaves the window open.
    void nothingToPickInAnEmptyBook() {
        Fixture f(QByteArray{});
        QVERIFY(f.open());
        press(Qt::Key_Return);
        QVERIFY(f.window.isVisible());
        QVERIFY(!f.window.picked());
    }

    // The composer adds lines while the window is hidden: the next showing reads them.
    void showingAgainReadsTheFile() {
        Fixture f;
        QVERIFY(f.open());
        f.window.hide();
        QVERIFY(f.book.addLine("QQ6NEW\tnote\tQQ2BBS").ok());
        QVERIFY(f.open());
        QCOMPARE(f.rows().last(), QString("QQ6NEW|note|QQ2BBS"));
    }

    // A book that cannot be written is reported and its rows stay on screen, still to save.
    void aFailedSaveLosesNothing() {
        Fixture f(QByteArray{});
        QVERIFY(QDir(f.home.path()).mkdir(QStringLiteral("abook.txt")));
        QVERIFY(f.open());
        press(Qt::Key_Insert);
        type("QQ6NEW");
        press(Qt::Key_Return);
        f.window.hide();
        QCOMPARE(f.prompter.shown.size(), size_t(1));
        QVERIFY(f.prompter.shown[0].text.contains(f.book.path()));
        QVERIFY(f.window.isModified());
        QVERIFY(f.open());
        QCOMPARE(f.rows(), QStringList({"QQ6NEW||"}));
    }

    // A window that goes while shown with changes saves them first.
    void changesAreSavedWhenTheWindowGoes() {
        Fixture f("qq9z\t\t\r\nQQ1A\t\t\r\n");
        auto *window = new Tosoitekirja(f.book, f.prompter, Language::Finnish);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->grid(), Qt::Key_F12);
        delete window;
        QCOMPARE(f.file(), QByteArray("QQ1A\t\t\r\nqq9z\t\t\r\n"));
    }

    // The grid fills the window above the buttons; note and via share what the call leaves.
    void resizingKeepsTheLayout() {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.window.width(), 5 * 80 + 8);
        f.window.resize(600, 400);
        QTRY_COMPARE(f.window.size(), QSize(600, 400));
        const QPushButton *pick = f.window.findChild<QPushButton *>("Button1");
        const QPushButton *close = f.window.findChild<QPushButton *>("Button2");
        QCOMPARE(pick->geometry().bottom() + 1, 400 - 30);
        QCOMPARE(close->geometry().top(), pick->geometry().top());
        QCOMPARE(f.window.grid()->height(), 400 - pick->height() - 60);
        QCOMPARE(f.window.grid()->columnWidth(0), 80);
        QCOMPARE(f.window.grid()->columnWidth(1), (600 - 80 - 8) / 2);
    }
};

QTEST_MAIN(AddressBookWindowTest)
#include "test_addressbookwindow.moc"
