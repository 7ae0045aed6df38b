#include "widgets/QtPrompter.h"
#include "widgets/QtWords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace krx;

Q_DECLARE_METATYPE(krx::ExistingFile)

namespace {

// The texts of the buttons of a box, read while it is up; the box is then closed.
QStringList buttonTextsOfABox(QtPrompter &prompter, QObject *context) {
    QStringList texts;
    QTimer::singleShot(0, context, [&texts] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                for (QAbstractButton *button : box->buttons())
                    texts << button->text().remove(QLatin1Char('&'));
                box->reject();
            }
    });
    prompter.message(QStringLiteral("Kysymys"), QStringLiteral("?"), MessageIcon::Question,
                     MessageButtons::YesNoCancel);
    texts.sort();
    return texts;
}

} // namespace

class QtPrompterTest : public QObject {
    Q_OBJECT

private slots:
    // Boxes of a Finnish program answer in Finnish, not with Qt's English buttons.
    void boxButtonsSpeakTheProgramsLanguage() {
        QtPrompter prompter;
        QtWords words;
        QVERIFY(!words.install(Language::English));
        QCOMPARE(buttonTextsOfABox(prompter, this), (QStringList{"Cancel", "No", "Yes"}));
        QVERIFY(words.install(Language::Finnish));
        QCOMPARE(buttonTextsOfABox(prompter, this), (QStringList{"Ei", "Kyllä", "Peru"}));
        QVERIFY(!words.install(Language::English));
        QCOMPARE(buttonTextsOfABox(prompter, this), (QStringList{"Cancel", "No", "Yes"}));
    }

    // A question whose Yes undoes work (cancel the running transfer?) has No as its default:
    // Enter answers No, and so does Esc.
    void noIsTheDefaultOfAQuestionThatUndoesWork_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void noIsTheDefaultOfAQuestionThatUndoesWork() {
        QFETCH(int, key);
        QtPrompter prompter;
        bool defaultIsNo = false;
        QTimer::singleShot(0, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                    defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
                    QTest::keyClick(box, Qt::Key(key));
                }
        });
        QVERIFY(prompter.message(QStringLiteral("Keskeytys"), QStringLiteral("?"),
                                 MessageIcon::Question,
                                 MessageButtons::YesNoDefaultNo) == MessageAnswer::No);
        QVERIFY(defaultIsNo);
    }

    // A file that is appended to loses nothing: its save dialog asks no "replace?" question.
    void saveDialogAsksToReplaceOnlyAFileItReplaces_data() {
        QTest::addColumn<ExistingFile>("existing");
        QTest::addColumn<bool>("asksToReplace");
        QTest::newRow("replace") << ExistingFile::Replace << true;
        QTest::newRow("append") << ExistingFile::Append << false;
    }
    void saveDialogAsksToReplaceOnlyAFileItReplaces() {
        QFETCH(ExistingFile, existing);
        QFETCH(bool, asksToReplace);
        int dialogsSeen = 0;
        bool confirmsOverwrite = false;
        // Runs inside the dialog's own event loop, once the dialog is up; cancels it.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(window);
                    dialog && dialog->isVisible()) {
                    ++dialogsSeen;
                    confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                    dialog->reject();
                }
        });
        QtPrompter prompter;
        QCOMPARE(
            prompter.saveFileName(QStringLiteral("log"), QDir::tempPath(), QString(), existing),
            std::optional<QString>());
        QCOMPARE(dialogsSeen, 1);
        QCOMPARE(confirmsOverwrite, asksToReplace);
    }

    // A fact in the caption (the newest message number, the station of a note) is in the text
    // as well: a narrow box cuts its title, and without a window manager there is none.
    void inputBoxCarriesItsCaptionInItsText() {
        QString title;
        QString label;
        QTimer::singleShot(0, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QInputDialog *>(window);
                    dialog && dialog->isVisible()) {
                    title = dialog->windowTitle();
                    label = dialog->labelText();
                    dialog->reject();
                }
        });
        QtPrompter prompter;
        QCOMPARE(prompter.input(QStringLiteral("BBS:n uusin viesti on 4711"),
                                QStringLiteral("Montako otetaan taaksepäin ?"),
                                QStringLiteral("200")),
                 std::optional<QString>());
        QCOMPARE(title, QStringLiteral("BBS:n uusin viesti on 4711"));
        QCOMPARE(label, QStringLiteral("BBS:n uusin viesti on 4711\nMontako otetaan taaksepäin ?"));
    }

    // A box belongs to the window that raised it: the active one (a dialog such as the search
    // window), so that it opens in front of it; the caption is its title, the program's title
    // when it names none.
    void boxBelongsToTheActiveWindow() {
        QWidget main;
        main.show();
        if (!QTest::qWaitForWindowActive(&main))
            QSKIP("this platform does not make windows active");
        QDialog search(&main);
        search.show();
        search.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        QTest::qWait(200); // a window manager settles the focus
        QTRY_COMPARE(QApplication::activeWindow(), &search);
        QtPrompter prompter;
        prompter.setParentWindow(&main);
        prompter.setApplicationTitle(QStringLiteral("KRX packet"));
        QWidget *owner = nullptr;
        QString title;
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                title = box->windowTitle();
                box->accept();
            }
        });
        prompter.show(
            QStringLiteral("A message matching the search\rcriteria could not be found."));
        QCOMPARE(owner, &search);
        QCOMPARE(title, QStringLiteral("KRX packet"));
    }
};

QTEST_MAIN(QtPrompterTest)
#include "test_qtprompter.moc"
