// The setup wizard's window: reading a T4 folder when the first page is left, a wrong path,
// the values of its pages into the settings, the refusals, a failed attempt and the language.

#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "core/ui/Tasetusfrm.h"
#include "foundation/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace krx;

namespace {

// Builds the setup window on a temporary program folder and shows it; processing events once lets
// anything the window posts on showing run before a test looks at it.
class Wizard {
public:
    explicit Wizard(Language language = Language::Finnish)
        : directory(home.path()), window(directory, "krx", prompter, language) {
        window.show();
        QCoreApplication::processEvents();
    }

    // Finds a child widget by object name and aborts the whole run on a missing name, so a renamed
    // widget fails loudly instead of handing a null pointer to the check.
    template <typename T> T *field(const char *name) {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no field %s", name);
        return found;
    }
    // Reading the T4 folder and any refusal happen in steps the window posts when its page
    // changes, so checks made right after this call already see their effects.
    void goTo(int page) {
        window.pages()->setCurrentIndex(page);
        QCoreApplication::processEvents(); // the wizard's own posted steps
    }
    QByteArray setting(const char *section, const char *key) {
        return IniFile(home.filePath("krx.ini")).readString(section, key, "<none>");
    }

    // Declared first because directory is made from its path and the window from directory, and
    // members are built in declaration order.
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    ProgramDirectory directory;
    Tasetusfrm window;
};

// A T4 folder apart from the program's own: the ini mixes spaces around "=" with none, the TNC
// file has a comment line before two commands, and the two .ac files become the two rows of the
// autocon list.
void writeT4(const test::TempProgramDir &t4) {
    t4.write("T4.ini", "MY_CALL = QQ1ZZZ\r\nU_BBS=QQ2BBS\r\nCOM_BAUD=19200\r\nCOM_PORT=2\r\n"
                       "READ_CMD=R\r\nLST_QQ2BBS=3 10 17 24 31 45\r\n");
    t4.write("T4.TNC", "; comment\r\nY 4\r\nMUISC\r\n");
    t4.write("qq2bbs.ac", "QQ2BBS\r\n");
    t4.write("cluster.ac", "QQ5DX\r\n");
}

} // namespace

class SetupWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh wizard shows its Finnish texts and default values on the T4 page and asks the
    // prompter nothing.
    void opensOnTheFirstPageWithItsTexts() {
        Wizard w;
        QCOMPARE(w.window.windowTitle(), QString("T4-konversio"));
        QCOMPARE(w.window.pages()->count(), 6);
        const QStringList titles = {"T4 tiedot",     "Tnc asetukset",    "Ohjelman tiedot",
                                    "Listan tiedot", "Boksin asetukset", "Autocon"};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(w.window.pages()->tabText(i), titles[i]);
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::T4Page));
        QVERIFY(w.field<QLineEdit>("polku")->text().isEmpty());
        QCOMPARE(w.field<QPushButton>("valmis")->text(), QString("&Kaikki valmista"));
        QCOMPARE(w.field<QSpinBox>("maara")->value(), 5);
        QCOMPARE(w.field<QSpinBox>("maara")->maximum(), 10);
        QCOMPARE(w.field<QSpinBox>("puskuri")->value(), 200);
        QCOMPARE(w.field<QSpinBox>("puskuri")->minimum(), 25);
        QCOMPARE(w.field<QSpinBox>("paclen")->value(), 230);
        QCOMPARE(w.field<QSpinBox>("kerralla")->maximum(), 500);
        QCOMPARE(w.field<QSpinBox>("o_aika")->value(), -1);
        QCOMPARE(w.field<QLineEdit>("c_lista")->text(), QString("lr"));
        QVERIFY(w.field<QCheckBox>("binrx")->isChecked());
        QVERIFY(w.field<QCheckBox>("onko_unproto")->isChecked());
        QVERIFY(w.prompter.shown.empty());
    }

    void aWrongPathGoesBackToThePath_data() {
        QTest::addColumn<bool>("withIni");
        QTest::addColumn<QString>("text");
        // Without t4.ini the first message is shown; with t4.ini but no t4.tnc, the second.
        QTest::newRow("no t4.ini") << false << "väärä polku t4.ini";
        QTest::newRow("no t4.tnc") << true << "väärä polku t4.tnc:lle";
    }
    void aWrongPathGoesBackToThePath() {
        QFETCH(bool, withIni);
        QFETCH(QString, text);
        Wizard w;
        test::TempProgramDir t4;
        if (withIni)
            t4.write("t4.ini", "MY_CALL=QQ1ZZZ\r\n");
        w.field<QLineEdit>("polku")->setText(t4.path());
        w.goTo(Tasetusfrm::TncPage);
        QCOMPARE(w.prompter.shown.size(), size_t(1));
        QCOMPARE(w.prompter.shown[0].text, text);
        // The refusal moves the wizard back to the T4 page, and the call field stays empty because
        // nothing was read.
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::T4Page));
        QVERIFY(w.field<QLineEdit>("kutsu")->text().isEmpty());
    }

    void leavingTheFirstPageReadsTheT4Folder() {
        Wizard w;
        test::TempProgramDir t4;
        writeT4(t4);
        // A path ending in a back slash is accepted.
        w.field<QLineEdit>("polku")->setText(t4.path() + "\\");
        w.goTo(Tasetusfrm::TncPage);
        QVERIFY(w.prompter.shown.empty());
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::TncPage));
        QCOMPARE(w.field<QLineEdit>("kutsu")->text(), QString("QQ1ZZZ"));
        QCOMPARE(w.field<QLineEdit>("boksi")->text(), QString("QQ2BBS"));
        QVERIFY(w.field<QRadioButton>("r19200")->isChecked());
        QCOMPARE(w.field<QSpinBox>("portinro")->value(), 2);
        QCOMPARE(w.field<QSpinBox>("kenelt")->value(), 32);
        QCOMPARE(w.field<QSpinBox>("aika")->value(), 39);
        QCOMPARE(w.field<QPlainTextEdit>("tnc")->toPlainText(), QString("; comment\nY 4\nMUISC"));
        QListWidget *ac = w.field<QListWidget>("ac");
        QCOMPARE(ac->count(), 2);
        // The two .ac files are listed, with cluster.ac in the first row.
        QCOMPARE(ac->item(0)->text(), QString("cluster.ac"));

        // What is changed on the pages stays when the same folder is left again.
        w.field<QSpinBox>("maara")->setValue(7);
        // Leaving the T4 page again with the same folder does not read it again, so the channel
        // count typed above survives.
        w.goTo(Tasetusfrm::T4Page);
        w.goTo(Tasetusfrm::ProgramPage);
        QCOMPARE(w.field<QSpinBox>("maara")->value(), 7);

        // Selecting cluster.ac makes dx_clu.txt, holding a connect to its call; bbs.txt is written
        // for the box call as well.
        ac->item(0)->setSelected(true);
        w.goTo(Tasetusfrm::AutoconPage);
        w.window.valmisClick();
        QVERIFY(w.prompter.shown.empty());
        QCOMPARE(w.setting("krx asetus", "kanavien maara"), QByteArray("7"));
        // The channel count of 7 replaces the 4 that the T4 TNC file gave in its first command.
        QCOMPARE(w.setting("TNC INIT", "x0"), QByteArray("Y 7"));
        QCOMPARE(w.setting("TNC INIT", "x1"), QByteArray("MUISC"));
        // The 19200 baud chosen from T4.ini is saved with N,8,1 after it.
        QCOMPARE(w.setting("portti asetus", "settings"), QByteArray("19200,N,8,1"));
        QCOMPARE(w.home.read("autocon/dx_clu.txt"), QByteArray("C QQ5DX\r\n"));
        QCOMPARE(w.home.read("autocon/bbs.txt"), QByteArray("C QQ2BBS\r\n"));
    }

    // Filled by hand without a T4 folder: a call typed in lower case is saved in upper case, and
    // the greeting is saved in Latin-1, so Ä and Ö become the bytes C4 and D6.
    void finishingSaysTheSetupIsDone() {
        Wizard w;
        QSignalSpy done(&w.window, &Tasetusfrm::setupDone);
        w.goTo(Tasetusfrm::ProgramPage);
        w.field<QLineEdit>("kutsu")->setText("qq1zzz-2");
        w.field<QLineEdit>("boksi")->setText("QQ2BBS");
        w.field<QLineEdit>("tervehdys")->setText("Hei ÄÖ");
        w.field<QCheckBox>("bintx")->setChecked(false);
        w.goTo(Tasetusfrm::TncPage);
        w.field<QLineEdit>("laite")->setText("/dev/ttyUSB0");
        w.goTo(Tasetusfrm::AutoconPage);
        w.window.valmisClick();
        QCOMPARE(done.count(), 1);
        QVERIFY(!w.window.isVisible());
        // A successful finish emits setupDone once, hides the window and leaves no failed attempt
        // behind.
        QVERIFY(!w.window.attemptStarted());
        QCOMPARE(w.window.progressText(), QString(".ac-tiedostot muunnettu yhteysskripteiksi"));
        QCOMPARE(w.setting("krx asetus", "oma kutsu"), QByteArray("QQ1ZZZ-2"));
        QCOMPARE(w.setting("krx asetus", "tervehdys"), QByteArray("Hei \xc4\xd6"));
        QCOMPARE(w.setting("krx asetus", "TX pakattu siirto"), QByteArray("0"));
        QCOMPARE(w.setting("portti asetus", "device"), QByteArray("/dev/ttyUSB0"));
        QCOMPARE(w.setting("portti asetus", "EMU"), QByteArray("0"));
    }

    void aValueTheSettingsCannotTakeIsRefused() {
        Wizard w;
        QSignalSpy done(&w.window, &Tasetusfrm::setupDone);
        // Finishing with an empty call is refused before anything is written: one message, a move
        // to the program page, no setupDone and no krx.ini.
        w.goTo(Tasetusfrm::AutoconPage);
        w.window.valmisClick();
        QCOMPARE(w.prompter.shown.size(), size_t(1));
        QCOMPARE(w.prompter.shown[0].text, QString("Anna oma kutsu."));
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::ProgramPage));
        QCOMPARE(done.count(), 0);
        QVERIFY(!w.window.attemptStarted());
        QVERIFY(!QFile::exists(w.home.filePath("krx.ini")));
    }

    // A failed attempt names the step reached; the wizard stays open to try again, and
    // closing it then says that nothing was made.
    void aFailedAttemptStaysOpen() {
        Wizard w;
        // A plain file named "data" sits where the setup needs a folder, so the attempt fails
        // partway.
        w.home.write("data", "a file where the folder should be");
        QSignalSpy done(&w.window, &Tasetusfrm::setupDone);
        w.goTo(Tasetusfrm::ProgramPage);
        w.field<QLineEdit>("kutsu")->setText("QQ1ZZZ");
        w.field<QLineEdit>("boksi")->setText("QQ2BBS");
        w.window.valmisClick();
        QCOMPARE(done.count(), 0);
        QVERIFY(w.window.isVisible());
        QVERIFY(w.window.attemptStarted());
        QCOMPARE(w.prompter.shown.size(), size_t(1));
        // The message begins with the text of the step reached, followed by a blank line; no
        // krx.ini is left.
        QVERIFY(w.prompter.shown[0].text.startsWith("ini talletettu\n\n"));
        QVERIFY(!QFile::exists(w.home.filePath("krx.ini")));
        // Closing after a failed attempt shows a second message; closing without any attempt shows
        // none.
        w.window.reject();
        QCOMPARE(w.prompter.shown.size(), size_t(2));
        QCOMPARE(w.prompter.shown[1].text, QString("INI-tiedostoja ei tehty"));
        QVERIFY(!w.window.isVisible());
    }

    void closingWithoutAnAttemptSaysNothing() {
        Wizard w;
        w.window.reject();
        QVERIFY(w.prompter.shown.empty());
        QVERIFY(!w.window.isVisible());
    }

    void theUserChoosesTheLanguage() {
        Wizard w;
        // Row 1 is English; the title, tab texts and button change as soon as it is chosen.
        w.field<QComboBox>("kieli")->setCurrentIndex(1);
        QCOMPARE(w.window.language(), Language::English);
        QCOMPARE(w.window.windowTitle(), QString("First setup"));
        QCOMPARE(w.window.pages()->tabText(Tasetusfrm::TncPage), QString("TNC settings"));
        QCOMPARE(w.field<QPushButton>("valmis")->text(), QString("&All done"));
        w.goTo(Tasetusfrm::AutoconPage);
        w.window.valmisClick();
        // The refusal also comes in the chosen language.
        QCOMPARE(w.prompter.shown.back().text, QString("Enter your own call."));
        w.field<QLineEdit>("kutsu")->setText("QQ1ZZZ");
        w.field<QLineEdit>("boksi")->setText("QQ2BBS");
        w.window.valmisClick();
        // The language is saved as its row number.
        QCOMPARE(w.setting("krx asetus", "kieli"), QByteArray("1"));
    }

    void startsInTheLanguageItIsGiven() {
        Wizard w(Language::English);
        // A wizard started in English shows row 1 in its language box.
        QCOMPARE(w.field<QComboBox>("kieli")->currentIndex(), 1);
        QCOMPARE(w.window.pages()->tabText(Tasetusfrm::T4Page), QString("T4 program"));
    }

    void ctrlPageDownAndUpTurnThePages() {
        Wizard w;
        QTest::keyClick(w.field<QLineEdit>("polku"), Qt::Key_PageDown, Qt::ControlModifier);
        // Only the first step needs events processed, since leaving the T4 page runs posted steps;
        // the later page turns take effect at once.
        QCoreApplication::processEvents();
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::TncPage));
        QTest::keyClick(w.field<QPlainTextEdit>("tnc"), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::ProgramPage));
        QTest::keyClick(w.field<QLineEdit>("kutsu"), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::TncPage));
    }

    // Enter goes on page by page; on the last page it finishes.
    void enterGoesOnAndFinishesOnTheLastPage() {
        Wizard w;
        QSignalSpy done(&w.window, &Tasetusfrm::setupDone);
        // Return is handled by the window's default button, seuraava, on every page but the last.
        QVERIFY(w.field<QPushButton>("seuraava")->isDefault());
        for (int page = Tasetusfrm::T4Page; page < Tasetusfrm::AutoconPage; ++page) {
            // Return is always sent to the path field; the default button reacts whichever page is
            // shown. Five presses move from the T4 page to the Autocon page.
            QTest::keyClick(w.field<QLineEdit>("polku"), Qt::Key_Return);
            QCoreApplication::processEvents();
            // The call and box are filled on the program page so that the final finish is not
            // refused.
            if (w.window.pages()->currentIndex() == Tasetusfrm::ProgramPage) {
                w.field<QLineEdit>("kutsu")->setText("QQ1ZZZ");
                w.field<QLineEdit>("boksi")->setText("QQ2BBS");
            }
        }
        QCOMPARE(w.window.pages()->currentIndex(), int(Tasetusfrm::AutoconPage));
        QVERIFY(w.field<QPushButton>("valmis")->isDefault());
        QVERIFY(!w.field<QPushButton>("seuraava")->isVisible());
        // On the last page valmis is the default and seuraava is hidden, so Return in the list
        // finishes.
        QTest::keyClick(w.field<QListWidget>("ac"), Qt::Key_Return);
        QCOMPARE(done.count(), 1);
    }
};

QTEST_MAIN(SetupWindowTest)
#include "test_setupwindow.moc"
