#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

using namespace krx;

Q_DECLARE_METATYPE(krx::ExistingFile)

class QtPrompterTest : public QObject {
    Q_OBJECT

private slots:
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
