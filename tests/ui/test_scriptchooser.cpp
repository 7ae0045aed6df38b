/*
 * Drives the script chooser for channel 2 through its buttons, keys and editor. It runs on a
 * temporary program folder whose autocon scripts are written before the chooser is built, with a
 * scripted prompter that answers its questions in advance and records what it showed. Each test
 * builds a Fixture and spies on the chosen signal, which carries the channel and an optional
 * script path. It then checks that signal's count and arguments, the list, the editing state and
 * the files left on disk. The chooser is held through a QPointer because closing it may end with
 * the chooser deleting itself.
 */
#include "FakeSeams.h"
#include "TempProgramDir.h"
#include "core/ScriptLibrary.h"
#include "core/ui/TYhteys.h"
#include "foundation/ProgramDirectory.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace krx;

namespace {

// The chooser for channel 2 on a program directory with the given scripts.
class Fixture {
public:
    // By default two scripts are written, each holding one CRLF-ended line, so the list starts
    // with two rows and the editor later shows the line ending as a plain "\n".
    explicit Fixture(const QStringList &scripts = {"bbs.txt", "dx_clu.txt"})
        : directory(home.path()), library(directory) {
        for (const QString &name : scripts)
            home.write("autocon/" + name, "c QQ2BBS\r\n");
        // Built only after the scripts are on disk, so its list already holds them when the first
        // check runs.
        chooser = new TYhteys(2, library, prompter, Language::Finnish, true);
    }
    // If the chooser has already gone, the QPointer gives null and deleting null does nothing, so
    // a closed chooser is never deleted twice.
    ~Fixture() { delete chooser.data(); } // closed ones wait for a deferred delete

    // Names are relative to the temporary home, for example "autocon/bbs.txt".
    bool exists(const QString &name) const { return QFile::exists(home.filePath(name)); }

    // Declared first because members are built in declaration order, and directory and library are
    // made from its path; moving it below them would give them a folder that does not yet exist.
    test::TempProgramDir home;
    ProgramDirectory directory;
    ScriptLibrary library;
    test::ScriptedPrompter prompter;
    QPointer<TYhteys> chooser;
};

} // namespace

class ScriptChooserTest : public QObject {
    Q_OBJECT

private slots:
    // The first row is current when the chooser opens; moving to row 1 and pressing OK must report
    // dx_clu.txt with a back slash between the folder and the name.
    void okReportsTheSelectedScript() {
        Fixture f;
        QSignalSpy chosen(f.chooser, &TYhteys::chosen);
        QCOMPARE(f.chooser->fileList()->count(), 2);
        QCOMPARE(f.chooser->fileList()->currentItem()->text(), QString("bbs.txt"));
        QCOMPARE(f.chooser->windowTitle(), QString("Yhteys CH 2"));
        f.chooser->fileList()->setCurrentRow(1);
        f.chooser->OKBtnClick();
        QCOMPARE(chosen.size(), 1);
        // The signal's first argument is the channel given to the constructor, the second the
        // optional script path.
        QCOMPARE(chosen[0][0].toInt(), 2);
        QCOMPARE(chosen[0][1].value<std::optional<QString>>(),
                 std::optional<QString>("autocon\\dx_clu.txt"));
    }

    // Two ways to end without a script: Cancel with a script in the list, and OK on an empty
    // folder; both still emit chosen exactly once, carrying no path.
    void cancelAndAnEmptyFolderReportNothing_data() {
        QTest::addColumn<QStringList>("scripts");
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << QStringList{"bbs.txt"} << false;
        QTest::newRow("OK with no script") << QStringList{} << true;
    }
    void cancelAndAnEmptyFolderReportNothing() {
        QFETCH(QStringList, scripts);
        QFETCH(bool, ok);
        Fixture f(scripts);
        QSignalSpy chosen(f.chooser, &TYhteys::chosen);
        // Both branches are void calls, so the conditional only picks which button is pressed.
        ok ? f.chooser->OKBtnClick() : f.chooser->CancelBtnClick();
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!chosen[0][1].value<std::optional<QString>>());
    }

    // Esc and the window's close button choose nothing, and say so once; Esc in the editor
    // goes back to the list.
    void escAndTheCloseButtonReportNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("the close button") << false;
    }
    void escAndTheCloseButtonReportNothing() {
        QFETCH(bool, escape);
        Fixture f;
        QSignalSpy chosen(f.chooser, &TYhteys::chosen);
        f.chooser->show();
        if (escape)
            QTest::keyClick(f.chooser, Qt::Key_Escape);
        else
            f.chooser->close();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toInt(), 2);
        QVERIFY(!chosen[0][1].value<std::optional<QString>>());
        // After closing, the chooser is either already deleted, which nulls the QPointer, or
        // merely hidden; both pass.
        QVERIFY(!f.chooser || !f.chooser->isVisible());
    }

    void escInTheEditorGoesBackToTheList() {
        Fixture f;
        QSignalSpy chosen(f.chooser, &TYhteys::chosen);
        f.chooser->show();
        // Opens the editor on the current script, so Esc then has an editor to leave.
        f.chooser->Muokkaa1Click();
        QVERIFY(f.chooser->isEditing());
        QTest::keyClick(f.chooser, Qt::Key_Escape);
        QVERIFY(!f.chooser->isEditing());
        QVERIFY(f.chooser->isVisible());
        // Leaving the editor is not a choice, so chosen must not be emitted.
        QVERIFY(chosen.isEmpty());
    }

    // New: ".txt" is added unless the name ends in it, in any case; a name with a folder in
    // it is refused and nothing is written.
    void newScriptNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("without extension") << "node"
                                           << "autocon/node.txt";
        QTest::newRow("extension in capitals") << "NODE.TXT"
                                               << "autocon/NODE.TXT";
        QTest::newRow("a folder") << "../evil" << QString();
        QTest::newRow("a back slash") << "x\\y" << QString();
    }
    void newScriptNames() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Fixture f;
        // The name is queued before the click because the new-script step asks the prompter for it
        // straight away.
        f.prompter.inputNext(typed);
        f.chooser->Uusi1Click();
        QVERIFY(f.chooser->isEditing());
        QCOMPARE(f.chooser->windowTitle(), QString("Editoidaan.."));
        // Lines end in "\n" here; saving must write "\r\n" between them and add nothing after the
        // last line.
        f.chooser->editor()->setPlainText("c QQ3NOD\nC QQ2BBS");
        f.chooser->talletaClick();
        // An empty expected path marks a refused name: the editor stays open, the last message
        // shown names the refusal, and no file appears either inside autocon or one level above
        // it.
        if (written.isEmpty()) {
            QVERIFY(f.chooser->isEditing());
            QVERIFY(f.prompter.shown.back().text.contains("ei voi käyttää"));
            QVERIFY(!f.exists("evil.txt") && !f.exists("autocon/x"));
            return;
        }
        QVERIFY(!f.chooser->isEditing());
        QCOMPARE(f.chooser->windowTitle(), QString("Yhteys CH 2"));
        QFile file(f.home.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("c QQ3NOD\r\nC QQ2BBS"));
        // The two fixture scripts plus the new one.
        QCOMPARE(f.chooser->fileList()->count(), 3);
    }

    void modifyRewritesTheSelectedScript() {
        Fixture f;
        f.chooser->Muokkaa1Click();
        // The script's CRLF ending appears as "\n" in the editor.
        QCOMPARE(f.chooser->editor()->toPlainText(), QString("c QQ2BBS\n"));
        f.chooser->editor()->setPlainText("c QQ9BBS");
        f.chooser->talletaClick();
        // Saved text gets no line end added when the editor's text has none.
        QCOMPARE(f.library.read("bbs.txt"), std::optional(QByteArray("c QQ9BBS")));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("yes") << MessageAnswer::Yes << false;
        QTest::newRow("no") << MessageAnswer::No << true;
    }
    void deleteAsksFirst() {
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, kept);
        Fixture f;
        // The answer is queued before the click because deleting asks first.
        f.prompter.answerNext(answer);
        f.chooser->Poista1Click();
        QCOMPARE(f.prompter.shown.back().text,
                 QString("Haluatko poistaa tämän bbs.txt Connect-tiedoston ??"));
        QCOMPARE(f.exists("autocon/bbs.txt"), kept);
        // A "yes" removes both the file and its row, leaving one of the two scripts.
        QCOMPARE(f.chooser->fileList()->count(), kept ? 2 : 1);
    }

    // Opened for a missing script: straight into the editor; saving writes it, asks for the
    // command to run again and closes without a choice.
    void aMissingScriptIsWrittenAndTheCommandRerun() {
        // An empty folder, so the script to be edited does not exist yet.
        Fixture f(QStringList{});
        QSignalSpy saved(f.chooser, &TYhteys::missingScriptSaved);
        QSignalSpy chosen(f.chooser, &TYhteys::chosen);
        f.chooser->editMissingScript("bbs.txt");
        QVERIFY(f.chooser->isEditing());
        f.chooser->editor()->setPlainText("c QQ2BBS");
        f.chooser->talletaClick();
        QVERIFY(f.exists("autocon/bbs.txt"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(chosen.size(), 1);
        // Saving a missing script signals missingScriptSaved and also closes with an empty choice,
        // both once.
        QVERIFY(!chosen[0][1].value<std::optional<QString>>());
    }
};

QTEST_MAIN(ScriptChooserTest)
#include "test_scriptchooser.moc"
