// The message windows as main() builds them: the main window on the demo setup, the engine on
// the simulated TNC and mailbox, in simulated time. A message typed into the composer goes
// out with F7 as typed, and so does a 7plus series made in its window; a fetched message opens in
// the reader from the lists window, and the reader's kill reaches the list.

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
#include "store/ui/Tlista.h"
#include "tncsim/BbsStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace krx;

namespace {

// Simulated time: every answer of the mailbox is whole only after the link's quiet time.
constexpr qint64 patienceMs = 600000;
const QByteArray closingBlock = "\r\n" + QByteArray(49, ' ') + "KRX 2.08\r\n\r\n";

// The demo program directory with plain transfers, its main window on the simulated TNC.
class MainWindowOnDemo {
public:
    explicit MainWindowOnDemo(const std::function<void(test::TempProgramDir &)> &prepare = {}) {
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        if (prepare)
            prepare(home);
        IniFile main(home.filePath("KRX.INI"));
        main.writeString("krx asetus", "RX pakattu siirto", "0");
        main.writeString("krx asetus", "TX pakattu siirto", "0");
        bbs = new tncsim::BbsStation("QQ2BBS");
        tnc.addStation(std::unique_ptr<tncsim::Station>(bbs));
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        window.startUp();
        window.show();
        QVERIFY(runUntil([this] { return engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(runUntil([this] { return engine.store()->isStarted(); }));
    }

    bool runUntil(const std::function<bool()> &done) {
        return test::runUntil(clock, done, patienceMs);
    }
    std::vector<HeaderRecord> list(const QString &name) {
        return readListFile(home.filePath("data/" + name + ".lst"), 500).records;
    }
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

    test::FakeClock clock;
    tncsim::Tnc tnc{clock};
    tncsim::BbsStation *bbs = nullptr;
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock, prompter, sound, shell}};
    Tkernel_form window{engine};
};

} // namespace

class MessagesEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void typedMessageIsSentWithF7() {
        MainWindowOnDemo demo;
        demo.window.runCommand(Command::NewMessage);
        auto *composer = demo.window.findChild<Tlahetys *>();
        QVERIFY(composer);
        const QMdiArea *area = composer->subWindow()->mdiArea();
        QVERIFY(area->viewport()->rect().contains(composer->subWindow()->geometry()));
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
        demo.prompter.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(composer->Lahetabtn(), Qt::LeftButton);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tlahetys *>());
        QVERIFY(demo.othersEntries(Language::Finnish).isEmpty());
        QVERIFY(demo.othersEntries(Language::English).isEmpty());
        QCOMPARE(demo.list("PERSONAL").back().status, status::notSent);

        demo.window.runCommand(Command::SendMessages);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.bbs->sent().size(), std::size_t(1));
        const tncsim::BbsStation::SentMessage &sent = demo.bbs->sent().front();
        QCOMPARE(sent.to, QByteArray("QQ3ABC"));
        QCOMPARE(sent.via, QByteArray("QQ2BBS"));
        QCOMPARE(sent.title, QByteArray("Antenna news"));
        QCOMPARE(sent.body,
                 "Hello Bob,\r\nthe antenna is up again.\r\n73\r\n\r\n" + closingBlock.mid(2));
        QCOMPARE(demo.list("PERSONAL").back().status, status::read);
    }

    // A file cut into three parts in the 7plus window reaches the mailbox with F7 after its
    // info message, and what the mailbox received decodes to the file.
    void sevenPlusSeriesIsSentWithF7() {
        MainWindowOnDemo demo;
        QByteArray original(20000, '\0');
        for (qsizetype i = 0; i < original.size(); ++i)
            original[i] = char((i * 7919) >> 3);
        demo.home.write(QStringLiteral("pub/tst.zip"), original);
        demo.window.runCommand(Command::New7plus);
        auto *window = demo.window.findChild<Tplus7 *>();
        QVERIFY(window);
        QTest::keyClicks(window->kenelle(), QStringLiteral("qq3abc"));
        QTest::keyClick(window->kenelle(), Qt::Key_Tab);
        demo.prompter.fileNext(demo.home.filePath(QStringLiteral("pub/tst.zip")));
        QTest::keyClick(window->kautta(), Qt::Key_S, Qt::AltModifier); // "&Selaa.."
        QCOMPARE(window->tiedosto()->text(), demo.home.filePath(QStringLiteral("pub/tst.zip")));
        QAbstractButton *pieces = window->RadioGroup1()->button(int(SplitChoice::PieceCount));
        pieces->setFocus();
        QTest::keyClick(pieces, Qt::Key_Space);
        window->parametri()->setFocus();
        QTest::keyClick(window->parametri(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->parametri(), QStringLiteral("3"));
        window->Memo1()->setFocus();
        QTest::keyClicks(window->Memo1(), QStringLiteral("Unzip the parts"));
        QTest::keyClick(window->kautta(), Qt::Key_Return);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tplus7 *>());
        QCOMPARE(demo.list("PERSONAL").size(), std::size_t(4));

        demo.window.runCommand(Command::SendMessages);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        const std::vector<tncsim::BbsStation::SentMessage> &sent = demo.bbs->sent();
        QCOMPARE(sent.size(), std::size_t(4));
        QCOMPARE(sent[0].title, QByteArray("7+ info tst.zip"));
        QCOMPARE(sent[0].body, QByteArray("Unzip the parts\r\n"));
        QTemporaryDir received;
        for (std::size_t part = 1; part < sent.size(); ++part) {
            QCOMPARE(sent[part].to, QByteArray("QQ3ABC"));
            QCOMPARE(sent[part].via, QByteArray("QQ2BBS"));
            QCOMPARE(sent[part].title,
                     "7+ tst.zip 00" + QByteArray::number(qulonglong(part)) + "/003");
            QFile file(QDir(received.path()).filePath(QStringLiteral("tst.p0%1").arg(part)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sent[part].body);
        }
        const SevenPlusRun decoded = runSevenPlus({QStringLiteral("tst.p01")}, received.path());
        QCOMPARE(decoded.exitCode, 0);
        QFile result(QDir(received.path()).filePath(decoded.producedFile));
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), original);
    }

    void fetchedMessageOpensInTheReaderAndItsKillReachesTheList() {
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
            home.write("data/ALL.lst", ListFile::mark + marked.encode());
        });
        demo.window.runCommand(Command::FetchMessages);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QCOMPARE(demo.list("ALL").front().status, status::unread);

        Tlista *lists = demo.window.listsWindow();
        lists->openList(1);
        QVERIFY(QTest::qWaitFor([&] { return lists->showsGrid(); }, 5000));
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        auto *reader = demo.window.findChild<Tmessuluku *>();
        QVERIFY(reader);
        QVERIFY(QTest::qWaitFor([&] { return !reader->pane()->toPlainText().isEmpty(); }, 5000));
        QFile file(demo.home.filePath(QStringLiteral("mail/ALL/%1.txt").arg(number)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reader->pane()->toPlainText().toLatin1(), file.readAll().replace("\r\n", "\n"));
        QVERIFY(reader->windowTitle().endsWith(QStringLiteral(": A bulletin")));
        QVERIFY(QFontInfo(reader->pane()->font()).fixedPitch());
        const QString entry = QStringLiteral(" %1").arg(number);
        QCOMPARE(demo.othersEntries(Language::Finnish), QStringList{"Ikkuna" + entry});
        QCOMPARE(demo.othersEntries(Language::English), QStringList{"Window" + entry});
        QTest::keyClick(reader->pane(), Qt::Key_K);
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tmessuluku *>());
        QVERIFY(demo.othersEntries(Language::Finnish).isEmpty());
        QCOMPARE(demo.list("ALL").front().status, status::toKill);

        // Killed again it is back to read; R in its reader answers it once the reader is gone.
        QTest::keyClick(lists->grid(), Qt::Key_K);
        QCOMPARE(demo.list("ALL").front().status, status::read);
        QTest::keyClick(lists->grid(), Qt::Key_Return);
        reader = demo.window.findChild<Tmessuluku *>();
        QVERIFY(reader);
        demo.prompter.answerNext(MessageAnswer::Yes); // reply as bulletin
        QTest::keyClick(reader->pane(), Qt::Key_R);
        QVERIFY(!demo.window.findChild<Tlahetys *>());
        QVERIFY(QTest::qWaitFor([&] { return demo.window.findChild<Tlahetys *>(); }, 5000));
        demo.deleteClosed();
        QVERIFY(!demo.window.findChild<Tmessuluku *>());
        auto *composer = demo.window.findChild<Tlahetys *>();
        QCOMPARE(composer->kenelle()->text(), QStringLiteral("ALL"));
        QCOMPARE(composer->msg_aihe()->text(), QStringLiteral("Re: A bulletin"));
        QCOMPARE(demo.prompter.shown.back().text, QStringLiteral("Vastataanko bulletiinina ?"));
    }
};

QTEST_MAIN(MessagesEndToEndTest)
#include "test_messages_e2e.moc"
