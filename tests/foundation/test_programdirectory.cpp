/*
 * Tests ProgramDirectory, which maps paths written with backslashes and in any letter case onto
 * entries under a home folder. Before each test, init creates three files with mixed-case names.
 * resolve must return the on-disk spelling of the parts that exist and keep the given spelling for
 * the parts that do not. resolveForWrite must also create the missing folders.
 */
#include "foundation/ProgramDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using krx::ProgramDirectory;

class ProgramDirectoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // Creates an empty file at a path relative to the temporary home, making its folders first.
    void touch(const QString &relative) {
        const QString path = home_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    // Qt Test runs init before every test function and every data row, so each case finds the
    // three files. The same QTemporaryDir serves all cases.
    void init() {
        QVERIFY(home_.isValid());
        touch("krx.ini");
        touch("mail/all/12.TXT");
        touch("Data/MISC.INI");
    }

    void findsExistingPathsWhateverTheirCase_data() {
        QTest::addColumn<QString>("systemPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("settings file") << "KRX.INI"
                                       << "krx.ini";
        QTest::newRow("message file") << "mail\\ALL\\12.txt"
                                      << "mail/all/12.TXT";
        // A leading backslash still resolves inside the home folder, and "data" matches the folder
        // stored as "Data".
        QTest::newRow("leading backslash") << "\\data\\misc.ini"
                                           << "Data/MISC.INI";
        QTest::newRow("forward slashes") << "MAIL/All/12.txt"
                                         << "mail/all/12.TXT";
        // Folders that exist take their on-disk case; only the missing parts keep the case given.
        QTest::newRow("new file in existing folder") << "mail\\ALL\\13.txt"
                                                     << "mail/all/13.txt";
        QTest::newRow("new folders keep their case") << "decode\\New\\a.BIN"
                                                     << "decode/New/a.BIN";
    }
    void findsExistingPathsWhateverTheirCase() {
        QFETCH(QString, systemPath);
        QFETCH(QString, expected);
        const ProgramDirectory directory(home_.path());
        QCOMPARE(directory.resolve(systemPath), QDir(home_.path()).filePath(expected));
    }

    void writeCreatesMissingFoldersWithTheCaseGiven() {
        const ProgramDirectory directory(home_.path());
        const QString path = directory.resolveForWrite("mail\\PERSONAL\\1.txt");
        QCOMPARE(path, QDir(home_.path()).filePath("mail/PERSONAL/1.txt"));
        QVERIFY(QFileInfo(QDir(home_.path()).filePath("mail/PERSONAL")).isDir());
        // exists finds the new folder whatever case is used, and the file itself was only
        // resolved, not created.
        QVERIFY(directory.exists("MAIL\\personal"));
        QVERIFY(!directory.exists("mail\\personal\\1.txt"));
    }

    void mainSettingsFileIsFoundInAnyCase() {
        const ProgramDirectory directory(home_.path());
        // The base name "KRX" yields the path of krx.ini despite the case difference.
        QCOMPARE(directory.mainSettingsPath("KRX"), QDir(home_.path()).filePath("krx.ini"));
    }
};

QTEST_GUILESS_MAIN(ProgramDirectoryTest)
#include "test_programdirectory.moc"
