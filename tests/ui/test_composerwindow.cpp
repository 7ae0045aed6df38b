/*
 * Drives the composer window (Tlahetys) through simulated keys, clicks, clipboard pastes and menu
 * actions, then checks what it saved in the personal list "OMAT" and its text files. Composer
 * builds a StoreFixture, an address book and the composer context, and each test calls open() once
 * before using the window. Answers for the fixture's prompter are queued before the action that
 * asks, and the test reads the boxes shown afterwards. After a window closes, isGone() delivers
 * deferred deletes so the QPointer can show whether the window was destroyed.
 */
#include "../store/StoreFixture.h"
#include "foundation/DragFormats.h"
#include "foundation/WindowMessageEvent.h"
#include "messages/AddressBook.h"
#include "messages/ui/ComposerMenus.h"
#include "messages/ui/ComposerTextEdit.h"
#include "messages/ui/Tlahetys.h"
#include "store/ui/HeaderTableModel.h"
#include "store/ui/Tlista.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace krx;
using krx::test::header;

namespace {

// The tests expect every newly composed message file to end with this block: CRLF, 49 spaces, the
// marker, then two CRLFs. Messages reloaded with LoadMessage are expected to be saved without it.
const QByteArray closingBlock = "\r\n" + QByteArray(49, ' ') + "KRX 2.08\r\n\r\n";

// A started store, an address book and a composer on them, in English.
class Composer {
public:
    // The language must be set in the fixture settings before started(), because the tests expect
    // the store and window to use it from the start.
    explicit Composer(Language language = Language::English)
        : book(f.home.filePath(QStringLiteral("abook.txt"))), language(language) {
        f.settings.language = language;
        f.started();
    }

    Tlahetys &open() {
        // The context carries the store, the address book, the address picker, the prompter, the
        // clock, the program directory, the language, the own call "QQ1ZZZ" and the home BBS
        // "QQ2BBS". The tests later see that call in bids such as "QQ1ZZZ130" and that BBS in the
        // via field. The final 7 is what typedMessageIsSaved expects back as the argument of
        // closed.
        window = new Tlahetys(ComposerContext{*f.store, book,
                                              [this](int x, int y) {
                                                  // Records the point the picker was asked to open at,
                                                  // so addressPickFillsToAndVia can check that the
                                                  // call really happened. It returns whatever pick
                                                  // holds at that moment; an empty optional means no
                                                  // pick.
                                                  pickedAt = QPoint(x, y);
                                                  return pick;
                                              },
                                              f.prompter, f.clock, directory, language, "QQ1ZZZ",
                                              "QQ2BBS", false},
                              7);
        // A fresh spy for each open(), so closed->count() only counts closings of the current
        // window.
        closed = std::make_unique<QSignalSpy>(window.data(), &Tlahetys::closed);
        window->resize(700, 500);
        window->show();
        window->activateWindow();
        // Focus checks and key clicks need an active window, so a timeout only warns here and the
        // assertions that follow catch the failure.
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the composer did not become active");
        return *window;
    }

    void type(QWidget *field, const QString &text) { QTest::keyClicks(field, text); }
    void press(QWidget *field, Qt::Key key) { QTest::keyClick(field, key); }

    // Lets a closed window go.
    bool isGone() {
        // A window that closes itself is expected to be deleted with deleteLater. Delivering
        // DeferredDelete events here destroys it, and the QPointer then turns null. A window that
        // is only hidden stays non-null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    // Reads the personal list's header records back from disk, so checks see what was really
    // written rather than what the window holds.
    std::vector<HeaderRecord> personalList() const { return f.readList(QStringLiteral("OMAT")); }
    // The file name is the message number, for example 101 gives mail/OMAT/101.txt.
    QByteArray savedFile(qint32 number) const {
        return f.home.read(QStringLiteral("mail/OMAT/%1.txt").arg(number));
    }
    QColor colourAt(int position) const {
        // QTextCursor::charFormat gives the format of the character just before the cursor.
        // Setting the position to position + 1 therefore reads the colour of the character at
        // index position; colourAt(0) reads the first character.
        QTextCursor cursor(window->memo()->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    }

    test::StoreFixture f;
    ProgramDirectory directory{f.home.path()};
    AddressBook book;
    Language language;
    // When left empty, the picker reports that nothing was chosen.
    std::optional<AddressPick> pick;
    QPoint pickedAt;
    // Becomes null once the window has been deleted, which isGone() relies on. A second open()
    // replaces it.
    QPointer<Tlahetys> window;
    std::unique_ptr<QSignalSpy> closed;
};

} // namespace

class TestComposerWindow : public QObject {
    Q_OBJECT

private slots:
    // A message to be sent needs a title (a BBS cancels one without): without it the composer
    // says so and stays open, nothing is saved; with a title it goes. As unfinished it may be
    // saved without one.
    void aMessageToBeSentNeedsATitle_data() {
        // Both rows leave the title blank in effect: nothing at all, or only spaces.
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void aMessageToBeSentNeedsATitle() {
        QFETCH(QString, title);
        Composer c;
        Tlahetys &w = c.open();
        c.type(w.kenelle(), QStringLiteral("qq5xyz"));
        c.type(w.msg_aihe(), title);
        c.type(w.memo(), QStringLiteral("Text"));
        // Answers Yes to the save question. The title check comes after that answer, so the title
        // box is the second one shown.
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Lahetabtn")), Qt::LeftButton);
        QVERIFY(!c.isGone());
        QCOMPARE(c.closed->count(), 0);
        // Box 0 is the save question and box 1 is the title message. The window stays open and
        // nothing reaches the list.
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(2));
        QCOMPARE(c.f.prompter.shown[1].text,
                 QStringLiteral("A message to be sent needs a title. Write one, or save the "
                                "message as unfinished."));
        QVERIFY(c.personalList().empty());

        // The caret is still after whatever was typed first, so the blank row ends up with "
        // Hello" as the title and the empty row with "Hello".
        c.type(w.msg_aihe(), QStringLiteral("Hello"));
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Lahetabtn")), Qt::LeftButton);
        QVERIFY(c.isGone());
        const std::vector<HeaderRecord> list = c.personalList();
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].status, status::notSent);
        // The saved title is compared as Latin-1 bytes, the same encoding the header fields use
        // elsewhere in these tests.
        QCOMPARE(list[0].title.text(), (title + QStringLiteral("Hello")).toLatin1());
    }
    void anUnfinishedMessageMayHaveNoTitle() {
        Composer c;
        Tlahetys &w = c.open();
        c.type(w.kenelle(), QStringLiteral("qq5xyz"));
        c.type(w.memo(), QStringLiteral("Text"));
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("keskenbtn")), Qt::LeftButton);
        QVERIFY(c.isGone());
        const std::vector<HeaderRecord> list = c.personalList();
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].status, status::unfinished);
        // Only the save question is shown. An unfinished message skips the title check.
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(1));
    }

    void typedMessageIsSaved_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        // 'N' is the status the tests use for a message waiting to be sent, and 'H' for an
        // unfinished one, matching status::notSent and status::unfinished.
        QTest::addColumn<char>("status");
        QTest::newRow("to be sent") << QStringLiteral("Lahetabtn")
                                    << QStringLiteral("Do you want to save changes to be "
                                                      "transmitted?")
                                    << 'N';
        QTest::newRow("unfinished")
            << QStringLiteral("keskenbtn")
            << QStringLiteral("Do you want to save changes and hold the message as unfinished")
            << 'H';
    }
    void typedMessageIsSaved() {
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(char, status);
        Composer c;
        Tlahetys &w = c.open();
        // The To field is expected to hold focus as soon as the window opens.
        QCOMPARE(QApplication::focusWidget(), w.kenelle());
        // Seven characters in lowercase. The saved header is expected to hold "QQ5XYZ", so the
        // call is upper-cased and cut to six characters.
        c.type(w.kenelle(), QStringLiteral("qq5xyzq"));
        // Return moves focus from To to the title, and from the title to the text.
        c.press(w.kenelle(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.msg_aihe());
        // Leaving the To field with no route fills the home BBS (the book is empty).
        QCOMPARE(w.kautta()->text(), QStringLiteral("QQ2BBS"));
        c.type(w.msg_aihe(), QStringLiteral("Hello"));
        c.press(w.msg_aihe(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.memo());
        c.type(w.memo(), QStringLiteral("Line one"));
        c.press(w.memo(), Qt::Key_Return);
        c.type(w.memo(), QStringLiteral("Line two"));

        // One Yes answers the save question that either button raises.
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
        QVERIFY(c.isGone());
        QCOMPARE(c.closed->count(), 1);
        // The closed signal carries the number given as the second constructor argument in open().
        QCOMPARE(c.closed->at(0).at(0).toInt(), 7);
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(c.f.prompter.shown[0].text, question);
        QCOMPARE(c.f.prompter.shown[0].caption, QStringLiteral("Question"));
        QCOMPARE(c.f.prompter.shown[0].buttons, MessageButtons::YesNoCancel);
        QCOMPARE(c.f.prompter.shown[0].icon, MessageIcon::Warning);

        const std::vector<HeaderRecord> list = c.personalList();
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].status, status);
        // The kind is 'P' because the private box starts checked in a new composer.
        QCOMPARE(list[0].kind, 'P');
        // The store's local counter starts at 100, so the first new message gets 101.
        QCOMPARE(list[0].number, 101);
        QCOMPARE(list[0].to.text(), QByteArray("QQ5XYZ"));
        QCOMPARE(list[0].via.text(), QByteArray("QQ2BBS"));
        QCOMPARE(list[0].title.text(), QByteArray("Hello"));
        // Each line gets CRLF, the last line included, and the closing block follows.
        QCOMPARE(c.savedFile(101), "Line one\r\nLine two\r\n" + closingBlock);
    }

    void finnishComposer() {
        Composer c(Language::Finnish);
        Tlahetys &w = c.open();
        // Checks that the Finnish menu bar, button text and tooltip are used when the language is
        // Finnish.
        QCOMPARE(w.menus().menuBar()->objectName(), QStringLiteral("MainMenu1"));
        QCOMPARE(w.Lahetabtn()->text(), QStringLiteral("Lahetettäväksi"));
        QCOMPARE(w.kautta()->toolTip(), QStringLiteral("Vastaanottajan postilaatikko"));
        c.type(w.memo(), QStringLiteral("x"));
        // Cancel leaves the window open. The test checks only the wording and caption of the
        // question.
        c.f.prompter.answerNext(MessageAnswer::Cancel);
        QTest::mouseClick(w.keskenbtn(), Qt::LeftButton);
        QCOMPARE(c.f.prompter.shown.at(0).text,
                 QStringLiteral("Haluatko tallentaa muutokset keskeneräiseksi odottamaan ?"));
        QCOMPARE(c.f.prompter.shown.at(0).caption, QStringLiteral("Kysymys"));
    }

    // The lists window showing the personal list shows the saved header at once.
    void savedHeaderAppearsInTheListsWindow() {
        Composer c;
        // A lists window opened on the same store before the composer saves, to check that it is
        // told about new headers.
        Tlista lists(*c.f.store, c.f.prompter,
                     Tlista::Setup{Language::English, HeaderGridLayout::load(*c.f.mainSettings)});
        lists.show();
        // The load request is posted as an event, so sendPostedEvents delivers it before the list
        // is opened.
        WindowMessageEvent::post(&lists, CM_LOAD_LISTS);
        QCoreApplication::sendPostedEvents();
        lists.openList(MessageStore::personalList);
        // The grid may appear later, so the test waits up to 5000 ms.
        QVERIFY(QTest::qWaitFor([&] { return lists.showsGrid(); }, 5000));
        Tlahetys &w = c.open();
        c.type(w.kenelle(), QStringLiteral("QQ5XYZ"));
        c.type(w.memo(), QStringLiteral("text"));
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.keskenbtn(), Qt::LeftButton);
        QVERIFY(c.isGone());
        // The lists window is not asked to reload. The saved record must already be in its model
        // and equal the one on disk.
        const std::vector<HeaderRecord> &shown = lists.headers()->records();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0], c.personalList().at(0));
    }

    void unchangedClosesWithoutQuestion() {
        Composer c;
        Tlahetys &w = c.open();
        // Esc on a window with no changes closes it at once, without a question.
        c.press(w.memo(), Qt::Key_Escape);
        QVERIFY(c.isGone());
        QCOMPARE(c.closed->count(), 1);
        QVERIFY(c.f.prompter.shown.empty());
        QVERIFY(c.personalList().empty());
    }

    // What is typed in any one field is worth the question.
    void aChangeInAnyFieldAsksBeforeClosing_data() {
        QTest::addColumn<QString>("field");
        // The row names are the object names of the four input widgets, which findChild looks up
        // below.
        for (const char *field : {"kenelle", "kautta", "msg_aihe", "memo"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void aChangeInAnyFieldAsksBeforeClosing() {
        QFETCH(QString, field);
        Composer c;
        Tlahetys &w = c.open();
        QWidget *typedInto = w.findChild<QWidget *>(field);
        QVERIFY(typedInto);
        c.type(typedInto, QStringLiteral("qq3abc"));
        c.f.prompter.answerNext(MessageAnswer::Cancel);
        // Esc is sent to the same field that was typed into. Cancel must keep the window, so
        // isGone() stays false.
        c.press(typedInto, Qt::Key_Escape);
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(1));
        QVERIFY(!c.isGone());
    }

    void cancelKeepsTheWindowAndNoDiscards() {
        Composer c;
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("draft"));
        c.f.prompter.answerNext(MessageAnswer::Cancel);
        // Esc is pressed in the title field while the change is in the text. Esc from any field is
        // expected to raise the question about the whole message.
        c.press(w.msg_aihe(), Qt::Key_Escape);
        QVERIFY(!c.isGone());
        QVERIFY(w.isVisible());
        QCOMPARE(c.closed->count(), 0);
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("draft"));

        // No closes the window without saving. Two questions have now been shown, one for each
        // Esc.
        c.f.prompter.answerNext(MessageAnswer::No);
        c.press(w.memo(), Qt::Key_Escape);
        QVERIFY(c.isGone());
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(2));
        QVERIFY(c.personalList().empty());
        // The counter is still 100, so discarding did not use up a message number.
        QCOMPARE(c.f.store->localCounter(), 100);
    }

    // On a stored message a status button alone, or the private box alone, is a change: an
    // unfinished message sent unchanged is sent, and a message made private stays private.
    void statusButtonOrPrivateBoxAloneIsAChange_data() {
        QTest::addColumn<char>("stored");
        // "privat" clicks the private box and then presses Esc; "Esc" presses Esc alone; any other
        // value is a button's object name.
        QTest::addColumn<QString>("action"); // a button, or "privat" then Esc
        QTest::addColumn<bool>("asks");
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("kind");
        // A bulletin ('B') stored with status 'H' and sent with Lahetabtn asks and becomes 'N'.
        // Pressing the button matching the stored status asks nothing and keeps it.
        QTest::newRow("unfinished, to be sent") << 'H' << "Lahetabtn" << true << 'N' << 'B';
        QTest::newRow("unsent, unfinished") << 'N' << "keskenbtn" << true << 'H' << 'B';
        QTest::newRow("unsent, to be sent: unchanged") << 'N' << "Lahetabtn" << false << 'N' << 'B';
        QTest::newRow("unfinished, unfinished: unchanged")
            << 'H' << "keskenbtn" << false << 'H' << 'B';
        QTest::newRow("private box alone") << 'N' << "privat" << true << 'N' << 'P';
        QTest::newRow("Esc alone: unchanged") << 'H' << "Esc" << false << 'H' << 'B';
    }
    void statusButtonOrPrivateBoxAloneIsAChange() {
        QFETCH(char, stored);
        QFETCH(QString, action);
        QFETCH(bool, asks);
        QFETCH(char, status);
        QFETCH(char, kind);
        Composer c;
        // Message 130 is stored as a bulletin to ALL with the given status, and its text file
        // holds "Begun".
        HeaderRecord draft = header(130, stored, 'B', "ALL", "QQ1ZZZ", "Draft");
        draft.bid = "QQ1ZZZ130";
        c.f.writeList(QStringLiteral("OMAT"), {draft});
        c.f.home.write(QStringLiteral("mail/OMAT/130.txt"), "Begun\r\n");
        // The list and file were written after the constructor had started the fixture, so it is
        // started again before the composer opens.
        c.f.started();
        Tlahetys &w = c.open();
        // Index 0 is the draft's place in the personal list, the only record written.
        w.LoadMessage(0, draft);
        // Yes is queued in every row. Rows whose asks is false must not use it, and the box count
        // shows that.
        c.f.prompter.answerNext(MessageAnswer::Yes);
        if (action == QLatin1String("privat")) {
            w.privat()->click();
            c.press(w.memo(), Qt::Key_Escape);
        } else if (action == QLatin1String("Esc")) {
            c.press(w.memo(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(w.findChild<QPushButton *>(action), Qt::LeftButton);
        }
        QVERIFY(c.isGone());
        QCOMPARE(c.f.prompter.shown.size(), std::size_t(asks ? 1 : 0));
        const HeaderRecord saved = c.personalList().at(0);
        QCOMPARE(saved.status, status);
        QCOMPARE(saved.kind, kind);
        QCOMPARE(saved.number, 130);
        // The text was not changed, so the file is expected to stay exactly "Begun\r\n" with no
        // closing block added.
        QCOMPARE(c.savedFile(130), QByteArray("Begun\r\n"));
        // Counts the saved records again from scratch, using list 0's seen mark, and expects the
        // personal list's stored counters to agree, so the save must have updated them.
        ListCounters counted;
        for (const HeaderRecord &record : c.personalList())
            counted.count(record, c.f.store->catalog().list(0).seenMark);
        QVERIFY(c.f.store->catalog().list(MessageStore::personalList).counters == counted);
    }

    // A no-break space typed or pasted into the text is saved as such (0xA0), not as a space.
    void noBreakSpaceIsKept() {
        Composer c;
        Tlahetys &w = c.open();
        c.type(w.kenelle(), QStringLiteral("QQ5XYZ"));
        // insertPlainText stands in for both typing and pasting; the text holds a no-break space
        // and one line break.
        w.memo()->insertPlainText(QStringLiteral("10\u00A0km\nnext"));
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.keskenbtn(), Qt::LeftButton);
        QVERIFY(c.isGone());
        // The no-break space is written as the single byte 0xA0, and the line break becomes CRLF.
        QCOMPARE(c.savedFile(101), "10\xA0km\r\nnext\r\n" + closingBlock);
        // The header's size field equals the length of the whole file, closing block included.
        QCOMPARE(c.personalList().at(0).size, qint32(c.savedFile(101).size()));
    }

    // The program ends without a person: a changed message is kept as unfinished without a
    // question, an unchanged one is left alone, and a composer already closed saves nothing.
    void endWithoutAPersonKeepsTheTypedMessage() {
        Composer c;
        Tlahetys &typed = c.open();
        c.type(typed.kenelle(), QStringLiteral("QQ5XYZ"));
        c.type(typed.memo(), QStringLiteral("typed before the end"));
        // Stands in for the program ending with the composer still open: the typed message is
        // saved as unfinished and no question is shown.
        typed.keepAsUnfinished();
        // A second call must not save again; the list still holds one record.
        typed.keepAsUnfinished(); // once
        QVERIFY(c.f.prompter.shown.empty());
        std::vector<HeaderRecord> list = c.personalList();
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list[0].status, status::unfinished);
        QCOMPARE(c.savedFile(101), "typed before the end\r\n" + closingBlock);
        // Closed afterwards (the program goes on ending): nothing more is asked or saved.
        c.press(typed.memo(), Qt::Key_Escape);
        QVERIFY(c.isGone());
        QVERIFY(c.f.prompter.shown.empty());
        QCOMPARE(c.personalList().size(), std::size_t(1));

        // A second window on the same Composer. window and closed now refer to it.
        Tlahetys &untouched = c.open();
        // Nothing was typed, so keeping it adds no record.
        untouched.keepAsUnfinished();
        QCOMPARE(c.personalList().size(), std::size_t(1));
    }

    void editedMessageKeepsItsNumber() {
        Composer c;
        HeaderRecord stored = header(130, status::unfinished, 'B', "ALL", "QQ1ZZZ", "Draft");
        stored.bid = "QQ1ZZZ130";
        stored.via = "WW";
        // Record 120 sits in front, so the edited message is at index 1 and must stay there.
        c.f.writeList(QStringLiteral("OMAT"), {header(120, 'Y', 'P'), stored});
        c.f.home.write(QStringLiteral("mail/OMAT/130.txt"), "Begun\r\n");
        c.f.started();
        Tlahetys &w = c.open();
        // The CRLF in the file shows as "\n" in the text. The private box is unchecked because the
        // record is a bulletin, and via comes from the record.
        w.LoadMessage(1, stored);
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("Begun\n"));
        QVERIFY(!w.privat()->isChecked());
        QCOMPARE(w.kautta()->text(), QStringLiteral("WW"));
        // The caret is moved to the end so that "Done" is added after "Begun" rather than wherever
        // LoadMessage left it.
        QTextCursor end(w.memo()->document());
        end.movePosition(QTextCursor::End);
        w.memo()->setTextCursor(end);
        c.type(w.memo(), QStringLiteral("Done"));
        c.f.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(w.Lahetabtn(), Qt::LeftButton);
        QVERIFY(c.isGone());
        const std::vector<HeaderRecord> list = c.personalList();
        // Editing keeps the list at two records. Number 130 and bid "QQ1ZZZ130" are kept, and the
        // status becomes 'N'.
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(list[1].number, 130);
        QCOMPARE(list[1].bid.text(), QByteArray("QQ1ZZZ130"));
        QCOMPARE(list[1].status, 'N');
        // A reloaded message is saved without the closing block.
        QCOMPARE(c.savedFile(130), QByteArray("Begun\r\nDone\r\n"));
    }

    void replyQuotesGreyAndTypesBlack_data() {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("asBulletin");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("bookAsked");
        // A private reply goes to the sender at the sender's BBS. A bulletin answered as a
        // bulletin goes to ALL@EU, the To line of the original. Answering a bulletin privately
        // goes to the sender.
        QTest::newRow("private") << 'P' << false << QStringLiteral("QQ3ABC")
                                 << QStringLiteral("QQ8BBS") << true;
        QTest::newRow("bulletin as bulletin")
            << 'B' << true << QStringLiteral("ALL") << QStringLiteral("EU") << false;
        QTest::newRow("bulletin to sender")
            << 'B' << false << QStringLiteral("QQ3ABC") << QStringLiteral("QQ8BBS") << true;
    }
    void replyQuotesGreyAndTypesBlack() {
        QFETCH(char, kind);
        QFETCH(bool, asBulletin);
        QFETCH(QString, to);
        QFETCH(QString, via);
        QFETCH(bool, bookAsked);
        Composer c;
        // The original's text file has From and To header lines, which the reply is expected to
        // read for the address.
        c.f.home.write(QStringLiteral("mail/ALL/42.txt"),
                       "From: QQ3ABC@QQ8BBS\r\nTo: ALL@EU\r\n\r\nQuestion?\r\n");
        Tlahetys &w = c.open();
        // For a bulletin the first question is whether to answer as a bulletin, so its answer is
        // queued first.
        if (kind == 'B')
            c.f.prompter.answerNext(asBulletin ? MessageAnswer::Yes : MessageAnswer::No);
        // Queued in every row. In the bulletin-as-bulletin row the book question is not asked and
        // this answer stays unused.
        c.f.prompter.answerNext(MessageAnswer::No); // not into the address book
        w.PrepareReply(1, header(42, status::read, kind, "ALL", "QQ3ABC", "Antennas"));
        QCOMPARE(w.kenelle()->text(), to);
        QCOMPARE(w.kautta()->text(), via);
        QCOMPARE(w.privat()->isChecked(), !asBulletin);
        QCOMPARE(w.msg_aihe()->text(), QStringLiteral("Re: Antennas"));
        // Expected question counts: private 0 + 1 = 1; bulletin as bulletin 1 + 0 = 1; bulletin to
        // sender 1 + 1 = 2.
        QCOMPARE(c.f.prompter.shown.size(), std::size_t((kind == 'B') + bookAsked));
        if (bookAsked)
            QCOMPARE(c.f.prompter.shown.back().text,
                     QStringLiteral("Add QQ3ABC to address book ?"));

        ComposerTextEdit *memo = w.memo();
        QCOMPARE(QApplication::focusWidget(), memo);
        // Each line of the original is quoted with '>', CRLF shown as "\n".
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral(">From: QQ3ABC@QQ8BBS\n>To:")));
        // The caret starts at the top, so new text goes in front of the quote.
        QCOMPARE(memo->textCursor().position(), 0);
        c.type(memo, QStringLiteral("Yes."));
        QCOMPARE(memo->toPlainText().left(5), QStringLiteral("Yes.>"));
        // Positions 0 to 3 hold "Yes." in the added colour. Position 4 is the first '>' and 12
        // lies inside the quoted From line, both in the quoted colour.
        for (int position = 0; position < 4; ++position)
            QCOMPARE(c.colourAt(position), ComposerTextEdit::addedColour());
        QCOMPARE(c.colourAt(4), ComposerTextEdit::quotedColour());
        QCOMPARE(c.colourAt(12), ComposerTextEdit::quotedColour());

        // Pasted text is black as well.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        memo->setTextCursor(end);
        memo->paste();
        // characterCount includes the final block separator, so the last real character is at
        // count - 2. The character six places before it precedes "pasted", which is still quoted.
        const int last = memo->document()->characterCount() - 2;
        QCOMPARE(c.colourAt(last), ComposerTextEdit::addedColour());
        QCOMPARE(c.colourAt(last - 6), ComposerTextEdit::quotedColour());
    }

    void replyAddsTheSenderToTheAddressBook() {
        Composer c;
        // Only a .html file exists for message 42. The reply is still expected to find the
        // sender's BBS in it.
        c.f.home.write(QStringLiteral("mail/ALL/42.html"), "From: QQ3ABC@QQ8BBS\r\n");
        Tlahetys &w = c.open();
        c.f.prompter.answerNext(MessageAnswer::Yes);
        // Yes adds the sender to the address book, and the queued input becomes the note.
        c.f.prompter.inputNext(QStringLiteral("Pekka"));
        w.PrepareReply(1, header(42, status::read, 'P', "QQ1ZZZ", "QQ3ABC", "RE: x"));
        // A title that already starts with "RE: " is kept as it is, without a second prefix.
        QCOMPARE(w.msg_aihe()->text(), QStringLiteral("RE: x"));
        QCOMPARE(c.f.prompter.inputCaptions,
                 QStringList{QStringLiteral("Note for QQ3ABC station")});
        // The book line is call, note and BBS, separated by tabs and ended with CRLF.
        QCOMPARE(c.f.home.read(QStringLiteral("abook.txt")),
                 QByteArray("QQ3ABC\tPekka\tQQ8BBS\r\n"));
    }

    void replyToAMissingFileStaysEmpty() {
        Composer c;
        Tlahetys &w = c.open();
        // There is no mail/ALL/42 file at all. The fields stay empty and no question is asked.
        w.PrepareReply(1, header(42, status::read, 'B'));
        QVERIFY(w.memo()->toPlainText().isEmpty());
        QVERIFY(w.kenelle()->text().isEmpty());
        QVERIFY(w.msg_aihe()->text().isEmpty());
        QVERIFY(c.f.prompter.shown.empty());
    }

    void signature_data() {
        QTest::addColumn<QByteArray>("sign");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Body")
                                 << QStringLiteral("You should create file SIGN.TXT to same "
                                                   "directory with program");
        // The signature file's CRLF lines are added after the typed text, starting on a new line.
        QTest::newRow("added as a new line")
            << QByteArray("73 de Pekka\r\n") << QStringLiteral("Body\n73 de Pekka\n") << QString();
    }
    void signature() {
        QFETCH(QByteArray, sign);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Composer c;
        // The missing row writes no file, so sign.txt is absent.
        if (!sign.isEmpty())
            c.f.home.write(QStringLiteral("sign.txt"), sign);
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("Body"));
        // Ctrl+S inserts the signature in the text field.
        QTest::keyClick(w.memo(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.memo()->toPlainText(), text);
        // The missing-file notice is expected through the fixture's list of shown texts, not as a
        // question box.
        QCOMPARE(c.f.takeShown(), shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    void loadBaseFile_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxes");
        QTest::newRow("replaces the text") << true << QStringLiteral("Base\nfile\n") << 0;
        // The file dialog returns a path that does not exist. The typed text stays and one error
        // box is shown.
        QTest::newRow("cannot be read") << false << QStringLiteral("Mine") << 1;
    }
    void loadBaseFile() {
        QFETCH(bool, exists);
        QFETCH(QString, text);
        QFETCH(int, boxes);
        Composer c;
        if (exists)
            c.f.home.write(QStringLiteral("base.txt"), "Base\r\nfile\r\n");
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("Mine"));
        // Queues the path the prompter's file dialog will return for the next request.
        c.f.prompter.fileNext(c.f.home.filePath(QStringLiteral("base.txt")));
        w.menus().action(ComposerCommand::LoadBaseFile)->trigger();
        // A readable base file replaces the typed text rather than adding to it.
        QCOMPARE(w.memo()->toPlainText(), text);
        QCOMPARE(int(c.f.prompter.shown.size()), boxes);
        if (boxes)
            QCOMPARE(c.f.prompter.shown[0].text, QStringLiteral("File opening failed !!"));
    }

    void sevenPlusNameStaysInDecode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("file in decode")
            << QStringLiteral("picture.txt") << QStringLiteral("7plus\n");
        // secret.txt sits one level above decode, so "../secret.txt" would reach it if the path
        // were followed. In both escaping rows the text must stay "Mine".
        QTest::newRow("path out of decode")
            << QStringLiteral("../secret.txt") << QStringLiteral("Mine");
        QTest::newRow("absolute path") << QStringLiteral("/etc/hostname") << QStringLiteral("Mine");
    }
    void sevenPlusNameStaysInDecode() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Composer c;
        c.f.home.write(QStringLiteral("decode/picture.txt"), "7plus\r\n");
        c.f.home.write(QStringLiteral("secret.txt"), "secret\r\n");
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("Mine"));
        // The clipboard takes ownership of the mime data. Pasting it goes through the same
        // handling the test expects from a drop.
        auto *dragged = new QMimeData;
        dragged->setData(QLatin1String(sevenPlusNameFormat), name.toUtf8());
        QApplication::clipboard()->setMimeData(dragged);
        w.memo()->paste();
        // A name inside decode replaces the whole text with that file's content.
        QCOMPARE(w.memo()->toPlainText(), text);
    }

    void droppedFileIsAppended() {
        Composer c;
        c.f.home.write(QStringLiteral("notes.txt"), "Dropped\r\n");
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("Mine"));
        c.press(w.memo(), Qt::Key_Return);
        // The caret is put at the start, yet the file's text is expected after "Mine\n", so
        // dropped files are appended at the end.
        w.memo()->moveCursor(QTextCursor::Start);
        auto *dragged = new QMimeData;
        dragged->setUrls({QUrl::fromLocalFile(c.f.home.filePath(QStringLiteral("notes.txt")))});
        QApplication::clipboard()->setMimeData(dragged);
        w.memo()->paste();
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("Mine\nDropped\n"));
    }

    void insertedFileKeepsTheCaret() {
        Composer c;
        c.f.home.write(QStringLiteral("part.txt"), "inserted\r\n");
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("Before after"));
        QTextCursor caret = w.memo()->textCursor();
        // Position 7 is just after "Before ".
        caret.setPosition(7);
        w.memo()->setTextCursor(caret);
        c.f.prompter.fileNext(c.f.home.filePath(QStringLiteral("part.txt")));
        w.menus().action(ComposerCommand::InsertFile)->trigger();
        // The file's trailing CRLF becomes the line break before "after", and the caret stays at 7
        // rather than moving past the inserted text.
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("Before inserted\nafter"));
        QCOMPARE(w.memo()->textCursor().position(), 7);
    }

    void popupTogglesTheFont() {
        Composer c;
        Tlahetys &w = c.open();
        // The spy is attached before the first trigger so it sees every toggleChanged.
        QSignalSpy toggled(&w, &Tlahetys::toggleChanged);
        QAction *toggle = w.menus().popupAction(ComposerCommand::ToggleFont);
        toggle->trigger();
        QVERIFY(w.isToggled());
        QVERIFY(toggle->isChecked());
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        // A second trigger switches both the window and the action back. The spy is not checked
        // again.
        toggle->trigger();
        QVERIFY(!w.isToggled());
        QVERIFY(!toggle->isChecked());
    }

    void textStopsAtItsLimit() {
        Composer c;
        Tlahetys &w = c.open();
        c.type(w.memo(), QStringLiteral("ab"));
        w.memo()->moveCursor(QTextCursor::Start);
        // A full maxLength of text is pasted in front of the two characters already typed.
        QApplication::clipboard()->setText(QString(ComposerTextEdit::maxLength, QLatin1Char('x')));
        w.memo()->paste();
        const QString text = w.memo()->toPlainText();
        QCOMPARE(text.size(), ComposerTextEdit::maxLength);
        // The result is exactly maxLength long and still ends in "xab": only maxLength - 2 pasted
        // characters go in, and "ab" is kept.
        QVERIFY(text.endsWith(QStringLiteral("xab")));
    }

    void addressPickFillsToAndVia() {
        Composer c;
        c.pick = AddressPick{"QQ7ABC", "QQ8BBS"};
        Tlahetys &w = c.open();
        // Clicking this widget calls the picker set up in open(), which returns the pick set
        // above.
        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("avaa_oskirja")), Qt::LeftButton);
        QCOMPARE(w.kenelle()->text(), QStringLiteral("QQ7ABC"));
        QCOMPARE(w.kautta()->text(), QStringLiteral("QQ8BBS"));
        // The picker was given a screen position. The check fails if it was never called or was
        // given (0, 0).
        QVERIFY(!c.pickedAt.isNull());
    }

    void viaHintFollowsPrivate() {
        Composer c;
        Tlahetys &w = c.open();
        // The private box starts checked, which gives the mailbox hint.
        QCOMPARE(w.kautta()->toolTip(), QStringLiteral("Receiver mailbox"));
        w.privat()->setChecked(false);
        QCOMPARE(w.kautta()->toolTip(), QStringLiteral("Bulletin area"));
    }

    void viaFromTheAddressBook() {
        Composer c;
        // The file is written after the AddressBook object was built, so the lookup on leaving To
        // must see the file's current contents.
        c.f.home.write(QStringLiteral("abook.txt"), "QQ5XYZ\tfriend\tQQ9BBS\r\n");
        Tlahetys &w = c.open();
        c.type(w.kenelle(), QStringLiteral("qq5xyz"));
        c.press(w.kenelle(), Qt::Key_Return);
        // The via comes from the book entry matching the upper-cased call, not from the home BBS.
        QCOMPARE(w.kautta()->text(), QStringLiteral("QQ9BBS"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets, clipboard and focus checks need.
QTEST_MAIN(TestComposerWindow)
#include "test_composerwindow.moc"
