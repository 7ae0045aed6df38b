// The message windows as main() builds them: the main window on the demo setup, the engine on
// the simulated TNC and mailbox, in simulated time. A message typed into the composer goes
// out with F7 as typed, and so does a 7plus series made in its window; a fetched message opens in
// the reader from the lists window, and the reader's kill reaches the list.

#include "Desktop.h"
#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "app/Tkernel_form.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "foundation/IniFile.h"
#include "hostmode/HostModeControl.h"
#include "messages/ui/ComposerTextEdit.h"
#include "messages/ui/Tlahetys.h"
#include "messages/ui/Tmessuluku.h"
#include "messages/ui/Tplus7.h"
#include "sevenplus/SevenPlusCommand.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "store/ui/HeaderGrid.h"
#include "store/ui/TetsiDlg.h"
#include "store/ui/Tlista.h"
#include "tncsim/BbsStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"
#include "widgets/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace krx;

namespace {

// Simulated time: every answer of the mailbox is whole only after the link's quiet time.
constexpr qint64 patienceMs = 600000;
// The trailer the program puts at the end of each message it sends; the first test expects it
// after the typed text with its leading CRLF dropped by mid(2).
const QByteArray closingBlock = "\r\n" + QByteArray(49, ' ') + "KRX 2.08\r\n\r\n";

// Hears every unproto frame the program sends on the air.
class Listener final : public tncsim::Station {
public:
    // Added to the simulated TNC beside the mailbox, so it hears what goes out on the air.
    Listener() : Station("QQ9EAR") {}
    // Only the data is kept; with nothing heard, heard stays empty, which is how a test shows that
    // no key press ended up on the air.
    void heardUnproto(const QByteArray &, const QByteArray &, const QByteArray &data) override {
        heard << data;
    }
    // Filled in the order the frames are heard.
    QByteArrayList heard;
};

// Which boxes the program shows: scripted answers, or Qt's real boxes for a person.
enum class Boxes { Scripted, Real };

// The demo program directory with plain transfers, its main window on the simulated TNC.
class MainWindowOnDemo {
public:
    // prepare runs on the copied demo directory before start-up, so headers and message files it
    // writes are in place when the lists are first read; the default, empty function skips it.
    explicit MainWindowOnDemo(const std::function<void(test::TempProgramDir &)> &prepare = {},
                              Boxes boxes = Boxes::Scripted)
        : boxes_(boxes) {
        // The copy happens in the body, after every member including the engine and the window is
        // built; the engine is built only with home's path, and the files are read later, from
        // startUp() on.
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        if (prepare)
            prepare(home);
        // The INI is written only after prepare, so both transfer settings are 0 even if prepare
        // touched KRX.INI; with them the mailbox's answers stay plain text the tests can compare
        // byte by byte.
        IniFile main(home.filePath("KRX.INI"));
        main.writeString("krx asetus", "RX pakattu siirto", "0");
        main.writeString("krx asetus", "TX pakattu siirto", "0");
        // Parent and title matter only when boxes_ is Real; the last test compares the box's
        // window name with this title.
        realBoxes.setParentWindow(&window);
        realBoxes.setApplicationTitle(QStringLiteral("KRX Vizuzad"));
        // tnc takes ownership through the unique_ptr; bbs and listener stay as raw pointers so the
        // tests can read what the stations got, and they stay valid while tnc lives, which
        // outlives the engine and window declared after it.
        bbs = new tncsim::BbsStation("QQ2BBS");
        tnc.addStation(std::unique_ptr<tncsim::Station>(bbs));
        listener = new Listener;
        tnc.addStation(std::unique_ptr<tncsim::Station>(listener));
        // Each transport the engine asks for, whatever the settings, is an in-process link to the
        // simulated TNC driven by the same fake clock.
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        // Start-up is complete only when the host-mode line watchdog runs and the store has
        // started; both are waited for in simulated time, and a failure aborts the constructor
        // through QVERIFY.
        window.startUp();
        window.show();
        QVERIFY(runUntil([this] { return engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(runUntil([this] { return engine.store()->isStarted(); }));
    }

    // Advances the fake clock until done() holds, giving up after patienceMs of simulated time;
    // the result is false when it gave up.
    bool runUntil(const std::function<bool()> &done) {
        return test::runUntil(clock, done, patienceMs);
    }
    // Reads the list file as it is on disk, so a test sees what the program actually wrote, not
    // what a window shows; the 500 is passed to readListFile as it stands.
    std::vector<HeaderRecord> list(const QString &name) {
        return readListFile(home.filePath("data/" + name + ".lst"), 500).records;
    }
    // Collects the action texts of every submenu titled "Others" (English) or "muita" (Finnish);
    // each open message window adds one entry, so the list is empty when no such window is open.
    QStringList othersEntries(Language language) {
        QStringList texts;
        for (QMenu *menu : window.mainMenu(language)->findChildren<QMenu *>())
            if (menu->title() == (language == Language::English ? "Others" : "muita"))
                for (QAction *action : menu->actions())
                    texts << action->text();
        return texts;
    }
    // Lets the windows that closed go.
    void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The list shown in the lists window's grid.
    bool openList(int listIndex) {
        // openList may show the grid later, so this waits up to five seconds of real time; it does
        // not advance the fake clock.
        Tlista *lists = window.listsWindow();
        lists->openList(listIndex);
        return QTest::qWaitFor([lists] { return lists->showsGrid(); }, 5000);
    }
    // On a desktop: the main window active, the list shown in the lists window in front.
    bool listInFront(int listIndex) {
        // Used only by the desktop tests: the real keyboard reaches the window only when the
        // window manager has made it active, so the method gives up with false if it does not
        // become active.
        window.showMaximized();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        window.listsWindow()->bringToFront();
        return openList(listIndex);
    }
    // A message to QQ3ABC typed into a new composer.
    Tlahetys *typeNewMessage(const QString &title, const QString &text) {
        // The new composer is looked up as a child of the main window; if none appeared, nothing
        // is typed and nullptr is returned, which the callers check with QVERIFY.
        window.runCommand(Command::NewMessage);
        auto *composer = window.findChild<Tlahetys *>();
        if (composer) {
            // Typed in lower case on purpose: the first test expects the mailbox to receive the
            // address in upper case.
            QTest::keyClicks(composer->kenelle(), QStringLiteral("qq3abc"));
            QTest::keyClicks(composer->msg_aihe(), title);
            QTest::keyClicks(composer->memo(), text);
        }
        return composer;
    }

    // The fake clock is the first member because tnc, the transports and the engine all take it;
    // members are built in declaration order.
    test::FakeClock clock;
    tncsim::Tnc tnc{clock};
    tncsim::BbsStation *bbs = nullptr;
    Listener *listener = nullptr;
    // Declared before engine, so home.path() already names the temporary directory when the engine
    // is built.
    test::TempProgramDir home;
    // Answers each box the program asks in the order the answers were queued, and keeps every box
    // in shown so the tests can check which questions came and in what order.
    test::ScriptedPrompter prompter;
    QtPrompter realBoxes;
    // Must come before engine: the engine's initialiser reads boxes_ to choose between the
    // scripted and the real prompter.
    Boxes boxes_;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    // The engine gets the fake clock, so every timer of the program runs in simulated time and
    // runUntil decides how fast it passes.
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock,
                           boxes_ == Boxes::Real ? static_cast<Prompter &>(realBoxes) : prompter,
                           sound, shell}};
    // Built last, after the engine it shows; destroyed first, before the engine and the TNC it
    // relies on.
    Tkernel_form window{engine};
};

// A header of the demo's lists with its message file.
void addMessage(test::TempProgramDir &home, const char *list, const HeaderRecord &record,
                const QByteArray &text) {
    // A missing or empty list file becomes a new list that starts with ListFile::mark; otherwise
    // the record goes after those already there. For example addMessage(home, "ALL", demoHeader(5,
    // ...), ...) writes data/ALL.lst and mail/ALL/5.txt.
    const QString listPath = QStringLiteral("data/%1.lst").arg(list);
    QByteArray content =
        QFile::exists(home.filePath(listPath)) ? home.read(listPath) : QByteArray();
    if (content.isEmpty())
        content = ListFile::mark;
    home.write(listPath, content + record.encode());
    home.write(QStringLiteral("mail/%1/%2.txt").arg(list).arg(record.number), text);
}

// A bulletin to ALL of size 200 whose mailbox number equals its own number; only status, sender
// and title differ between the tests that use it.
HeaderRecord demoHeader(qint32 number, char status, const QByteArray &from = "QQ3ABC",
                        const QByteArray &title = "A bulletin") {
    HeaderRecord record;
    record.kind = 'B';
    record.status = status;
    record.number = number;
    record.bbs_number = number;
    record.size = 200;
    record.to = QByteArray("ALL");
    record.from = from;
    record.title = title;
    return record;
}

// Indices of the lists in the demo setup, as passed to openList and RepairList: 0 is PERSONAL and
// 1 is ALL.
constexpr int personalList = 0;
constexpr int allList = 1;

} // namespace

// Each slot builds its own MainWindowOnDemo, so every test starts from a fresh copy of the demo
// directory and a fresh simulated TNC.
class MessagesEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void typedMessageIsSentWithF7() {
        MainWindowOnDemo demo;
        demo.window.runCommand(Command::NewMessage);
        auto *composer = demo.window.findChild<Tlahetys *>();
        QVERIFY(composer);
        // The new composer must open entirely inside the visible part of the MDI area.
        const QMdiArea *area = composer->subWindow()->mdiArea();
        QVERIFY(area->viewport()->rect().contains(composer->subWindow()->geometry()));
        // While the composer is open the window menus show exactly one entry for it, in both
        // languages.
        QCOMPARE(demo.othersEntries(Language::Finnish), QStringList{"Kirjoitus 1"});
        QCOMPARE(demo.othersEntries(Language::English), QStringList{"Writing 1"});
        QTest::keyClicks(composer->kenelle(), QStringLiteral("qq3abc"));
        QTest::keyClick(composer->kenelle(), Qt::Key_Return);
        QTest::keyClicks(composer->msg_aihe(), QStringLiteral("Antenna news"));
        QTest::keyClick(composer->msg_aihe(), Qt::Key_Return);
        const QString typed = QStringLiteral("Hello Bob,\nthe antenna is up again.\n73");
        for (const QString &line : typed.split('\n')) {
            QTest::keyClicks(composer->memo(), line);
            QTest::keyClick(composer->memo(), Qt::Key_Return);
        }
        // Clicking the send button asks a question; the answer is queued before the click because
        // the scripted prompter answers from its queue at once.
        demo.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(composer->Lahetabtn(), Qt::LeftButton);
        // The composer closes through deferred deletion; without sending the posted deletes
        // findChild would still find it.
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tlahetys *>());
        QVERIFY(demo.othersEntries(Language::Finnish).isEmpty());
        QVERIFY(demo.othersEntries(Language::English).isEmpty());
        // Saving only queues the message: it is the last header of PERSONAL with status notSent
        // until F7 sends it.
        QCOMPARE(demo.list("PERSONAL").back().status, status::notSent);

        // SendMessages is disabled while the run is in progress, so waiting until it is enabled
        // again waits for the whole exchange with the mailbox.
        demo.window.runCommand(Command::SendMessages);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.bbs->sent().size(), std::size_t(1));
        const tncsim::BbsStation::SentMessage &sent = demo.bbs->sent().front();
        QCOMPARE(sent.to, QByteArray("QQ3ABC"));
        QCOMPARE(sent.via, QByteArray("QQ2BBS"));
        QCOMPARE(sent.title, QByteArray("Antenna news"));
        // Each typed line is followed by Return, so the memo ends with an empty line; on the air
        // the lines end in CRLF and the trailer follows.
        QCOMPARE(sent.body,
                 "Hello Bob,\r\nthe antenna is up again.\r\n73\r\n\r\n" + closingBlock.mid(2));
        // A sent message is marked read in its list.
        QCOMPARE(demo.list("PERSONAL").back().status, status::read);
    }

    // A file cut into three parts in the 7plus window reaches the mailbox with F7 after its
    // info message, and what the mailbox received decodes to the file.
    void sevenPlusSeriesIsSentWithF7() {
        MainWindowOnDemo demo;
        // 20000 bytes from a fixed formula give a file that is the same in every run and varied
        // enough that three parts must be put back in the right order to decode it.
        QByteArray original(20000, '\0');
        for (qsizetype i = 0; i < original.size(); ++i)
            original[i] = char((i * 7919) >> 3);
        demo.home.write(QStringLiteral("pub/tst.zip"), original);
        demo.window.runCommand(Command::New7plus);
        auto *window = demo.window.findChild<Tplus7 *>();
        QVERIFY(window);
        QTest::keyClicks(window->kenelle(), QStringLiteral("qq3abc"));
        QTest::keyClick(window->kenelle(), Qt::Key_Tab);
        // Queued before the browse shortcut, so the file box that Alt+S opens gets this path at
        // once.
        demo.prompter.fileNext(demo.home.filePath(QStringLiteral("pub/tst.zip")));
        QTest::keyClick(window->kautta(), Qt::Key_S, Qt::AltModifier); // "&Selaa.."
        QCOMPARE(window->tiedosto()->text(), demo.home.filePath(QStringLiteral("pub/tst.zip")));
        // Choosing to split by number of pieces makes parametri the count; Ctrl+A then "3"
        // replaces whatever was in the field.
        QAbstractButton *pieces = window->RadioGroup1()->button(int(SplitChoice::PieceCount));
        pieces->setFocus();
        QTest::keyClick(pieces, Qt::Key_Space);
        window->parametri()->setFocus();
        QTest::keyClick(window->parametri(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->parametri(), QStringLiteral("3"));
        window->Memo1()->setFocus();
        QTest::keyClicks(window->Memo1(), QStringLiteral("Unzip the parts"));
        // Return in the via field finishes the window: an info message and three parts are saved,
        // four headers in PERSONAL.
        QTest::keyClick(window->kautta(), Qt::Key_Return);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tplus7 *>());
        QCOMPARE(demo.list("PERSONAL").size(), std::size_t(4));

        demo.window.runCommand(Command::SendMessages);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        const std::vector<tncsim::BbsStation::SentMessage> &sent = demo.bbs->sent();
        // The info message goes first, then the parts in order; the title carries the file name
        // and "part/count", e.g. part 2 gives "7+ tst.zip 002/003".
        QCOMPARE(sent.size(), std::size_t(4));
        QCOMPARE(sent[0].title, QByteArray("7+ info tst.zip"));
        QCOMPARE(sent[0].body, QByteArray("Unzip the parts\r\n"));
        QTemporaryDir received;
        for (std::size_t part = 1; part < sent.size(); ++part) {
            QCOMPARE(sent[part].to, QByteArray("QQ3ABC"));
            QCOMPARE(sent[part].via, QByteArray("QQ2BBS"));
            QCOMPARE(sent[part].title,
                     "7+ tst.zip 00" + QByteArray::number(qulonglong(part)) + "/003");
            // The bodies are written out as tst.p01 to tst.p03, e.g. part 2 goes to tst.p02, so
            // the decoder finds the series from its first part.
            QFile file(QDir(received.path()).filePath(QStringLiteral("tst.p0%1").arg(part)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sent[part].body);
        }
        // Decoding in the received directory must end with exit code 0 and give back exactly the
        // original bytes.
        const SevenPlusRun decoded = runSevenPlus({QStringLiteral("tst.p01")}, received.path());
        QCOMPARE(decoded.exitCode, 0);
        QFile result(QDir(received.path()).filePath(decoded.producedFile));
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), original);
    }

    void fetchedMessageOpensInTheReaderAndItsKillReachesTheList() {
        // The number is taken from the simulated mailbox's numbering, so the fetch can find a
        // message under it.
        const qint32 number = tncsim::BbsStation::firstNumber + 3;
        MainWindowOnDemo demo([number](test::TempProgramDir &home) {
            HeaderRecord marked;
            marked.kind = 'B';
            marked.status = status::toFetch;
            marked.number = number;
            marked.bbs_number = number;
            marked.size = 200;
            marked.to = QByteArray("ALL");
            marked.from = QByteArray("QQ3ABC");
            marked.title = QByteArray("A bulletin");
            // The list is written as a new ALL list holding only this header, marked to be
            // fetched.
            home.write("data/ALL.lst", ListFile::mark + marked.encode());
        });
        demo.window.runCommand(Command::FetchMessages);
        // Fetching is disabled while the run is going on; when it is enabled again the message has
        // been fetched and its header is unread.
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QCOMPARE(demo.list("ALL").front().status, status::unread);

        Tlista *lists = demo.window.listsWindow();
        // Index 1 is the ALL list; Return on the grid opens its current header, the only one here,
        // in the reader.
        lists->openList(1);
        QVERIFY(QTest::qWaitFor([&] { return lists->showsGrid(); }, 5000));
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        auto *reader = demo.window.findChild<Tmessuluku *>();
        QVERIFY(reader);
        // The reader fills its pane later, so the test waits for text before comparing it with the
        // stored file, whose CRLFs become LFs in the pane.
        QVERIFY(QTest::qWaitFor([&] { return !reader->pane()->toPlainText().isEmpty(); }, 5000));
        QFile file(demo.home.filePath(QStringLiteral("mail/ALL/%1.txt").arg(number)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reader->pane()->toPlainText().toLatin1(), file.readAll().replace("\r\n", "\n"));
        QVERIFY(reader->windowTitle().endsWith(QStringLiteral(": A bulletin")));
        QVERIFY(QFontInfo(reader->pane()->font()).fixedPitch());
        // The reader's menu entry is "Ikkuna"/"Window" followed by a space and the message number.
        const QString entry = QStringLiteral(" %1").arg(number);
        QCOMPARE(demo.othersEntries(Language::Finnish), QStringList{"Ikkuna" + entry});
        QCOMPARE(demo.othersEntries(Language::English), QStringList{"Window" + entry});
        // K in the reader marks the header to be killed and closes the reader.
        QTest::keyClick(reader->pane(), Qt::Key_K);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tmessuluku *>());
        QVERIFY(demo.othersEntries(Language::Finnish).isEmpty());
        QCOMPARE(demo.list("ALL").front().status, status::toKill);

        // Killed again it is back to read; R in its reader answers it once the reader is gone.
        QTest::keyClick(lists->grid(), Qt::Key_K);
        // K on a header already marked to be killed takes the mark back off, and the header is
        // then read.
        QCOMPARE(demo.list("ALL").front().status, status::read);
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        reader = demo.window.findChild<Tmessuluku *>();
        QVERIFY(reader);
        // Answering R asks whether to reply as a bulletin; Yes addresses the reply to ALL.
        demo.prompter.answerNext(MessageAnswer::Yes); // reply as bulletin
        QTest::keyClick(reader->pane(), Qt::Key_R);
        // The composer comes only after the key's handler has returned, so right after the key
        // press there is none yet.
        QVERIFY(!demo.window.findChild<Tlahetys *>());
        QVERIFY(QTest::qWaitFor([&] { return demo.window.findChild<Tlahetys *>(); }, 5000));
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tmessuluku *>());
        auto *composer = demo.window.findChild<Tlahetys *>();
        QCOMPARE(composer->kenelle()->text(), QStringLiteral("ALL"));
        QCOMPARE(composer->msg_aihe()->text(), QStringLiteral("Re: A bulletin"));
        // The last box shown is the bulletin question answered above.
        QCOMPARE(demo.prompter.shown.back().text, QStringLiteral("Vastataanko bulletiinina ?"));
    }

    // Exit with typed text in a composer and in the 7plus window: each asks first, and the
    // program keeps running after Cancel there; the purge question comes after them.
    void userEndAsksTheMessageWindowsFirst() {
        MainWindowOnDemo demo;
        QVERIFY(
            demo.typeNewMessage(QStringLiteral("News"), QStringLiteral("Typed before the end")));
        demo.window.runCommand(Command::New7plus);
        auto *plus = demo.window.findChild<Tplus7 *>();
        QVERIFY(plus);
        QTest::keyClicks(plus->Memo1(), QStringLiteral("Info typed"));
        const QString saveQuestion = QStringLiteral("Haluatko tallentaa muutokset lähetettäväksi?");
        const QString plusQuestion =
            QStringLiteral("7plus-ikkunaan kirjoitettu teksti menetetään. Lopetetaanko silti ?");
        const QString purgeQuestion = QStringLiteral("Poistetaanko vanhat otsikot lopetettaessa ?");
        // Gives every box text shown so far, in order; the list only grows, so each check below
        // expects the earlier questions again.
        const auto asked = [&demo] {
            QStringList texts;
            for (const test::ScriptedPrompter::Shown &box : demo.prompter.shown)
                texts << box.text;
            return texts;
        };

        // Cancel to the composer's save question stops the close: close() returns false, nothing
        // more is asked and the engine is not told to end.
        demo.prompter.answerNext(MessageAnswer::Cancel); // the composer: stay
        QVERIFY(!demo.window.close());
        QCOMPARE(asked(), QStringList{saveQuestion});
        demo.deleteClosed();
        QVERIFY(demo.window.findChild<Tlahetys *>());
        QVERIFY(!demo.engine.closingRequested());

        demo.prompter.answerNext(MessageAnswer::Yes); // the composer: save it
        demo.prompter.answerNext(MessageAnswer::No);  // the 7plus window: stay
        QVERIFY(!demo.window.close());
        // The second close asks the composer again; Yes saves it, and the 7plus window's question
        // comes next, where No keeps it open.
        QCOMPARE(asked(), (QStringList{saveQuestion, saveQuestion, plusQuestion}));
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tlahetys *>());
        // The message saved on the way out is queued for sending, like one saved with the send
        // button.
        QCOMPARE(demo.list("PERSONAL").back().status, status::notSent);
        QVERIFY(demo.window.findChild<Tplus7 *>());
        QVERIFY(!demo.engine.closingRequested());

        // With both message windows out of the way, the purge of old headers is asked last; Cancel
        // there still keeps the program running.
        demo.prompter.answerNext(MessageAnswer::Yes);    // the 7plus window may go
        demo.prompter.answerNext(MessageAnswer::Cancel); // the purge question: stay
        QVERIFY(!demo.window.close());
        QCOMPARE(asked(), (QStringList{saveQuestion, saveQuestion, plusQuestion, plusQuestion,
                                       purgeQuestion}));
        QVERIFY(!demo.engine.closingRequested());
    }

    // A signal or a logout ends the run without a person: what the composer holds is kept as
    // an unfinished message, and nothing is asked.
    void endWithoutAPersonKeepsTheTypedMessage() {
        MainWindowOnDemo demo;
        QVERIFY(demo.typeNewMessage(QStringLiteral("Unsent news"),
                                    QStringLiteral("Typed before the end")));
        // Ends the run the way a signal or logout does: no box may be shown, and the composer's
        // text must be kept.
        demo.engine.endWithoutQuestion();
        // The window hides only once the run has ended, so this waits in simulated time for that.
        QVERIFY(demo.runUntil([&] { return !demo.window.isVisible(); }));
        QVERIFY(demo.prompter.shown.empty());
        const std::vector<HeaderRecord> personal = demo.list("PERSONAL");
        QCOMPARE(personal.size(), std::size_t(1));
        const HeaderRecord &saved = personal.front();
        // Kept as unfinished, not as notSent, so it is not sent with the next F7.
        QCOMPARE(saved.status, status::unfinished);
        QCOMPARE(saved.title.text(), QByteArray("Unsent news"));
        QVERIFY(demo.home.read(QStringLiteral("mail/PERSONAL/%1.txt").arg(saved.number))
                    .startsWith("Typed before the end\r\n"));
    }

    // Enter on a written message whose composer is open brings that composer to the front:
    // a second one would overwrite the first one's text when saved.
    void enterTwiceOnAWrittenMessageOpensOneComposer() {
        // PERSONAL starts with one message of the user's own that is queued but not yet sent.
        MainWindowOnDemo demo([](test::TempProgramDir &home) {
            addMessage(home, "PERSONAL", demoHeader(101, status::notSent, "QQ1ZZZ", "Mine"),
                       "Draft\r\n");
        });
        QVERIFY(demo.openList(personalList));
        Tlista *lists = demo.window.listsWindow();
        // Return on a queued message of one's own opens it in a composer with its saved text.
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        QCOMPARE(demo.window.findChildren<Tlahetys *>().size(), 1);
        Tlahetys *first = demo.window.findChild<Tlahetys *>();
        QCOMPARE(first->memo()->toPlainText(), QStringLiteral("Draft\n"));
        // The typed text goes in front of the draft, at the cursor.
        QTest::keyClicks(first->memo(), QStringLiteral("typed "));
        lists->bringToFront();
        // A second Return on the same header must not open another composer; the one already open
        // comes to the front with its typed text intact.
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        QCOMPARE(demo.window.findChildren<Tlahetys *>().size(), 1);
        QCOMPARE(first->subWindow()->mdiArea()->activeSubWindow(), first->subWindow());
        QVERIFY(first->memo()->toPlainText().startsWith(QStringLiteral("typed ")));
    }

    // "Repair list" while a reader is open moves its header: K in the reader marks that
    // header where it is now, not the one that took its place.
    void readerWritesTheHeaderItOpened() {
        // The headers are written out of order, 5, 3, 8, 9, so the grid rows follow the file.
        MainWindowOnDemo demo([](test::TempProgramDir &home) {
            for (const qint32 number : {5, 3, 8, 9})
                addMessage(home, "ALL", demoHeader(number, status::unread), "Text\r\n");
        });
        QVERIFY(demo.openList(allList));
        Tlista *lists = demo.window.listsWindow();
        // Row 2 counting from 0 is the third header in the file, number 8.
        lists->grid()->centreOn(2); // number 8
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        auto *reader = demo.window.findChild<Tmessuluku *>();
        QVERIFY(reader);
        // After the repair 3 is gone and 8 is the second header; the reader must still write to 8,
        // not to 9, which now is third.
        demo.engine.store()->RepairList(allList); // drops 3: 8 moves up
        QTest::keyClick(reader->pane(), Qt::Key_K);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tmessuluku *>());
        const std::vector<HeaderRecord> after = demo.list("ALL");
        // Three headers remain; 8 is marked to be killed and 9 is untouched.
        QCOMPARE(after.size(), std::size_t(3));
        QCOMPARE(after[1].number, 8);
        QCOMPARE(after[1].status, status::toKill);
        QCOMPARE(after[2].number, 9);
        QCOMPARE(after[2].status, status::unread);
    }

    // A window that closes hands the keys back to the window the user came from: Esc then
    // goes to that window, and never reaches the monitor's command pane, which would send it
    // on the air. With the real keyboard under a window manager.
    void closingAWindowHandsTheKeysBack_data() {
        QTest::addColumn<QString>("window");
        for (const char *window : {"reader", "composer", "7plus", "search"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void closingAWindowHandsTheKeysBack() {
        // These tests press real keys under a window manager; without a desktop they are skipped.
        if (!test::desktop::isAvailable())
            QSKIP(qPrintable(test::desktop::unavailableReason()));
        QFETCH(QString, window);
        MainWindowOnDemo demo([](test::TempProgramDir &home) {
            addMessage(home, "PERSONAL", demoHeader(101, status::unread), "Read me\r\n");
            addMessage(home, "PERSONAL", demoHeader(102, status::notSent, "QQ1ZZZ", "Mine"),
                       "Draft\r\n");
        });
        QVERIFY(demo.listInFront(personalList));
        Tlista *lists = demo.window.listsWindow();
        // Row 1 is the user's own queued message, which Return opens in a composer; row 0 is the
        // unread one, which Return opens in the reader.
        lists->grid()->centreOn(window == QLatin1String("composer") ? 1 : 0);
        // The keyboard must start on the grid, or the check after closing proves nothing.
        QTRY_COMPARE(QApplication::focusWidget(), lists->grid());

        // A QPointer becomes null when the window is deleted, so it can still be tested after
        // Escape closes it.
        QPointer<QWidget> opened;
        if (window == QLatin1String("7plus")) {
            demo.window.runCommand(Command::New7plus);
            opened = demo.window.findChild<Tplus7 *>();
        } else if (window == QLatin1String("search")) {
            // "h" on the grid opens the search window.
            QVERIFY(test::desktop::pressKeys({QStringLiteral("h")}));
            QTRY_VERIFY(lists->searchWindow() && lists->searchWindow()->isActiveWindow());
            opened = lists->searchWindow();
        } else {
            QVERIFY(test::desktop::pressKeys({QStringLiteral("Return")}));
            QTRY_VERIFY(window == QLatin1String("reader")
                            ? static_cast<QWidget *>(demo.window.findChild<Tmessuluku *>())
                            : demo.window.findChild<Tlahetys *>());
            opened = window == QLatin1String("reader")
                         ? static_cast<QWidget *>(demo.window.findChild<Tmessuluku *>())
                         : demo.window.findChild<Tlahetys *>();
        }
        QVERIFY(opened);
        // The window has the keys when the focused widget is the window or inside it.
        QTRY_VERIFY(opened->isAncestorOf(QApplication::focusWidget()) ||
                    opened == QApplication::focusWidget());
        test::desktop::screenshot(QStringLiteral("keys-back-%1-open").arg(window));

        // The first Escape closes the opened window; the keys must come back to the grid it was
        // opened from.
        QVERIFY(test::desktop::pressKeys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!opened || !opened->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), lists->grid());
        test::desktop::screenshot(QStringLiteral("keys-back-%1-closed").arg(window));

        // The second Escape at the grid leaves the list for the list of lists, proving that it
        // reached the grid.
        QVERIFY(test::desktop::pressKeys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!lists->showsGrid()); // back to the list of lists
        // Runs three seconds of simulated time with no end condition so anything queued for the
        // air is sent; the listener must have heard nothing.
        test::runUntil(
            demo.clock, [] { return false; }, 3000); // what was queued goes out
        QCOMPARE(demo.listener->heard, QByteArrayList());
    }

    // The box of a search that finds nothing comes in front of the search window, with the
    // keyboard; the titles are the captions alone, without the program's name.
    void notFoundBoxComesInFrontOfTheSearchWindow() {
        // Real message boxes are used here, so their window stacking can be checked under the
        // window manager.
        if (!test::desktop::isAvailable())
            QSKIP(qPrintable(test::desktop::unavailableReason()));
        MainWindowOnDemo demo(
            [](test::TempProgramDir &home) {
                addMessage(home, "ALL", demoHeader(7, status::unread), "Text\r\n");
            },
            Boxes::Real);
        QVERIFY(demo.listInFront(allList));
        Tlista *lists = demo.window.listsWindow();
        QTRY_COMPARE(QApplication::focusWidget(), lists->grid());
        QVERIFY(test::desktop::pressKeys({QStringLiteral("h")}));
        QTRY_VERIFY(lists->searchWindow() && lists->searchWindow()->isActiveWindow());
        // Guarded, because the search window may be deleted while the box is still being looked
        // at.
        QPointer<TetsiDlg> search = lists->searchWindow();
        QCOMPARE(test::desktop::windowName(search->winId()), QStringLiteral("Etsitään viestiä"));
        QVERIFY(test::desktop::typeText(QStringLiteral("nothing like this")));

        // The box runs its own event loop: it is looked at from a timer while it is up.
        struct Seen {
            bool up = false;
            bool active = false;
            bool aboveSearch = false;
            bool ownedBySearch = false;
            QString name;
            QString text;
        } seen;
        // Counts timer ticks while the box is up but not yet active; after 50 ticks of 100 ms it
        // is recorded as it is.
        int ticks = 0;
        QTimer look;
        look.setInterval(100);
        // The box runs its own modal loop, so it is looked at from this timer, which still fires
        // inside that loop.
        connect(&look, &QTimer::timeout, this, [&] {
            // Only the first sighting is recorded; later ticks return early because seen.up is
            // set.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || seen.up)
                return;
            const bool active = test::desktop::activeWindow() == box->winId();
            // Waiting a few ticks lets the window manager give the box the keys before the test
            // records that it has them.
            if (!active && ++ticks < 50)
                return; // the window manager has not given it the keys yet
            seen.up = true;
            seen.active = active;
            const QList<quintptr> stacking = test::desktop::stackingOrder();
            // In the stacking order a larger index is higher, so the box is above the search
            // window when its index is larger.
            seen.aboveSearch = stacking.indexOf(box->winId()) > stacking.indexOf(search->winId());
            seen.ownedBySearch = box->parentWidget() == search;
            seen.name = test::desktop::windowName(box->winId());
            seen.text = box->text();
            test::desktop::screenshot(QStringLiteral("not-found-box"));
            // Return closes the box with the real keyboard; if that fails, accept() ends the modal
            // loop so the test does not hang.
            if (!test::desktop::pressKeys({QStringLiteral("Return")}))
                box->accept();
        });
        look.start();
        // Return in the search window starts the search, which finds nothing and shows the box.
        QVERIFY(test::desktop::pressKeys({QStringLiteral("Return")}));
        // Up to 15 seconds is allowed for the window manager to show the box and give it the keys.
        QTRY_VERIFY_WITH_TIMEOUT(seen.up, 15000);
        look.stop();
        QCOMPARE(seen.text,
                 QStringLiteral("Tästä listasta ei löytynyt\rhakuehdot täyttävää viestiä."));
        QVERIFY(seen.active);
        QVERIFY(seen.aboveSearch);
        QVERIFY(seen.ownedBySearch);
        QCOMPARE(seen.name, QStringLiteral("KRX Vizuzad"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // After the box closes, the keys must go back to the search window it came from.
        QTRY_VERIFY(search && search->isActiveWindow()); // the keys go back to the search
    }
};

// Creates the QApplication the widgets need and runs each slot in turn.
QTEST_MAIN(MessagesEndToEndTest)
#include "test_messages_e2e.moc"
