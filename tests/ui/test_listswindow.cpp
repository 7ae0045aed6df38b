/*
 * Tests for the Tlista lists window, run against a temporary message store with three lists: OMAT,
 * ALL and DX. The ListsWindow helper writes list, number and message files, then builds the store
 * and the window on them. It loads the catalogue by delivering CM_LOAD_LISTS at once. It records
 * every reader or composer request rather than opening one. Most tests open a list and wait for
 * the grid, because a list is read asynchronously. They then act with keys, popup actions or
 * dialogs. They check the list file, the grid model, the catalogue counters against a full
 * recount, and the texts the prompter showed. SevenPlusListWindow adds a 7plus collection and a
 * recording shell for the decoded-files list.
 */
#include "../store/StoreFixture.h"
#include "foundation/DragFormats.h"
#include "foundation/WindowMessageEvent.h"
#include "sevenplus/SevenPlusCollection.h"
#include "store/ListFile.h"
#include "store/ListReader.h"
#include "store/NumberFile.h"
#include "store/ui/ColourLegend.h"
#include "store/ui/HeaderGrid.h"
#include "store/ui/HeaderTableModel.h"
#include "store/ui/ListOfListsView.h"
#include "store/ui/NewMessageNotice.h"
#include "store/ui/SevenPlusFilesList.h"
#include "store/ui/StatusMarkDelegate.h"
#include "store/ui/TetsiDlg.h"
#include "store/ui/Tlista.h"
#include "store/ui/Tominaisuus.h"
#include "store/ui/Tstatus_vaihto.h"

#include <QCheckBox>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace krx;
using krx::test::header;

namespace {

// Positions of the three lists in the catalogue, in the order OMAT, ALL, DX. Tests pass these to
// openList, counters and lineShown, and the list of lists is expected to hold exactly these three
// rows.
constexpr int personal = 0;
constexpr int all = 1;
constexpr int dx = 2;

// A message store on OMAT, ALL and DX, and the lists window showing it.
class ListsWindow {
public:
    // The language must be set on the fixture's settings before start(), because start() copies it
    // into Tlista::Setup. A change made afterwards does not reach the window.
    explicit ListsWindow(Language language = Language::Finnish) { f.settings.language = language; }

    // Builds the store and the window on the files as they are now and loads the lists.
    Tlista &start() {
        // The store reads the files as they are at this moment. Tests therefore write every list,
        // number and ini file before calling start(), and use store calls for later changes.
        f.makeStore();
        // The toggles are passed by address, so the window reads this member. Tests set its flags
        // before start, and the search and properties windows consult them when they open.
        lists = std::make_unique<Tlista>(
            *f.store, f.prompter,
            Tlista::Setup{f.settings.language, HeaderGridLayout::load(*f.mainSettings), &toggles});
        // The reader opener only records each request. Tests count them and check messagePath or
        // searchText, and no reader window is ever opened.
        lists->setReaderOpener(
            [this](const ReaderRequest &request) { readers.push_back(request); });
        // Without a composer opener, keys that would open a composer have nothing to call.
        // replyWithoutAComposerMarksNothing clears withComposer to check that R then leaves the
        // status and the cursor alone.
        if (withComposer)
            lists->setComposerOpener(
                [this](const ComposerRequest &request) { composers.push_back(request); });
        lists->show();
        // Posting and then flushing posted events delivers the load before start() returns.
        // Catalogue lines, counters and any start-up notice (such as the torn-list one) exist as
        // soon as a test holds the window.
        WindowMessageEvent::post(lists.get(), CM_LOAD_LISTS);
        QCoreApplication::sendPostedEvents();
        return *lists;
    }

    // Opens a list and waits until the grid shows it.
    bool open(int listIndex) {
        // openList only starts a read. qWaitFor runs the event loop for up to 5000 ms until the
        // grid is shown, and returns false on timeout, which is why callers wrap open in QVERIFY.
        lists->openList(listIndex);
        return QTest::qWaitFor([this] { return lists->showsGrid(); }, 5000);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the grid widget itself, so it is the grid's own key handling that is tested,
        // not shortcuts of the window.
        QTest::keyClick(lists->grid(), key, modifiers);
    }

    bool withComposer = true;
    WindowToggles toggles;

    // These accessors reach the live grid and model, so they are valid only after start() and, for
    // a list's rows, after open().
    HeaderGrid *grid() const { return lists->grid(); }
    HeaderTableModel *model() const { return lists->headers(); }
    int currentRow() const { return grid()->currentRow(); }
    QString cell(int row, int column) const {
        return model()->index(row, column).data().toString();
    }
    // The counters are returned by reference into the store's catalogue, so reading them after an
    // action shows the store's updated values.
    const ListCounters &counters(int listIndex) const {
        return f.store->catalog().list(listIndex).counters;
    }
    // The counters a count of the list file gives.
    ListCounters recount(const QString &name, int listIndex) const {
        ListCounters counters;
        for (const HeaderRecord &record : f.readList(name))
            counters.count(record, f.store->catalog().list(listIndex).seenMark);
        return counters;
    }
    // The text of the list's row in the list-of-lists widget. Tests compare it with catalog().line
    // to check that the view was refreshed after a change.
    QString lineShown(int listIndex) const {
        return lists->listOfLists()->lists()->item(listIndex)->text();
    }
    // Message files lie under mail/<list>/<number>.txt. Whether one exists decides what Enter, K,
    // R and the status window may do with a header, so tests write one only where a case needs it.
    void writeMessage(const char *list, qint32 number, const QByteArray &text = "Text") {
        f.home.write(QStringLiteral("mail/%1/%2.txt").arg(list).arg(number), text);
    }
    // The number file data/<list>.num holds the pair first and seenMark. For example,
    // writeNumbers("ALL", 0, 20) sets the ALL list's seen mark to 20.
    void writeNumbers(const char *list, qint32 first, qint32 seenMark) {
        f.home.write(QStringLiteral("data/%1.num").arg(list),
                     NumberFile::format({first, seenMark}));
    }

    // The fixture owns the home folder, store, prompter and settings. lists is declared last, so
    // it is destroyed first, while the store it refers to still exists.
    test::StoreFixture f;
    std::vector<ReaderRequest> readers;
    std::vector<ComposerRequest> composers;
    std::unique_ptr<Tlista> lists;
};

// Headers numbered 1 to count, all with one status and kind 'B', addressed to ALL from QQ3ABC,
// with titles "Title 1", "Title 2" and so on.
std::vector<HeaderRecord> numbered(int count, char status = status::fresh) {
    std::vector<HeaderRecord> records;
    for (int number = 1; number <= count; ++number)
        records.push_back(
            header(number, status, 'B', "ALL", "QQ3ABC", "Title " + QByteArray::number(number)));
    return records;
}

// Finds a menu action by object name, or returns null when none matches. Object names stay the
// same in both languages, unlike texts.
QAction *actionNamed(QMenu *menu, const QString &name) {
    for (QAction *action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Matches the whole visible text, mnemonic ampersand and letter case included. "Vaihda &font" and
// "Vaihda &Font" are therefore different actions to this lookup.
QAction *actionTexted(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The lists window with its 7plus list on a decoded folder holding the given files.
class SevenPlusListWindow : public ListsWindow {
public:
    explicit SevenPlusListWindow(Language language = Language::Finnish) : ListsWindow(language) {}

    // The decoded folder is created before the collection is built on it. The window is started
    // and shown the collection, and only then does each file arrive, as the collection reports
    // decodes during a session.
    SevenPlusFilesList &start(const QStringList &files) {
        const QString decoded = f.home.filePath("7plus_in");
        QDir().mkpath(decoded);
        collection = std::make_unique<SevenPlusCollection>(f.home.filePath("decode"), decoded);
        Tlista &window = ListsWindow::start();
        window.showSevenPlusFiles(*collection, shell);
        for (const QString &name : files) {
            // The file is written before fileDecoded is emitted, so it exists on disk when the
            // list hears of it. Some tests later overwrite the "contents" text with their own
            // bytes.
            f.home.write("7plus_in/" + name, "contents");
            emit collection->fileDecoded(name);
        }
        return *window.sevenPlusFiles();
    }
    // The QListWidget that shows the decoded 7plus files inside the list-of-lists view.
    QListWidget *list() const { return lists->listOfLists()->sevenPlusFiles(); }
    QString path(const QString &name) const { return f.home.filePath("7plus_in/" + name); }
    void select(int row) { list()->setCurrentRow(row); }

    // Records the paths the window asks to open or explore. Setting its fails flag makes opening
    // fail, for the error-text tests.
    test::RecordingShell shell;
    std::unique_ptr<SevenPlusCollection> collection;
};

} // namespace

class ListsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // One row per language. Each row holds the texts the window is expected to use for its title,
    // column header, totals line, popup name, move hint, new-message hint and 7plus caption.
    void listOfListsInBothLanguages_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("headerStart");
        QTest::addColumn<QString>("totalsStart");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("moveHint");
        QTest::addColumn<QString>("newHint");
        QTest::addColumn<QString>("sevenPlus");
        QTest::newRow("Finnish") << false << "Listojen lista" << QString::fromUtf8("RYHMÄ")
                                 << "KAIKKIAAN"
                                 << "PopupMenu2"
                                 << "Listaan DX"
                                 << "Uusi viesti"
                                 << "Uudet vastaanotetut 7plus-tiedostot";
        QTest::newRow("English") << true << "List of lists"
                                 << "GROUP      MSG"
                                 << "TOTAL"
                                 << "PopupMenu4"
                                 << "To list DX"
                                 << "New message"
                                 << "7+ files decoded during this session";
    }
    void listOfListsInBothLanguages() {
        QFETCH(bool, english);
        QFETCH(QString, caption);
        QFETCH(QString, headerStart);
        QFETCH(QString, totalsStart);
        QFETCH(QString, popup);
        QFETCH(QString, moveHint);
        QFETCH(QString, newHint);
        QFETCH(QString, sevenPlus);
        // The English flag chooses the language before start, since the window takes it only at
        // construction.
        ListsWindow w(english ? Language::English : Language::Finnish);
        w.f.writeList("ALL", numbered(12));
        Tlista &lists = w.start();
        ListOfListsView *view = lists.listOfLists();
        QCOMPARE(lists.windowTitle(), caption);
        QCOMPARE(view->lists()->count(), 3);
        QCOMPARE(w.lineShown(all), w.f.store->catalog().line(all));
        // With 12 fresh headers in ALL, the row begins with the name padded to 11 characters and
        // two count columns that both show 12.
        QVERIFY(w.lineShown(all).startsWith("ALL        12     12"));
        QVERIFY(view->columnHeader()->text().startsWith(headerStart));
        QVERIFY(view->totals()->text().startsWith(totalsStart));
        // Right after loading, the first list (OMAT) is the selected one.
        QCOMPARE(view->selectedList(), 0);
        QCOMPARE(lists.menus()->listPopup()->objectName(), popup);
        // The move popup names its actions "n_" plus a list index, so "n_2" moves a header to DX.
        // Its text is the list name and its status tip the language's hint.
        QAction *toDx = actionNamed(lists.menus()->movePopup(), "n_2");
        QVERIFY(toDx);
        QCOMPARE(toDx->text(), QString("DX"));
        QCOMPARE(toDx->statusTip(), moveHint);
        QCOMPARE(lists.findChild<QWidget *>("Shape1")->toolTip(), newHint);
        // The window must have no child named Shape6, while Shape1 carries the new-message hint.
        QVERIFY(!lists.findChild<QWidget *>("Shape6"));
        QCOMPARE(lists.findChild<QLabel *>("Label1")->text(), sevenPlus);
        QVERIFY(lists.findChild<QListWidget *>("p7_lista"));
    }

    void summaryCarriesTheTotals() {
        ListsWindow w;
        // Statuses fresh, r, R and R give the summary "U:4 R:2 r:1". All four headers count under
        // U, the two R headers under R and the single r under r.
        w.f.writeList("ALL", {header(1), header(2, 'r'), header(3, 'R'), header(4, 'R')});
        Tlista &lists = w.start();
        // The spy is attached after start, and the summary comes later, so the test waits for an
        // emission and checks the last one.
        QSignalSpy summaries(&lists, &Tlista::statusSummaryChanged);
        QVERIFY(summaries.wait(5000));
        QCOMPARE(summaries.last().at(0).toString(), QString("U:4 R:2 r:1"));
    }

    // Ctrl+Shift+F12 in the 7plus list, and only there, asks the mailbox for earlier headers.
    void earlierHeadersKeyIsTheSevenPlusLists() {
        ListsWindow w;
        Tlista &lists = w.start();
        int asked = 0;
        lists.setEarlierHeadersRequester([&asked] { ++asked; });
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        // Ctrl+Shift+F12 in the list of lists and plain Ctrl+F12 in the 7plus list must both leave
        // the requester uncalled. Only the full combination in the 7plus list calls it.
        QTest::keyClick(lists.listOfLists()->lists(), Qt::Key_F12, both);
        QTest::keyClick(lists.listOfLists()->sevenPlusFiles(), Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(asked, 0);
        QTest::keyClick(lists.listOfLists()->sevenPlusFiles(), Qt::Key_F12, both);
        QCOMPARE(asked, 1);
    }

    void openingAListShowsItsHeaders() {
        ListsWindow w;
        w.f.writeList("ALL", numbered(30));
        // Thirty fresh headers with the seen mark at 20: headers 1 to 20 count as seen and 21 to
        // 30 as new.
        w.writeNumbers("ALL", 0, 20);
        Tlista &lists = w.start();
        // openList returns at once with a read under way. The reading label is up until the grid
        // replaces it.
        lists.openList(all);
        QVERIFY(lists.isReading());
        QCOMPARE(lists.readingLabel()->text(), QString("Hetki.. Luetaan listaa"));
        QVERIFY(QTest::qWaitFor([&] { return lists.showsGrid(); }, 5000));
        QCOMPARE(lists.windowTitle(), QString::fromUtf8("Listan ALL.lst sisältö"));
        QCOMPARE(w.model()->rowCount(), 30);
        QCOMPARE(w.model()->columnCount(), 8);
        // Row 19 holds header 20, the one at the seen mark.
        QCOMPARE(w.currentRow(), 19); // the last header not above the seen mark
        QVERIFY(w.grid()->hasFocus());
        const QStringList titles{
            "  Numero", "T", "S", "Koko", "Kenelle", "Kautta", QString::fromUtf8("Keneltä"),
            "Otsikko"};
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(w.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     titles[column]);
        // Row 20 is header 21. These expected values give its size as 1021 and the via field as
        // WW.
        const QStringList row{"21", "B", " ", "1021", "ALL", "WW", "QQ3ABC", "Title 21"};
        for (int column = 0; column < row.size(); ++column)
            QCOMPARE(w.cell(20, column), row[column]);
        // newRole is false for header 20, at the seen mark, and true for header 21, the first past
        // it.
        QVERIFY(!w.model()->index(19, 0).data(HeaderTableModel::newRole).toBool());
        QVERIFY(w.model()->index(20, 0).data(HeaderTableModel::newRole).toBool());
    }

    void timeColumnFollowsTheSettings_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("time");
        // Both rows add a time column to the default eight, which makes nine. The second row also
        // sets a picture for the time and asks for English.
        QTest::newRow("default picture")
            << QByteArray("otsake_time=8\r\n") << false << 9 << "B-Aika"
            << "24.12.23 08:05:09";
        QTest::newRow("own picture in English")
            << QByteArray(
                   "otsake_time=0\r\notsake_numero=8\r\najan esitys muoto=dd/mm\" \"hh:nn\r\n")
            << true << 9 << "B-time"
            << "24/12 08:05";
    }
    void timeColumnFollowsTheSettings() {
        QFETCH(QByteArray, section);
        QFETCH(bool, english);
        QFETCH(int, columns);
        QFETCH(QString, title);
        QFETCH(QString, time);
        ListsWindow w(english ? Language::English : Language::Finnish);
        // The ini section is written before start, so the header grid layout loaded from the
        // settings sees it. Lines end in CR LF.
        w.f.home.write("KRX.INI", "[otsakelista]\r\n" + section);
        HeaderRecord record = header(5);
        record.bbs_time = 45284.33690972222; // 24.12.2023 08:05:09
        w.f.writeList("ALL", {record});
        w.start();
        QVERIFY(w.open(all));
        QCOMPARE(w.model()->columnCount(), columns);
        const HeaderGridLayout layout = w.model()->layout();
        // The time column's position is taken from the layout, since the settings decide where it
        // goes.
        const int column = layout.position(HeaderField::Time);
        QCOMPARE(w.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), title);
        QCOMPARE(w.cell(0, column), time);
    }

    void emptyListOpensWithOneEmptyRow() {
        ListsWindow w;
        Tlista &lists = w.start();
        // An empty list still opens, but shows one row that holds no record.
        QVERIFY(w.open(personal));
        QCOMPARE(w.model()->rowCount(), 1);
        QVERIFY(!w.model()->hasRecord(0));
        QCOMPARE(w.cell(0, 0), QString());
        // Return and K on the empty row act silently. H instead reports that an empty list cannot
        // be searched, and opens no search window.
        w.press(Qt::Key_Return);
        w.press(Qt::Key_K);
        QVERIFY(w.f.prompter.shown.empty());
        w.press(Qt::Key_H);
        QCOMPARE(w.f.takeShown(),
                 QStringList{QString::fromUtf8("Ei voi hakea tyhjästä listasta.")});
        QVERIFY(!lists.searchWindow());
    }

    // Each row gives the first header's status before and after one key. It also says whether a
    // message file exists, whether the cursor moves down, and how many reader and composer
    // requests are expected.
    void keysOfTheGrid_data() {
        QTest::addColumn<char>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<char>("after");
        QTest::addColumn<bool>("movesDown");
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("composers");
        QTest::newRow("Enter marks a new header")
            << ' ' << int(Qt::Key_Return) << false << 'r' << true << 0 << 0;
        QTest::newRow("Right arrow marks too")
            << ' ' << int(Qt::Key_Right) << false << 'r' << true << 0 << 0;
        QTest::newRow("Enter unmarks")
            << 'r' << int(Qt::Key_Return) << false << ' ' << true << 0 << 0;
        QTest::newRow("Enter reads a fetched message")
            << 'R' << int(Qt::Key_Return) << true << 'R' << false << 1 << 0;
        QTest::newRow("Enter reads a 7plus message")
            << '+' << int(Qt::Key_Enter) << true << '+' << false << 1 << 0;
        QTest::newRow("Enter continues an unfinished one")
            << 'H' << int(Qt::Key_Return) << true << 'H' << false << 0 << 1;
        QTest::newRow("Enter on a failed fetch does nothing")
            << '-' << int(Qt::Key_Return) << false << '-' << false << 0 << 0;
        QTest::newRow("K kills a read header")
            << 'Y' << int(Qt::Key_K) << true << 'K' << true << 0 << 0;
        QTest::newRow("K kills a header to fetch")
            << 'r' << int(Qt::Key_K) << false << 'K' << true << 0 << 0;
        QTest::newRow("K revives with its message as read")
            << 'K' << int(Qt::Key_K) << true << 'Y' << true << 0 << 0;
        QTest::newRow("K revives without message as new")
            << 'K' << int(Qt::Key_K) << false << ' ' << true << 0 << 0;
        QTest::newRow("R answers a fetched message")
            << 'R' << int(Qt::Key_R) << true << 'Y' << false << 0 << 1;
        QTest::newRow("other letters do nothing")
            << ' ' << int(Qt::Key_X) << false << ' ' << false << 0 << 0;
    }
    void keysOfTheGrid() {
        QFETCH(char, before);
        QFETCH(int, key);
        QFETCH(bool, withMessage);
        QFETCH(char, after);
        QFETCH(bool, movesDown);
        QFETCH(int, readers);
        QFETCH(int, composers);
        ListsWindow w;
        // Only the first header takes the row's status and message file. Headers 2 and 3 stay
        // plain, so the cursor has a row to move to.
        w.f.writeList("ALL", {header(1, before), header(2), header(3)});
        if (withMessage)
            w.writeMessage("ALL", 1);
        w.start();
        QVERIFY(w.open(all));
        QCOMPARE(w.currentRow(), 0);
        w.press(Qt::Key(key));
        // The key's effect is in the list file as soon as keyClick returns, with no wait.
        QCOMPARE(w.f.readList("ALL")[0].status, after);
        QCOMPARE(w.cell(0, 2), QString(QChar::fromLatin1(after)));
        QCOMPARE(w.currentRow(), movesDown ? 1 : 0);
        // After every key the catalogue counters must equal a full recount of the file, and the
        // list-of-lists row must match the catalogue line.
        QVERIFY(w.counters(all) == w.recount("ALL", all));
        QCOMPARE(w.lineShown(all), w.f.store->catalog().line(all));
        QCOMPARE(int(w.readers.size()), readers);
        QCOMPARE(int(w.composers.size()), composers);
        if (readers)
            QVERIFY(w.readers[0].messagePath.endsWith("1.txt"));
        if (composers)
            QCOMPARE(w.composers[0].mode, key == Qt::Key_R ? ComposerRequest::Mode::Reply
                                                           : ComposerRequest::Mode::Continue);
        QVERIFY(w.f.prompter.shown.empty());
    }

    void replyWithoutAComposerMarksNothing() {
        ListsWindow w;
        w.withComposer = false;
        w.f.writeList("ALL", {header(1, 'R'), header(2)});
        w.start();
        QVERIFY(w.open(all));
        w.press(Qt::Key_R);
        QCOMPARE(w.f.readList("ALL")[0].status, 'R');
        QCOMPARE(w.currentRow(), 0);
    }

    void gridPopupActsAsTheKeys() {
        ListsWindow w;
        w.f.writeList("ALL", {header(1), header(2)});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        QMenu *popup = lists.menus()->gridPopup();
        // The grid popup is found by its object name, and its actions are found by their Finnish
        // texts.
        QCOMPARE(popup->objectName(), QString("PopupMenu1"));
        // The first trigger marks header 1 'r' and moves the cursor down. That is why the delete
        // then reaches header 2.
        actionTexted(popup, "&Merkitse")->trigger();
        QCOMPARE(w.f.readList("ALL")[0].status, 'r');
        actionTexted(popup, "&Poista")->trigger();
        QCOMPARE(w.f.readList("ALL")[1].status, 'K');
        // Switching the font from the grid popup also checks the same item in the list popup,
        // whose text differs only in letter case.
        actionTexted(popup, "Vaihda &font")->trigger();
        QVERIFY(lists.isToggled());
        QVERIFY(actionTexted(lists.menus()->listPopup(), "Vaihda &Font")->isChecked());
        // Going back closes the grid and puts the list-of-lists title back.
        actionTexted(popup, "&Takaisin")->trigger();
        QVERIFY(!lists.showsGrid());
        QCOMPARE(lists.windowTitle(), QString("Listojen lista"));
    }

    void leavingTheListMarksTheHeadersPassedAsSeen_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        // The first value is written into the number file and must survive the seen-mark update
        // unchanged.
        QTest::addColumn<qint32>("first"); // A of the number file, kept
        QTest::newRow("default list") << all << "ALL" << 0;
        QTest::newRow("rule-chosen list") << dx << "DX" << 55;
    }
    void leavingTheListMarksTheHeadersPassedAsSeen() {
        QFETCH(int, list);
        QFETCH(QString, name);
        QFETCH(qint32, first);
        ListsWindow w;
        w.f.writeList(name, numbered(10));
        // Ten fresh headers with the seen mark at 3: headers 4 to 10 are new, 7 in all.
        w.writeNumbers(qPrintable(name), first, 3);
        Tlista &lists = w.start();
        QCOMPARE(w.counters(list)[CounterColumn::New], 7);
        QVERIFY(w.open(list));
        // The cursor opens on row 2, header 3, the last one at the seen mark.
        QCOMPARE(w.currentRow(), 2);
        for (int down = 0; down < 4; ++down)
            w.press(Qt::Key_Down);
        QCOMPARE(w.currentRow(), 6);
        // Four Down presses reach row 6, header 7. Escape then raises the seen mark to 7, which
        // leaves headers 8 to 10, 3 in all, new.
        w.press(Qt::Key_Escape);
        QVERIFY(!lists.showsGrid());
        const NumberFile numbers(w.f.home.filePath("data/" + name + ".num"));
        QCOMPARE(numbers.read()->seenMark, 7);
        QCOMPARE(numbers.read()->first, first);
        QCOMPARE(w.counters(list)[CounterColumn::New], 3);
        QCOMPARE(w.lineShown(list), w.f.store->catalog().line(list));

        // Back in: the cursor is at the first header not older than the mark, without a read.
        lists.openList(list);
        // The list is still loaded, so reopening shows the grid at once without starting another
        // read.
        QVERIFY(!lists.isReading());
        QVERIFY(lists.showsGrid());
        QCOMPARE(w.currentRow(), 6);
        // Up moves to row 5, header 6, below the mark of 7, so Left there may not lower the mark
        // or raise the new count.
        w.press(Qt::Key_Up);
        w.press(Qt::Key_Left); // above the last seen row: nothing changes
        QCOMPARE(numbers.read()->seenMark, 7);
        QCOMPARE(w.counters(list)[CounterColumn::New], 3);
    }

    void headersStoredWhileReadingAreShownOnce() {
        ListsWindow w;
        // Two thousand headers make the read long enough that the store writes below happen while
        // it is under way.
        w.f.writeList("ALL", numbered(2000));
        Tlista &lists = w.start();
        lists.openList(all);
        QVERIFY(lists.isReading());
        // A captured header 2001 is appended and header index 0 is marked to fetch during the
        // read. Both must appear in the grid exactly once, so the model ends equal to the file.
        QVERIFY(w.f.store->StoreCapturedHeader(header(2001), "ALL.lst"));
        QVERIFY(w.f.store->MarkToFetch(all, 0));
        QVERIFY(QTest::qWaitFor([&] { return lists.showsGrid(); }, 5000));
        QCOMPARE(w.model()->rowCount(), 2001);
        QCOMPARE(w.model()->record(2000).number, 2001);
        QCOMPARE(w.model()->record(0).status, 'r');
        QVERIFY(w.model()->records() == w.f.readList("ALL"));
    }

    // The file holds a fixed content while it is read, so either order of read and write is
    // certain: a header written meanwhile is added when the read missed it, and not twice when
    // the read has it already.
    void readerAppliesHeadersWrittenMeanwhileOnce_data() {
        QTest::addColumn<int>("inFile");
        QTest::newRow("read before the write") << 3;
        QTest::newRow("read after the write") << 4;
    }
    void readerAppliesHeadersWrittenMeanwhileOnce() {
        QFETCH(int, inFile);
        test::StoreFixture f;
        // The file holds 3 or 4 headers. With 4, the read already has header 4, and written(3, …)
        // replaces it rather than adding a fifth.
        std::vector<HeaderRecord> records = numbered(inFile);
        f.writeList("ALL", records);
        ListReader reader;
        QSignalSpy read(&reader, &ListReader::listRead);
        // The read runs in the background, and listRead is emitted when it has finished.
        reader.read(f.home.filePath("data/ALL.lst"), 2);
        QVERIFY(reader.isReading());
        // written(index, header) reports store writes made during the read. Index 3 is past the
        // end of a 3-header file, so it is appended. Index 0 turns header 1 into a kill.
        reader.written(3, header(4, status::toFetch));
        reader.written(0, header(1, status::toKill));
        QVERIFY(read.wait(5000));
        QVERIFY(!reader.isReading());
        const ListContents contents = reader.takeContents();
        QVERIFY(!contents.error);
        QCOMPARE(int(contents.records.size()), 4);
        // Either way four records come out: the fourth with status 'r', the first with status 'K'.
        QCOMPARE(contents.records[3].status, 'r');
        QCOMPARE(contents.records[0].status, 'K');
    }

    void readerForgetsAnEarlierRead() {
        test::StoreFixture f;
        f.writeList("ALL", numbered(5));
        f.writeList("DX", numbered(2));
        ListReader reader;
        QSignalSpy read(&reader, &ListReader::listRead);
        reader.read(f.home.filePath("data/ALL.lst"), 500);
        reader.written(5, header(6)); // belongs to the read that is given up
        // Starting a read of DX abandons the ALL read, together with the write reported against
        // it.
        reader.read(f.home.filePath("data/DX.lst"), 500);
        QVERIFY(read.wait(5000));
        // Only DX's 2 headers come out, and the abandoned read emits no listRead of its own.
        QCOMPARE(int(reader.takeContents().records.size()), 2);
        QCOMPARE(read.count(), 1); // the first read's message came before and was dropped
    }

    void storeWritesFollowInTheGrid() {
        ListsWindow w;
        w.f.writeList("ALL", numbered(3));
        w.start();
        QVERIFY(w.open(all));
        // With the grid open, store writes reach the model directly. A captured header adds a row,
        // a status change updates the S column, and a header stored in another list leaves the
        // rows alone.
        QVERIFY(w.f.store->StoreCapturedHeader(header(4), "ALL.lst"));
        QCOMPARE(w.model()->rowCount(), 4);
        QCOMPARE(w.cell(3, 0), QString("4"));
        QVERIFY(w.f.store->ChangeStatus(all, 1, 'Y'));
        QCOMPARE(w.cell(1, 2), QString("Y"));
        QVERIFY(w.f.store->StoreCapturedHeader(header(9), "DX.lst")); // another list
        QCOMPARE(w.model()->rowCount(), 4);
    }

    void firstHeaderOfAnEmptyListTakesTheEmptyRow() {
        ListsWindow w;
        w.start();
        QVERIFY(w.open(dx));
        // The empty list's placeholder row is taken over by the first header rather than kept
        // beside it, so the count stays at 1.
        QVERIFY(w.f.store->StoreCapturedHeader(header(1), "DX.lst"));
        QCOMPARE(w.model()->rowCount(), 1);
        QCOMPARE(w.cell(0, 0), QString("1"));
    }

    void repairedListIsReadAgain() {
        ListsWindow w;
        // Header 2 appears twice. The repair drops the duplicate, and the window rereads the list
        // to show 3 rows.
        w.f.writeList("ALL", {header(1), header(2), header(2), header(3)});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        QCOMPARE(w.model()->rowCount(), 4);
        w.f.store->RepairList(all);
        QVERIFY(
            QTest::qWaitFor([&] { return lists.showsGrid() && w.model()->rowCount() == 3; }, 5000));
    }

    void corruptListIsReportedAndNotShown() {
        ListsWindow w;
        Tlista &lists = w.start();
        // A file with the list mark followed by 100 bytes of 'x' is damaged. The read reports it
        // once through the prompter, and no list is left loaded, so loadedList is -1.
        w.f.home.write("data/ALL.lst", ListFile::mark + QByteArray(100, 'x'));
        lists.openList(all);
        QVERIFY(QTest::qWaitFor([&] { return !lists.isReading(); }, 5000));
        QVERIFY(!lists.showsGrid());
        QCOMPARE(lists.loadedList(), -1);
        const QStringList shown = w.f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains("on vahingoittunut"));
    }

    // The start-up names the command that mends a torn list, and that command is there.
    void tornListIsMendedFromTheListMenu_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("command");
        QTest::newRow("Finnish") << Language::Finnish << "Korjaa lista";
        QTest::newRow("English") << Language::English << "Repair list";
    }
    void tornListIsMendedFromTheListMenu() {
        QFETCH(Language, language);
        QFETCH(QString, command);
        ListsWindow w(language);
        // The list mark, one whole header 1, and the first 90 bytes of header 2: the file ends
        // partway through a record.
        const QByteArray torn = ListFile::mark + header(1).encode() + header(2).encode().left(90);
        w.f.home.write("data/DX.lst", torn);
        Tlista &lists = w.start();
        const QStringList shown = w.f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QLatin1Char('"') + command + QLatin1Char('"')),
                 qPrintable(shown[0]));
        QCOMPARE(w.f.home.read("data/DX.lst"), torn); // the start-up cuts nothing

        // The list popup acts on the selected list, so DX is selected first.
        lists.listOfLists()->selectList(dx);
        QAction *repair = actionTexted(lists.menus()->listPopup(), command);
        QVERIFY(repair);
        repair->trigger();
        // The repair keeps only the whole header 1 and saves the torn file as DX.bak. Counters and
        // the shown line are updated with no further notice.
        QCOMPARE(w.f.readList("DX"), std::vector<HeaderRecord>{header(1)});
        QCOMPARE(w.f.home.read("data/DX.bak"), torn);
        QCOMPARE(w.counters(dx), w.recount("DX", dx));
        QCOMPARE(w.lineShown(dx), w.f.store->catalog().line(dx));
        QVERIFY(w.lineShown(dx).startsWith(QStringLiteral("DX         1")));
        QVERIFY(w.f.takeShown().isEmpty());
    }

    void statusWindowChangesTheStatus_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<char>("before");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<char>("after");
        QTest::addColumn<QStringList>("disabled");
        // Each row names the radio button to choose and the status it writes. It also lists the
        // buttons that must be disabled for the header's status, its message file and its list.
        QTest::newRow("R to Y") << all << 'R' << true << "luettu" << 'Y'
                                << QStringList{"lahettamaton", "kesken"};
        QTest::newRow("R to 7plus")
            << all << 'R' << true << "plus_7" << '+' << QStringList{"lahettamaton", "kesken"};
        // Without a message file, the buttons for statuses that need a fetched message are
        // disabled, leaving "luettava" to mark the header 'r'.
        QTest::newRow("no message: fetched letters off")
            << all << ' ' << false << "luettava" << 'r'
            << QStringList{"lukematon", "luettu", "lahettamaton", "kesken"};
        // In the personal list with a message file, every button is enabled, and "lahettamaton"
        // gives 'N'.
        QTest::newRow("personal list with message")
            << personal << 'Y' << true << "lahettamaton" << 'N' << QStringList{};
    }
    void statusWindowChangesTheStatus() {
        QFETCH(int, list);
        QFETCH(char, before);
        QFETCH(bool, withMessage);
        QFETCH(QString, choice);
        QFETCH(char, after);
        QFETCH(QStringList, disabled);
        ListsWindow w;
        // Only OMAT and ALL are used. The personal index maps to OMAT and the other to ALL.
        const char *name = list == personal ? "OMAT" : "ALL";
        w.f.writeList(name, {header(101, before), header(102)});
        if (withMessage)
            w.writeMessage(name, 101);
        Tlista &lists = w.start();
        QVERIFY(w.open(list));
        // E opens the status window on the header under the cursor.
        w.press(Qt::Key_E);
        auto *dialog = lists.findChild<Tstatus_vaihto *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Statuksen vaihto"));
        // Every radio button is enabled unless the row lists its object name.
        for (QRadioButton *button : dialog->findChildren<QRadioButton *>())
            QCOMPARE(button->isEnabled(), !disabled.contains(button->objectName()));
        // The window opens with the header's present status chosen.
        QCOMPARE(dialog->chosenStatus(), std::optional<char>(before));
        dialog->findChild<QRadioButton *>(choice)->setChecked(true);
        dialog->findChild<QPushButton *>("OK")->click();
        QCOMPARE(w.f.readList(name)[0].status, after);
        QCOMPARE(w.cell(0, 2), QString(QChar::fromLatin1(after)));
        QCOMPARE(w.currentRow(), 0); // the status window does not move the cursor
        // The counters stay equal to a full recount after the change.
        QVERIFY(w.counters(list) == w.recount(name, list));
    }

    // A message written here is never offered for fetching: the fetch would replace its file.
    void statusWindowOffersNoFetchOfAnOwnMessage_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<bool>("fetchOffered");
        // Only in the personal list, and only when the header comes from QQ1ZZZ, is the fetch
        // button disabled. The same sender in ALL, or another sender in OMAT, may be fetched.
        QTest::newRow("own message") << personal << QByteArray("QQ1ZZZ") << false;
        QTest::newRow("received personal message") << personal << QByteArray("QQ3ABC") << true;
        QTest::newRow("own call in a bulletin list") << all << QByteArray("QQ1ZZZ") << true;
    }
    void statusWindowOffersNoFetchOfAnOwnMessage() {
        QFETCH(int, list);
        QFETCH(QByteArray, from);
        QFETCH(bool, fetchOffered);
        ListsWindow w;
        const char *name = list == personal ? "OMAT" : "ALL";
        w.f.writeList(name, {header(101, 'N', 'P', "QQ5XYZ", from)});
        w.writeMessage(name, 101);
        Tlista &lists = w.start();
        QVERIFY(w.open(list));
        w.press(Qt::Key_E);
        auto *dialog = lists.findChild<Tstatus_vaihto *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QRadioButton *>("luettava")->isEnabled(), fetchOffered);
        // Marking the header for deletion stays possible in every case.
        QVERIFY(dialog->findChild<QRadioButton *>("poistettava")->isEnabled());
    }

    // "Repair list" while a header window is open moves the header it shows: the window
    // writes that header where it is now, never the one that took its place, and writes
    // nothing (after a notice) when the list no longer holds it.
    void headerWindowsWriteTheHeaderTheyOpened_data() {
        QTest::addColumn<bool>("properties");
        // Every header is 'R' with a message file, and the window is opened on header 8.
        QTest::addColumn<QList<qint32>>("numbers"); // the list before the repair
        QTest::addColumn<QList<qint32>>("repaired");
        QTest::addColumn<bool>("written");
        const QList<qint32> moves{5, 3, 8, 9}; // the repair drops 3: 8 moves up
        const QList<qint32> drops{5, 3, 9, 8}; // the repair drops 3 and 8
        QTest::newRow("status, moved") << false << moves << QList<qint32>{5, 8, 9} << true;
        QTest::newRow("properties, moved") << true << moves << QList<qint32>{5, 8, 9} << true;
        QTest::newRow("status, gone") << false << drops << QList<qint32>{5, 9} << false;
        QTest::newRow("properties, gone") << true << drops << QList<qint32>{5, 9} << false;
    }
    void headerWindowsWriteTheHeaderTheyOpened() {
        QFETCH(bool, properties);
        QFETCH(QList<qint32>, numbers);
        QFETCH(QList<qint32>, repaired);
        QFETCH(bool, written);
        ListsWindow w(Language::English);
        std::vector<HeaderRecord> records;
        for (const qint32 number : numbers)
            records.push_back(header(number, 'R'));
        w.f.writeList("ALL", records);
        for (const qint32 number : numbers)
            w.writeMessage("ALL", number);
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        // Header 8 sits at index 2 in the moved case and at index 3 in the gone case.
        const int opened = int(numbers.indexOf(8));
        w.grid()->centreOn(opened);
        QCOMPARE(w.currentRow(), opened);
        QWidget *dialog = nullptr;
        if (properties) {
            // Alt+Return opens the properties window, and E the status window, both on the cursor
            // row.
            w.press(Qt::Key_Return, Qt::AltModifier);
            dialog = lists.findChild<Tominaisuus *>();
        } else {
            w.press(Qt::Key_E);
            dialog = lists.findChild<Tstatus_vaihto *>();
        }
        QVERIFY(dialog);
        // The repair runs while the window is open, so the row the window was opened on no longer
        // holds header 8.
        w.f.store->RepairList(all);
        QCoreApplication::processEvents(); // the repair's own notice
        // The repair's notice is taken off the prompter so that only the window's own notice is
        // counted after the save.
        w.f.takeShown();
        std::vector<HeaderRecord> before = w.f.readList("ALL");
        QCOMPARE(int(before.size()), int(repaired.size()));
        if (properties) {
            auto *window = static_cast<Tominaisuus *>(dialog);
            // The properties window sets the status by editing its Status cell to "K". The status
            // window chooses "poistettava". Both write 'K'.
            window->fields()->item(Tominaisuus::Status, 1)->setText("K");
            window->findChild<QPushButton *>("Talleta")->click();
        } else {
            dialog->findChild<QRadioButton *>("poistettava")->setChecked(true);
            dialog->findChild<QPushButton *>("OK")->click();
        }
        const std::vector<HeaderRecord> after = w.f.readList("ALL");
        // After the save, only header 8 may be 'K', and every other header keeps 'R'. When 8 was
        // dropped, no header is 'K' at all.
        for (std::size_t i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].number, repaired[qsizetype(i)]);
            QCOMPARE(after[i].status, after[i].number == 8 ? 'K' : 'R');
        }
        QCoreApplication::processEvents(); // a notice of the wire path's kind comes after
        const QStringList shown = w.f.takeShown();
        QCOMPARE(shown.size(), written ? 0 : 1); // the header is gone: said, nothing written
        if (!written)
            QVERIFY2(shown.constFirst().contains(QLatin1Char('8')), qPrintable(shown.constFirst()));
        QVERIFY(w.counters(all) == w.recount("ALL", all));
    }

    void statusWindowCancelChangesNothing() {
        ListsWindow w;
        w.f.writeList("ALL", {header(1, 'R')});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        w.press(Qt::Key_E);
        auto *dialog = lists.findChild<Tstatus_vaihto *>();
        // Choosing a status and then Cancel leaves the file unchanged.
        dialog->findChild<QRadioButton *>("poistettava")->setChecked(true);
        dialog->findChild<QPushButton *>("Peruuta")->click();
        QCOMPARE(w.f.readList("ALL")[0].status, 'R');
    }

    void propertiesWindowSavesTheEditableFields() {
        ListsWindow w(Language::English);
        HeaderRecord record = header(7, 'R', 'P', "QQ1ZZZ");
        w.f.writeList("ALL", {record});
        w.writeMessage("ALL", 7);
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        w.press(Qt::Key_Return, Qt::AltModifier);
        auto *dialog = lists.findChild<Tominaisuus *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Properties"));
        QTableWidget *fields = dialog->fields();
        // Thirteen rows of label and value. The labels column is never editable, and only value
        // rows 0, 1, 3, 5, 6, 10 and 12 are.
        QCOMPARE(fields->rowCount(), 13);
        QCOMPARE(fields->item(12, 0)->text(), QString("Bulletin ID   (BID)"));
        QCOMPARE(fields->item(Tominaisuus::Number, 1)->text(), QString("7"));
        QCOMPARE(fields->item(Tominaisuus::Size, 1)->text(), QString("1007"));
        // These expected texts show the record's size as 1007 and its time in the English date
        // picture.
        QCOMPARE(fields->item(Tominaisuus::BbsTime, 1)->text(), QString("09/12/2025 12:00:00"));
        for (int row = 0; row < Tominaisuus::RowCount; ++row) {
            const bool editable = QList<int>{0, 1, 3, 5, 6, 10, 12}.contains(row);
            QCOMPARE(bool(fields->item(row, 1)->flags() & Qt::ItemIsEditable), editable);
            QVERIFY(!(fields->item(row, 0)->flags() & Qt::ItemIsEditable));
        }

        // A size that is not a number is refused with a message. The window stays open and the
        // file keeps the original record.
        fields->item(Tominaisuus::Size, 1)->setText("big");
        dialog->findChild<QPushButton *>("Talleta")->click();
        QCOMPARE(w.f.takeShown(), QStringList{"Size of message must be number"});
        QVERIFY(dialog->isVisible());
        QVERIFY(w.f.readList("ALL")[0] == record);

        fields->item(Tominaisuus::Size, 1)->setText("4242");
        fields->item(Tominaisuus::Status, 1)->setText("Y");
        // Values longer than their fields are cut on saving: "QQ9ABCDEF" is stored as "QQ9ABC",
        // and a BID of 30 characters keeps 19.
        fields->item(Tominaisuus::To, 1)->setText("QQ9ABCDEF");
        fields->item(Tominaisuus::Kind, 1)->setText("");
        fields->item(Tominaisuus::Bid, 1)->setText(QString(30, 'B'));
        // Return inside the fields table saves, just as the Talleta button does.
        QTest::keyClick(fields, Qt::Key_Return); // Enter in the grid saves
        const HeaderRecord saved = w.f.readList("ALL")[0];
        QCOMPARE(saved.size, 4242);
        QCOMPARE(saved.status, 'Y');
        QCOMPARE(saved.to.text(), QByteArray("QQ9ABC"));
        QCOMPARE(saved.kind, 'P'); // an emptied type keeps the type
        QCOMPARE(saved.bid.text(), QByteArray(19, 'B'));
        QCOMPARE(w.cell(0, 3), QString("4242"));
        // The status change from 'R' to 'Y' moves one header from Unread to Read in the counters.
        QCOMPARE(w.counters(all)[CounterColumn::Unread], 0);
        QCOMPARE(w.counters(all)[CounterColumn::Read], 1);
        QVERIFY(w.f.prompter.shown.empty());
        // The window goes away after a good save. The test waits for it, since it need not vanish
        // at once.
        QVERIFY(QTest::qWaitFor([&] { return !lists.findChild<Tominaisuus *>(); }, 5000));
    }

    void propertiesSaveKeepsAChangeMadeWhileTheWindowWasOpen() {
        ListsWindow w(Language::English);
        w.f.writeList("ALL", {header(7, 'R', 'P', "QQ1ZZZ")});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        w.press(Qt::Key_Return, Qt::AltModifier);
        auto *dialog = lists.findChild<Tominaisuus *>();
        QVERIFY(dialog);
        HeaderRecord meanwhile = w.f.readList("ALL")[0]; // a fetch ends while the window is open
        meanwhile.status = 'Y';
        meanwhile.size = 555;
        // The store rewrites header index 0 with status 'Y' and size 555 while the window shows
        // the old values.
        QVERIFY(w.f.store->WriteHeader(all, meanwhile, 0));

        // Only the Via field is edited, so the save must keep the store's newer status and size
        // along with the rest.
        dialog->fields()->item(Tominaisuus::Via, 1)->setText("QQ5BBS");
        dialog->findChild<QPushButton *>("Talleta")->click();
        const HeaderRecord saved = w.f.readList("ALL")[0];
        QCOMPARE(saved.via.text(), QByteArray("QQ5BBS"));
        QCOMPARE(saved.status, 'Y');
        QCOMPARE(saved.size, 555);
        QCOMPARE(saved.to.text(), meanwhile.to.text());
    }

    // "toggle on haku" and "toggle on omi": the search and properties windows open in the
    // toggle font, else in the lists window's font.
    void dialogsTakeTheToggleFontWhenFlagged_data() {
        QTest::addColumn<bool>("properties");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("search") << false << false;
        QTest::newRow("search, toggle on haku") << false << true;
        QTest::newRow("properties") << true << false;
        QTest::newRow("properties, toggle on omi") << true << true;
    }
    void dialogsTakeTheToggleFontWhenFlagged() {
        QFETCH(bool, properties);
        QFETCH(bool, flagged);
        ListsWindow w;
        (properties ? w.toggles.properties : w.toggles.search) = flagged;
        w.f.writeList("ALL", {header(1, 'R')});
        Tlista &lists = w.start();
        QFont toggleFont(QStringLiteral("Serif"));
        toggleFont.setPointSize(23);
        // A font unlike the window's own, so the comparison shows which of the two fonts the
        // dialog took.
        lists.setToggleFont(toggleFont, Qt::darkBlue);
        QVERIFY(w.open(all));
        // The properties window opens with Alt+Return and the search window with H.
        w.press(properties ? Qt::Key_Return : Qt::Key_H,
                properties ? Qt::AltModifier : Qt::NoModifier);
        QDialog *dialog = properties ? static_cast<QDialog *>(lists.findChild<Tominaisuus *>())
                                     : lists.searchWindow();
        QVERIFY(dialog);
        QCOMPARE(dialog->font(), flagged ? toggleFont : lists.font());
    }

    void searchFindsAndMarks() {
        ListsWindow w;
        // Headers 2 and 3 both have "kokous" in their titles, in different letter case. Headers 1
        // and 3 both come from QQ3ABC.
        w.f.writeList("ALL", {header(1, ' ', 'B', "ALL", "QQ3ABC", "Kevät"),
                              header(2, ' ', 'B', "ALL", "QQ4XYZ", "Syksyn kokous"),
                              header(3, ' ', 'B', "DX", "QQ3ABC", "Talven KOKOUS")});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        w.press(Qt::Key_H);
        TetsiDlg *dialog = lists.searchWindow();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Etsitään viestiä"));

        // With every field empty, the search stops with a message.
        dialog->findChild<QPushButton *>("OKBtn")->click();
        QCOMPARE(w.f.takeShown(),
                 QStringList{QString::fromUtf8(
                     "Kaikki kentät eivät voi olla tyhjiä.\rEi ole mitää etsittävää.")});

        // A case-insensitive title search for "kokous" from row 0 finds row 1 first. With
        // "merkkaa" checked, the found header is marked 'r'.
        dialog->findChild<QLineEdit *>("otsikko")->setText("kokous");
        dialog->findChild<QCheckBox *>("merkkaa")->setChecked(true);
        dialog->findChild<QPushButton *>("OKBtn")->click();
        QCOMPARE(w.currentRow(), 1);
        QCOMPARE(w.f.readList("ALL")[1].status, 'r'); // marked, and the cursor stays
        w.press(Qt::Key_H);                           // again with the same texts
        QCOMPARE(w.currentRow(), 2);
        // After row 2 nothing else matches. The message is shown and the cursor stays on row 2.
        w.press(Qt::Key_H);
        QCOMPARE(w.currentRow(), 2);
        QCOMPARE(w.f.takeShown(), QStringList{QString::fromUtf8(
                                      "Tästä listasta ei löytynyt\rhakuehdot täyttävää viestiä.")});

        dialog->findChild<QRadioButton *>("taakse")->setChecked(true);
        dialog->findChild<QLineEdit *>("otsikko")->setText("kevät");
        // Even with "taakse" checked, this message searches forward. From row 2 it cannot reach
        // "Kevät" on row 0, so nothing is found.
        WindowMessageEvent::post(dialog, CM_SEARCH_FORWARD); // forward whatever the direction
        QCoreApplication::sendPostedEvents(dialog);
        QCOMPARE(w.f.takeShown(), QStringList{QString::fromUtf8(
                                      "Tästä listasta ei löytynyt\rhakuehdot täyttävää viestiä.")});
        QCOMPARE(w.currentRow(), 2);

        dialog->findChild<QLineEdit *>("otsikko")->clear();
        dialog->findChild<QLineEdit *>("kenelt")->setText("qq3");
        // With "taakse" still checked, the search for sender "qq3" goes backward from row 2. It
        // passes over row 2 itself and row 1 (QQ4XYZ) and stops on row 0.
        dialog->findChild<QPushButton *>("OKBtn")->click();
        QCOMPARE(w.currentRow(), 0);

        // While searching, K does not move the cursor; after closing it does again.
        w.press(Qt::Key_K);
        QCOMPARE(w.currentRow(), 0);
        dialog->close();
        QVERIFY(QTest::qWaitFor([&] { return !lists.searchWindow(); }, 5000));
        w.press(Qt::Key_K);
        QCOMPARE(w.currentRow(), 1);

        // A new search window starts with the texts kept from the last search.
        w.press(Qt::Key_H);
        QCOMPARE(lists.searchWindow()->findChild<QLineEdit *>("kenelt")->text(), QString("qq3"));
        QVERIFY(lists.searchWindow()->findChild<QRadioButton *>("taakse")->isChecked());
    }

    void searchByContentOpensTheReader() {
        ListsWindow w;
        // Header 3's message holds "antenna" in lower case, header 1's message does not, and
        // header 2 has no message file.
        w.f.writeList("ALL", {header(1, 'Y'), header(2, ' '), header(3, 'R')});
        w.writeMessage("ALL", 1, "nothing here");
        w.writeMessage("ALL", 3, "the antenna is up");
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        // A search for message text upper-cased as "ANTENNA" lands on row 2. It opens a reader
        // there with the search text, so the reader can show the match.
        lists.SearchHeaders({{}, {}, {}, "ANTENNA", 1, false});
        QCOMPARE(w.currentRow(), 2);
        QCOMPARE(int(w.readers.size()), 1);
        QCOMPARE(w.readers[0].searchText, QByteArray("ANTENNA"));
    }

    void moveToAnotherList() {
        ListsWindow w;
        w.f.writeList("ALL", {header(1, 'R'), header(2)});
        w.writeMessage("ALL", 1);
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        QCOMPARE(lists.menus()->movePopup()->objectName(), QString("nappikayttis"));
        // The move marks the original 'K', appends a copy with status 'R' to DX, and copies the
        // message file to mail/DX.
        actionNamed(lists.menus()->movePopup(), "n_2")->trigger();
        QCOMPARE(w.f.readList("ALL")[0].status, 'K');
        QCOMPARE(w.f.readList("DX").size(), std::size_t(1));
        QCOMPARE(w.f.readList("DX")[0].status, 'R');
        QVERIFY(QFile::exists(w.f.home.filePath("mail/DX/1.txt")));
        QCOMPARE(w.cell(0, 2), QString("K"));
        QCOMPARE(w.lineShown(dx), w.f.store->catalog().line(dx));
    }

    // Brought up by its command, the window takes keys in the list of lists, and Tab goes on
    // to the 7plus list.
    void keyboardReachesBothListsOfTheWindow() {
        QMdiArea area;
        // A second subwindow exists, so the lists window has to be brought to the front before it
        // takes keys.
        area.addSubWindow(new QLineEdit);
        ListsWindow w;
        Tlista &lists = w.start();
        lists.addTo(&area);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        // Minimized first, then brought to the front, the window must give focus to the list of
        // lists.
        lists.showMinimizedInArea();
        lists.bringToFront();
        QCOMPARE(QApplication::focusWidget(), lists.listOfLists()->lists());
        // Tab is sent to the area's window, so focus moves between the two lists as it would for a
        // user.
        QTest::keyClick(area.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), lists.listOfLists()->sevenPlusFiles());
    }

    void listOfListsKeys() {
        ListsWindow w;
        w.f.writeList("ALL", numbered(2));
        Tlista &lists = w.start();
        QListWidget *view = lists.listOfLists()->lists();
        view->setCurrentRow(all);
        // Right in the list of lists opens the current list. Left in the grid goes back to the
        // list of lists, and Escape there minimizes the window.
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(QTest::qWaitFor([&] { return lists.showsGrid(); }, 5000));
        QCOMPARE(lists.loadedList(), all);
        w.press(Qt::Key_Left);
        QVERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(lists.isMinimized());
    }

    void newMessageNoticeFollowsThePersonalList() {
        ListsWindow w(Language::English);
        w.f.writeList("OMAT", {header(101)});
        Tlista &lists = w.start();
        NewMessageNotice *notice = lists.newMessageNotice();
        // The notice stays hidden at start, though OMAT already has a new header. It shows only
        // when a header arrives later, with the tooltip giving the new count of 2.
        QVERIFY(!notice->isShown()); // not at start, though the list has a new header
        QVERIFY(w.f.store->StoreCapturedHeader(header(102), "OMAT.lst"));
        QVERIFY(notice->isShown());
        QCOMPARE(notice->toolTip(), QString("New messages count 2"));
        QVERIFY(w.open(personal));
        // Passing one header and leaving the list raises the seen mark and hides the notice.
        w.press(Qt::Key_Down);
        w.press(Qt::Key_Escape);
        QVERIFY(!notice->isShown());
        QVERIFY(w.f.prompter.shown.empty()); // no notification area here, and no error
    }

    void noticeTextInFinnish() {
        NewMessageNotice notice(Language::Finnish);
        // A count of 0 hides the notice.
        notice.showCount(3);
        QCOMPARE(notice.toolTip(), QString::fromUtf8("Uusia viestejä 3 kpl."));
        notice.showCount(0);
        QVERIFY(!notice.isShown());
    }

    void statusMarkColours_data() {
        QTest::addColumn<char>("status");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QColor>("color");
        // A default palette, whose Base colour is expected for a blank header that has already
        // been seen.
        const QPalette palette;
        QTest::newRow("7plus") << '+' << false << QColor(0x808080);
        QTest::newRow("failed") << '-' << false << QColor(Qt::red);
        QTest::newRow("not sent") << 'N' << false << QColor(Qt::red);
        QTest::newRow("unfinished") << 'H' << false << QColor(Qt::magenta);
        QTest::newRow("to kill") << 'K' << false << QColor(0x80, 0, 0);
        QTest::newRow("unread") << 'R' << false << QColor(Qt::blue);
        QTest::newRow("read") << 'Y' << false << QColor(Qt::cyan);
        // Only 'r' and blank depend on whether the header is new. A new blank is yellow, and a
        // seen one takes the palette's Base colour.
        QTest::newRow("to fetch") << 'r' << true << QColor(Qt::green);
        QTest::newRow("new") << ' ' << true << QColor(Qt::yellow);
        QTest::newRow("seen") << ' ' << false << palette.color(QPalette::Base);
    }
    void statusMarkColours() {
        QFETCH(char, status);
        QFETCH(bool, isNew);
        QFETCH(QColor, color);
        QCOMPARE(statusMarkColor(status, isNew, QPalette()), color);
    }

    void endOfRunPurgesAndKeepsTheWindowState() {
        ListsWindow w;
        // The purge settings list OMAT, ALL and DX, each line ending in CR LF. Only the ALL line
        // carries more than the name.
        w.f.home.write("epurt.ini", "OMAT\r\nALL" + QByteArray(40, ' ') + "30\r\nDX\r\n");
        HeaderRecord old = header(1);
        // The older header's stored_time is 45 less than the default. PurgeLists removes it and
        // leaves header 2.
        old.stored_time -= 45;
        w.f.writeList("ALL", {old, header(2)});
        Tlista &lists = w.start();
        QVERIFY(w.open(all));
        lists.showMinimized();
        // The purge view restores the minimized window while the purge runs. Ending it minimizes
        // the window again, closes the grid and leaves no override cursor.
        lists.showDuringPurge();
        QVERIFY(!lists.isMinimized());
        lists.store().PurgeLists();
        lists.endPurgeView();
        QCOMPARE(w.f.readList("ALL").size(), std::size_t(1));
        QVERIFY(lists.isMinimized());
        QVERIFY(!lists.showsGrid());
        QVERIFY(!QGuiApplication::overrideCursor());
        // The loaded list was dropped by the purge, so opening it starts a new read, and the grid
        // shows the 1 remaining header.
        lists.openList(all); // read again after the purge
        QVERIFY(QTest::qWaitFor([&] { return lists.showsGrid(); }, 5000));
        QCOMPARE(w.model()->rowCount(), 1);
    }

    void sevenPlusListShowsDecodedFilesAndItsPopup_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("popup");
        QTest::newRow("Finnish") << false << QStringList{"&Näytä", "&Poista", "Näytä hakemisto"};
        QTest::newRow("English") << true << QStringList{"&Show", "&Delete", "Show &7p Subdir"};
    }
    void sevenPlusListShowsDecodedFilesAndItsPopup() {
        QFETCH(bool, english);
        QFETCH(QStringList, popup);
        SevenPlusListWindow w(english ? Language::English : Language::Finnish);
        // Files are listed in the order they were decoded, and the popup's three texts follow the
        // language.
        SevenPlusFilesList &files = w.start({"one.bin", "two.err"});
        QCOMPARE(w.list()->count(), 2);
        QCOMPARE(w.list()->item(1)->text(), QString("two.err"));
        QStringList texts;
        for (const QAction *action : files.popup()->actions())
            texts << action->text();
        QCOMPARE(texts, popup);
    }

    // Enter opens the file; programs and scripts only after a Yes.
    void sevenPlusEnterOpensAndAsksForPrograms_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        // Each row gives a file name and content, whether to set the owner's execute bit, the
        // answer to the question, and whether the question and the open are expected.
        QTest::newRow("plain file")
            << "pic.jpg" << QByteArray("jpeg") << false << false << false << true;
        QTest::newRow("exe, no") << "prog.EXE" << QByteArray("MZ") << false << false << true
                                 << false;
        QTest::newRow("bat, yes") << "run.bat" << QByteArray("echo") << false << true << true
                                  << true;
        QTest::newRow("com, no") << "x.com" << QByteArray("x") << false << false << true << false;
        QTest::newRow("executable bit")
            << "tool" << QByteArray("ELF") << true << false << true << false;
        QTest::newRow("script") << "setup.txt" << QByteArray("#!/bin/sh\n") << false << false
                                << true << false;
        // Whatever the desktop (or Wine) would run, not show.
        for (const char *name : {"app.desktop", "tool.JAR", "saver.scr", "old.pif", "setup.msi",
                                 "x.vbs", "x.js", "x.wsf", "x.hta", "link.lnk", "panel.cpl"})
            QTest::newRow(name) << name << QByteArray("x") << false << false << true << false;
        // A .txt file is opened without a question. setup.txt above is asked about only because
        // its content starts with "#!".
        QTest::newRow("a text file")
            << "notes.txt" << QByteArray("x") << false << false << false << true;
    }
    void sevenPlusEnterOpensAndAsksForPrograms() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        SevenPlusListWindow w;
        w.start({name});
        // The content is written after start so each row sets its own bytes. The execute bit, when
        // set, comes after the write.
        w.f.home.write("7plus_in/" + name, content);
        if (executable)
            QFile::setPermissions(w.path(name),
                                  QFile::permissions(w.path(name)) | QFileDevice::ExeOwner);
        // The prompter's next question gets this answer. When no question is asked, the answer is
        // never used.
        w.f.prompter.answerNext(yes ? MessageAnswer::Yes : MessageAnswer::No);
        w.select(0);
        QTest::keyClick(w.list(), Qt::Key_Return);
        const QStringList shown = w.f.takeShown();
        // A question is asked only for a program or script, and the file is opened only when no
        // question comes or the answer is Yes.
        QCOMPARE(shown,
                 asked ? QStringList{"Haluatko ajaa tämän ohjelmatiedoston ??"} : QStringList{});
        QCOMPARE(w.shell.opened, opened ? QStringList{w.path(name)} : QStringList{});
    }

    // A file that cannot be opened says why on Enter and double click, not from the popup.
    void sevenPlusOpenFailureTexts_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing, Finnish") << false << true << "Annettua tiedostoa ei löytynyt.";
        QTest::newRow("missing, English") << true << true << "The specified file was not found.";
        QTest::newRow("shell fails, Finnish")
            << false << false << "Jokin virhe tiedoston avauksessa.";
        QTest::newRow("shell fails, English") << true << false << "Error opening file.";
    }
    void sevenPlusOpenFailureTexts() {
        QFETCH(bool, english);
        QFETCH(bool, removed);
        QFETCH(QString, text);
        SevenPlusListWindow w(english ? Language::English : Language::Finnish);
        SevenPlusFilesList &files = w.start({"gone.bin"});
        // A removed file gives the not-found text. A file that exists but that the failing shell
        // cannot open gives the open-error text.
        if (removed)
            QVERIFY(QFile::remove(w.path("gone.bin")));
        w.shell.fails = true;
        w.select(0);
        QTest::keyClick(w.list(), Qt::Key_Enter);
        QCOMPARE(w.f.takeShown(), QStringList{text});
        // The popup's first action opens the same file, but shows no text even though the open
        // fails.
        files.popup()->actions().at(0)->trigger();
        QCOMPARE(w.f.takeShown(), QStringList{});
    }

    void sevenPlusDeleteAsksFirst_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        // The question names the file and follows the language. Only Yes removes the file and its
        // row, and the other file is left alone.
        QTest::newRow("Finnish, no")
            << false << false << "Haluatko poistaa tämän two.bin tiedoston ??";
        QTest::newRow("Finnish, yes")
            << false << true << "Haluatko poistaa tämän two.bin tiedoston ??";
        QTest::newRow("English, yes") << true << true << "Do you want to delete file two.bin";
    }
    void sevenPlusDeleteAsksFirst() {
        QFETCH(bool, english);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        SevenPlusListWindow w(english ? Language::English : Language::Finnish);
        w.start({"one.bin", "two.bin"});
        w.f.prompter.answerNext(yes ? MessageAnswer::Yes : MessageAnswer::No);
        w.select(1);
        QTest::keyClick(w.list(), Qt::Key_Delete);
        QCOMPARE(w.f.takeShown(), QStringList{question});
        QCOMPARE(QFile::exists(w.path("two.bin")), !yes);
        QCOMPARE(w.list()->count(), yes ? 1 : 2);
        QVERIFY(QFile::exists(w.path("one.bin")));
    }

    // A press on an error report drags it only once the mouse has moved the platform's drag
    // distance: a click selects, a double click opens.
    void sevenPlusMouseOnAnErrorReport() {
        SevenPlusListWindow w;
        w.start({"one.bin", "two.err"});
        QWidget *viewport = w.list()->viewport();
        const QPoint first = w.list()->visualItemRect(w.list()->item(0)).center();
        const QPoint second = w.list()->visualItemRect(w.list()->item(1)).center();
        // Counts the QDrag objects that are children of the list, which is how the test sees that
        // a drag has started.
        const auto drags = [&w] { return w.list()->findChildren<QDrag *>().size(); };
        // With the report selected, a click on the other file selects that file.
        w.select(1);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
        QCOMPARE(w.list()->currentRow(), 0);
        QCOMPARE(drags(), 0);
        // A double click on the report opens it.
        w.select(1);
        // A click and then a double click on the report opens it through the shell without
        // starting a drag.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
        QCOMPARE(w.shell.opened, QStringList{w.path("two.err")});
        QCOMPARE(drags(), 0);
        // Moving less than the drag distance starts nothing; moving further drags the report.
        const int distance = QApplication::startDragDistance();
        QTest::mousePress(viewport, Qt::LeftButton, {}, second);
        // One pixel short of the platform's drag distance starts nothing, and one pixel past it
        // starts exactly one drag. The report stays the current row after release.
        QTest::mouseMove(viewport, second + QPoint(distance - 1, 0));
        QCOMPARE(drags(), 0);
        QTest::mouseMove(viewport, second + QPoint(distance + 1, 0));
        QCOMPARE(drags(), 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, second + QPoint(distance + 1, 0));
        QCOMPARE(w.list()->currentRow(), 1);
        // Another file is not dragged.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(drags(), 0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, first);
        // Moving the plain .bin file past the drag distance still starts no drag.
        QTest::mouseMove(viewport, first + QPoint(0, distance + 1));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, first + QPoint(0, distance + 1));
        QCOMPARE(drags(), 0);
    }

    void sevenPlusFolderAndMouse() {
        SevenPlusListWindow w;
        SevenPlusFilesList &files = w.start({"one.bin", "two.err"});
        // The popup's third action asks the shell to explore the decoded folder.
        files.popup()->actions().at(2)->trigger();
        QCOMPARE(w.shell.explored, QStringList{w.f.home.filePath("7plus_in")});
        // The right button selects the item under the mouse.
        w.select(0);
        const QRect second = w.list()->visualItemRect(w.list()->item(1));
        // A right click moves the current row to the item under the mouse before any popup.
        QTest::mouseClick(w.list()->viewport(), Qt::RightButton, {}, second.center());
        QCOMPARE(w.list()->currentRow(), 1);
        // Only an error report is dragged, as its name.
        const std::unique_ptr<QMimeData> dragged(files.dragData());
        QVERIFY(dragged);
        QCOMPARE(dragged->data(QLatin1String(sevenPlusNameFormat)), QByteArray("two.err"));
        w.select(0);
        QVERIFY(!std::unique_ptr<QMimeData>(files.dragData()));
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(ListsWindowTest)
#include "test_listswindow.moc"
