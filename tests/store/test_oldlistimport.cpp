/*
 * Runs one import of an old-format list directory into an empty program directory in initTestCase.
 * Later slots each check one part of that outcome, so they rely on initTestCase having run first
 * and share home, old and imported. epurt.ini names four lists. The old directory holds a
 * two-record personal list, a one-record bulletin list, an empty list file, and nothing for
 * MISSING. prompter.shown collects any prompt, so an empty list shows the import needed no answer.
 */
#include "FakeSeams.h"
#include "ForeignRecords.h"
#include "TempProgramDir.h"
#include "store/DateConversion.h"
#include "store/ListFile.h"
#include "store/OldListImport.h"
#include "store/StoreReporter.h"

#include <QtTest>
#include <ctime>

using namespace krx;

namespace {

using test::foreignRecord;

std::vector<HeaderRecord> listIn(const test::TempProgramDir &dir, const QString &name) {
    // Reads back a list written by the import, so the checks compare decoded records rather than
    // bytes.
    return readListFile(dir.filePath(name), 500).records;
}

} // namespace

class OldListImportTest : public QObject {
    Q_OBJECT

    test::TempProgramDir home;
    test::TempProgramDir old;
    test::ScriptedPrompter prompter;
    bool imported = false;

private slots:
    void initTestCase() {
        home.write("epurt.ini",
                   "; lists\r\nQQ1ZZZ.LST  personal\r\nALL.LST\r\nEMPTY.LST\r\nMISSING.LST\r\n");
        old.write("QQ1ZZZ.LST",
                  foreignRecord('P', 'Y', 1234, "Hei \x84", 1700000000, "1234_QQ2BBS") +
                      foreignRecord('P', 'N', 1240, "Luonnos", 1700003600, QByteArray(20, 'B')));
        old.write("QQ1ZZZ/1234", "Viesti \x84\r\n");
        old.write("QQ1ZZZ.NUM", " 1240 1240\r\n");
        old.write("ALL.LST", foreignRecord('B', 'R', 777, "Bulletin", 0, "777_QQ2BBS"));
        old.write("ALL/777", "\x84 go_7+. part\r\n stop_7+.\r\n");
        old.write("ALL.NUM", " 777 700\r\n");
        old.write("EMPTY.LST", QByteArray());
        // Titles and message texts are converted with this code page, as the expected bytes in the
        // checks show.
        const OemConversion oem(OemCodePage::Ibm850, true);
        const ProgramDirectory directory(home.path());
        const StoreReporter reporter(prompter, Language::Finnish);
        // The own call is given in lower case yet still selects the QQ1ZZZ list as the personal
        // one.
        imported = OldListImport(directory, oem, reporter).ImportOldLists(old.path(), "qq1zzz");
    }

    void everythingWasWritten() {
        QVERIFY(imported);
        QVERIFY(prompter.shown.empty());
        for (const char *folder : {"mail/QQ1ZZZ", "mail/ALL", "mail/EMPTY", "mail/MISSING"})
            QVERIFY2(QFileInfo(home.filePath(QLatin1String(folder))).isDir(), folder);
        // A list with no old file still gets its mail folder, but no list file.
        QVERIFY(!QFile::exists(home.filePath("data/MISSING.LST")));
    }

    void personalListGetsLocalNumbers() {
        const std::vector<HeaderRecord> personal = listIn(home, "data/QQ1ZZZ.LST");
        QCOMPARE(int(personal.size()), 2);
        // Personal records are renumbered from 100 in order, and the number file then holds 101
        // for both numbers.
        QCOMPARE(personal[0].number, 100);
        QCOMPARE(personal[1].number, 101);
        QCOMPARE(personal[0].bbs_number, 1241);
        QCOMPARE(personal[0].size, 1734);
        QCOMPARE(personal[0].kind, 'P');
        QCOMPARE(personal[0].status, 'Y');
        QCOMPARE(personal[0].from.text(), QByteArray("QQ3ABC"));
        QCOMPARE(personal[0].via.text(), QByteArray("WW"));
        QCOMPARE(personal[0].to.text(), QByteArray("QQ1ZZZ"));
        QCOMPARE(personal[0].title.text(), QByteArray("Hei \xe4"));
        QCOMPARE(personal[0].bid.text(), QByteArray("1234_QQ2BBS"));
        QVERIFY(personal[1].bid.isEmpty()); // 20 characters do not fit
        // 1700000000 seconds after the epoch is 2023-11-14 22:13:20 UTC. The second record, 3600
        // seconds later, is one hour on.
        const QDateTime stamp(QDate(2023, 11, 14), QTime(22, 13, 20));
        QCOMPARE(fromRecordDate(personal[0].bbs_time), stamp);
        QCOMPARE(personal[0].stored_time, personal[0].bbs_time);
        QCOMPARE(fromRecordDate(personal[1].bbs_time), stamp.addSecs(3600));
        QCOMPARE(home.read("data/QQ1ZZZ.num"), QByteArray(" 101 101\r\n"));
    }

    void otherListsKeepTheirNumbers() {
        const std::vector<HeaderRecord> all = listIn(home, "data/ALL.LST");
        QCOMPARE(int(all.size()), 1);
        // Other lists keep the old numbers, and their number line is copied unchanged.
        QCOMPARE(all[0].number, 777);
        // Time 0 becomes the epoch itself, not an empty date.
        QCOMPARE(fromRecordDate(all[0].bbs_time), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
        QCOMPARE(home.read("data/ALL.num"), QByteArray(" 777 700\r\n"));
        // An empty old list becomes a file holding only the mark.
        QCOMPARE(home.read("data/EMPTY.LST"), ListFile::mark);
    }

    void readAndFetchedMessagesAreCopied() {
        QCOMPARE(home.read("mail/QQ1ZZZ/100.txt"), QByteArray("Viesti \xe4\r\n"));
        // Only messages that exist in the old directory are copied; the 'N' record has none.
        QVERIFY(!QFile::exists(home.filePath("mail/QQ1ZZZ/101.txt"))); // not sent: no copy
        // a message with 7plus sections is copied as it is
        QCOMPARE(home.read("mail/ALL/777.txt"), QByteArray("\x84 go_7+. part\r\n stop_7+.\r\n"));
    }

    void noTemporaryFileIsLeft() {
        // The data directory holds only the final lists and number files, so no working file of
        // the import is left behind.
        QCOMPARE(QDir(home.filePath("data")).entryList(QDir::Files),
                 (QStringList{"ALL.LST", "ALL.num", "EMPTY.LST", "QQ1ZZZ.LST", "QQ1ZZZ.num"}));
    }
};

int main(int argc, char *argv[]) {
    // Imported time stamps are shown in local time; the expected values are for UTC.
    qputenv("TZ", "UTC");
    tzset();
    QCoreApplication app(argc, argv);
    OldListImportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_oldlistimport.moc"
