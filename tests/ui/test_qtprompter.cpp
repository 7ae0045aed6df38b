#include "widgets/QtPrompter.h"
#include "widgets/QtWords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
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

    // Enter on a box whose default is No (the cancel question of a transfer) does not cancel.
    void enterOnABoxWhoseDefaultIsNoAnswersNo() {
        QtPrompter prompter;
        QTimer::singleShot(0, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                    QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(prompter.message(QStringLiteral("Keskeytys"), QStringLiteral("?"),
                                  MessageIcon::Question, MessageButtons::YesNoDefaultNo),
                 MessageAnswer::No);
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
};

QTEST_MAIN(QtPrompterTest)
#include "test_qtprompter.moc"
