/*
 * Drives the 7plus sending window Tplus7 through the keyboard. PlusWindow starts an English
 * StoreFixture and an address book file, then opens the window with a ComposerContext that names
 * QQ1ZZZ as own call and QQ2BBS as home BBS. Tests type into the fields, pick a file through the
 * fixture's prompter with the Alt+B browse key, and press Return to make a series. Outcomes are
 * read from the store's OMAT list, from the messages taken with takeShown, and from whether the
 * window deleted itself.
 */
#include "../store/StoreFixture.h"
#include "messages/AddressBook.h"
#include "messages/ui/Tplus7.h"
#include "sevenplus/SevenPlusCommand.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace krx;

namespace {

// Builds deterministic bytes: each byte is (i * 7919) >> 3 cut to 8 bits, e.g. i = 1 gives 989,
// stored as 221.
QByteArray sampleBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) >> 3);
    return bytes;
}

// A started store, an address book and a 7plus window on them, in English.
class PlusWindow {
public:
    // book uses f.home, which exists because f is declared before book; directory is likewise
    // built from f after f.
    PlusWindow() : book(f.home.filePath(QStringLiteral("abook.txt"))) {
        f.settings.language = Language::English;
        f.started();
    }

    // The window is held in a QPointer, so isGone can tell when it has deleted itself. Waiting for
    // activation gives the key clicks focus; a timeout only warns, and later checks then fail.
    Tplus7 &open(bool notConfigured = false) {
        window = new Tplus7(ComposerContext{*f.store,
                                            book,
                                            {},
                                            f.prompter,
                                            f.clock,
                                            directory,
                                            Language::English,
                                            "QQ1ZZZ",
                                            "QQ2BBS",
                                            notConfigured});
        window->resize(700, 500);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the 7plus window did not become active");
        return *window;
    }
    // A file in pub, chosen with the browse key; false when the choice did not arrive.
    [[nodiscard]] bool choose(const QByteArray &content) {
        // Writes content to pub/tst.zip and queues that path as the prompter's next file answer.
        // Alt+B, sent while the addressee field has focus, opens the browse, and the choice
        // arrived when the file field shows the path.
        const QString path = f.home.filePath(QStringLiteral("pub/tst.zip"));
        f.home.write(QStringLiteral("pub/tst.zip"), content);
        f.prompter.fileNext(path);
        QTest::keyClick(window->kenelle(), Qt::Key_B, Qt::AltModifier);
        return window->tiedosto()->text() == path;
    }
    void type(QWidget *field, const QString &text) { QTest::keyClicks(field, text); }
    void press(QWidget *field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field, key, modifiers);
    }
    bool isGone() {
        // Runs pending deleteLater calls, so a window that closed itself is destroyed before the
        // QPointer is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    // Reads the OMAT list, where the made series are stored.
    std::vector<HeaderRecord> personalList() const { return f.readList(QStringLiteral("OMAT")); }

    test::StoreFixture f;
    ProgramDirectory directory{f.home.path()};
    AddressBook book;
    QPointer<Tplus7> window;
};

} // namespace

class TestPlus7Window : public QObject {
    Q_OBJECT

private slots:
    void opensReadyForTheAddressee() {
        PlusWindow p;
        Tplus7 &w = p.open();
        QCOMPARE(QApplication::focusWidget(), w.kenelle());
        QCOMPARE(w.windowTitle(), QStringLiteral("7plus sending window"));
        // The window opens with splitting by maximum size, a limit of 1 to 36,000 and a value of
        // 15,000, with the message marked private.
        QCOMPARE(w.RadioGroup1()->checkedId(), int(SplitChoice::MaxSize));
        QCOMPARE(w.parametriLabel()->text(), QStringLiteral("Max Size of piece:"));
        QCOMPARE(w.parametri()->minimum(), 1);
        QCOMPARE(w.parametri()->maximum(), 36000);
        QCOMPARE(w.parametri()->value(), 15000);
        QVERIFY(w.privat()->isChecked());
        QCOMPARE(w.kautta()->toolTip(), QStringLiteral("Receiver mailbox"));
        w.privat()->setFocus();
        // Space on the private box unticks it, and the via field's tooltip switches from receiver
        // mailbox to bulletin area.
        p.press(w.privat(), Qt::Key_Space);
        QCOMPARE(w.kautta()->toolTip(), QStringLiteral("Bulletin area"));
        QCOMPARE(w.Lahetabtn()->text(), QStringLiteral("To transmit"));
        QCOMPARE(w.keskenbtn()->text(), QStringLiteral("Cancel"));
    }

    void splittingChoice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("piece count")
            << int(SplitChoice::PieceCount) << QStringLiteral("Piece count:") << 255 << 4;
        QTest::newRow("line count")
            << int(SplitChoice::LineCount) << QStringLiteral("Max line count:") << 512 << 200;
        QTest::newRow("max size") << int(SplitChoice::MaxSize)
                                  << QStringLiteral("Max Size of a piece:") << 36000 << 15000;
    }
    void splittingChoice() {
        QFETCH(int, choice);
        QFETCH(QString, label);
        QFETCH(int, maximum);
        QFETCH(int, value);
        PlusWindow p;
        Tplus7 &w = p.open();
        // Another choice first, so that every row changes the settings.
        QAbstractButton *other = w.RadioGroup1()->button(choice == int(SplitChoice::LineCount)
                                                             ? int(SplitChoice::PieceCount)
                                                             : int(SplitChoice::LineCount));
        other->setFocus();
        p.press(other, Qt::Key_Space);
        QAbstractButton *radio = w.RadioGroup1()->button(choice);
        radio->setFocus();
        p.press(radio, Qt::Key_Space);
        QCOMPARE(w.RadioGroup1()->checkedId(), choice);
        QCOMPARE(w.parametriLabel()->text(), label);
        QCOMPARE(w.parametri()->maximum(), maximum);
        QCOMPARE(w.parametri()->value(), value);
        // Typing beyond the maximum keeps the value within it.
        w.parametri()->setFocus();
        // Ctrl+A selects the spin box text so typing replaces it. Typing the maximum with a 9
        // after it, e.g. "2559" for 255, must still leave the value at or below the maximum.
        p.press(w.parametri(), Qt::Key_A, Qt::ControlModifier);
        p.type(w.parametri(), QString::number(maximum) + QLatin1Char('9'));
        QVERIFY(w.parametri()->value() <= maximum);
    }

    // Typed, chosen and made with the keys: the info message and three parts.
    void seriesMadeWithTheKeys() {
        PlusWindow p;
        Tplus7 &w = p.open();
        p.type(w.kenelle(), QStringLiteral("qq5xyzab"));
        // The addressee is uppercased and cut to six characters: "qq5xyzab" becomes "QQ5XYZ".
        QCOMPARE(w.kenelle()->text(), QStringLiteral("QQ5XYZ"));
        p.press(w.kenelle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.kautta());
        // Leaving the addressee with no route gave the home BBS; a typed route replaces it.
        QCOMPARE(w.kautta()->text(), QStringLiteral("QQ2BBS"));
        p.press(w.kautta(), Qt::Key_A, Qt::ControlModifier);
        // The typed route must come out as QQ3BBS in every record.
        p.type(w.kautta(), QStringLiteral("@@qq3bbs"));
        // 20,000 bytes split into 3 pieces, as set below.
        QVERIFY(p.choose(sampleBytes(20000)));
        QAbstractButton *pieces = w.RadioGroup1()->button(int(SplitChoice::PieceCount));
        pieces->setFocus();
        p.press(pieces, Qt::Key_Space);
        w.parametri()->setFocus();
        p.press(w.parametri(), Qt::Key_A, Qt::ControlModifier);
        p.type(w.parametri(), QStringLiteral("3"));
        w.Memo1()->setFocus();
        p.type(w.Memo1(), QStringLiteral("Sources"));
        // Return in the info text adds a line instead of making the series.
        p.press(w.Memo1(), Qt::Key_Return); // a new line of the info text
        p.type(w.Memo1(), QStringLiteral("unzip"));
        QVERIFY(!p.isGone());
        // Return in the via field makes the series, and the window closes.
        p.press(w.kautta(), Qt::Key_Return);
        QVERIFY(p.isGone());

        const std::vector<HeaderRecord> list = p.personalList();
        // The info message comes first, then each part titled with its index and the total.
        const QStringList titles{"7+ info tst.zip", "7+ tst.zip 001/003", "7+ tst.zip 002/003",
                                 "7+ tst.zip 003/003"};
        QCOMPARE(qsizetype(list.size()), titles.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            QCOMPARE(QString::fromLatin1(list[i].title.text()), titles[qsizetype(i)]);
            QCOMPARE(list[i].to.text(), QByteArray("QQ5XYZ"));
            QCOMPARE(list[i].via.text(), QByteArray("QQ3BBS"));
            QCOMPARE(list[i].kind, 'P');
            QCOMPARE(list[i].status, 'N');
        }
        // The info text is stored with CRLF line ends in mail/OMAT/101.txt.
        QCOMPARE(p.f.home.read(QStringLiteral("mail/OMAT/101.txt")),
                 QByteArray("Sources\r\nunzip\r\n"));
        QVERIFY(p.f.takeShown().isEmpty());
        // No messages shown, and the temp_7p work path is gone afterwards.
        QVERIFY(!QFile::exists(p.f.home.filePath(QStringLiteral("temp_7p"))));
    }

    // 20,000 bytes at one line per part exceeds the part limit; an empty file cannot be encoded.
    void coderFailureKeepsTheWindow_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("shown");
        QTest::newRow("too many parts")
            << sampleBytes(20000) << 1 << QStringLiteral("Max number of parts exceeded.");
        QTest::newRow("empty file")
            << QByteArray() << 200 << QStringLiteral("Cannot encode a zero-length file.");
    }
    void coderFailureKeepsTheWindow() {
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        QFETCH(QString, shown);
        PlusWindow p;
        Tplus7 &w = p.open();
        p.type(w.kenelle(), QStringLiteral("QQ5XYZ"));
        QVERIFY(p.choose(content));
        QAbstractButton *lineCount = w.RadioGroup1()->button(int(SplitChoice::LineCount));
        lineCount->setFocus();
        p.press(lineCount, Qt::Key_Space);
        w.parametri()->setFocus();
        p.press(w.parametri(), Qt::Key_A, Qt::ControlModifier);
        p.type(w.parametri(), QString::number(lines));
        // Return in the spin box also submits, and the coder's error message is shown.
        p.press(w.parametri(), Qt::Key_Return);
        QCOMPARE(p.f.takeShown(), QStringList{shown});
        QVERIFY(!p.isGone());
        // The window stays open with its fields as typed, and nothing is stored.
        QCOMPARE(w.kenelle()->text(), QStringLiteral("QQ5XYZ"));
        QCOMPARE(w.parametri()->value(), lines);
        QVERIFY(p.personalList().empty());
    }

    // Three ways to close without storing anything: Escape, Alt+C, and Return when the context is
    // flagged as not configured, which emits notConfigured once. No row expects a message.
    void closedWithoutASeries_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("notConfigured");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << QString();
        QTest::newRow("hidden cancel")
            << int(Qt::Key_C) << int(Qt::AltModifier) << false << QString();
        QTest::newRow("not configured")
            << int(Qt::Key_Return) << int(Qt::NoModifier) << true << QString();
    }
    void closedWithoutASeries() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, notConfigured);
        QFETCH(QString, shown);
        PlusWindow p;
        Tplus7 &w = p.open(notConfigured);
        QSignalSpy warning(&w, &Tplus7::notConfigured);
        p.type(w.kenelle(), QStringLiteral("QQ5XYZ"));
        if (shown.isEmpty())
            QVERIFY(p.choose(sampleBytes(2000)));
        p.press(w.kenelle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(p.isGone());
        QCOMPARE(warning.count(), notConfigured ? 1 : 0);
        QCOMPARE(p.f.takeShown(), shown.isEmpty() ? QStringList() : QStringList{shown});
        QVERIFY(p.personalList().empty());
    }

    // Without a file the window says so and stays, with what was typed, for the file to be
    // chosen; then the series is made.
    void noFileKeepsTheWindow() {
        PlusWindow p;
        Tplus7 &w = p.open();
        p.type(w.kenelle(), QStringLiteral("QQ5XYZ"));
        w.Memo1()->setFocus();
        p.type(w.Memo1(), QStringLiteral("A picture"));
        // Return with no file shows the message, keeps the window and what was typed, and stores
        // nothing.
        p.press(w.kenelle(), Qt::Key_Return);
        QCOMPARE(p.f.takeShown(),
                 QStringList{QStringLiteral("No file selected. No message created")});
        QVERIFY(!p.isGone());
        QCOMPARE(w.kenelle()->text(), QStringLiteral("QQ5XYZ"));
        QCOMPARE(w.Memo1()->toPlainText(), QStringLiteral("A picture"));
        QVERIFY(p.personalList().empty());
        // After a file is chosen, the same Return makes the series: an info message and one part
        // for 2,000 bytes.
        QVERIFY(p.choose(sampleBytes(2000)));
        p.press(w.kenelle(), Qt::Key_Return);
        QVERIFY(p.isGone());
        QCOMPARE(p.personalList().size(), std::size_t(2));
    }

    void viaFromTheAddressBook() {
        PlusWindow p;
        // An address book line is tab-separated: call, name, then BBS.
        p.f.home.write(QStringLiteral("abook.txt"), "QQ5XYZ\tfriend\tQQ9BBS\r\n");
        Tplus7 &w = p.open();
        // The lower-case call still matches the book entry, so the series goes via QQ9BBS.
        p.type(w.kenelle(), QStringLiteral("qq5xyz"));
        QVERIFY(p.choose(sampleBytes(2000)));
        p.press(w.kenelle(), Qt::Key_Return);
        QVERIFY(p.isGone());
        const std::vector<HeaderRecord> list = p.personalList();
        QCOMPARE(list.size(), std::size_t(1));
        QCOMPARE(list.front().via.text(), QByteArray("QQ9BBS"));
    }

    void fontKeyFlipsTheFont() {
        PlusWindow p;
        Tplus7 &w = p.open();
        QSignalSpy toggled(&w, &Tplus7::toggleChanged);
        // Alt+F flips the font once, emitting toggleChanged(true) and checking the font button.
        p.press(w.kenelle(), Qt::Key_F, Qt::AltModifier);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QVERIFY(w.isToggled());
        QVERIFY(w.Vaihda_fontbtn()->isChecked());
    }
};

QTEST_MAIN(TestPlus7Window)
#include "test_plus7window.moc"
