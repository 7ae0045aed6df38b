/*
 * Qt Test suite for AddressBook, which reads and writes a tab-separated file of call, note and via
 * fields. Each test writes the file in a temporary folder, builds an AddressBook on it and checks
 * the parsed entries, prefix lookups, appended lines, full saves or the stable sort by call.
 * init() deletes the file before every test, so no case sees another's data.
 */
#include "messages/AddressBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;

Q_DECLARE_METATYPE(std::vector<krx::AddressEntry>)

namespace {

QByteArray contentOf(const QString &path) {
    QFile file(path);
    // A missing file reads as "(missing)" rather than empty, so a test expecting empty content
    // still fails when nothing was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    // QVERIFY only returns from this helper on failure; the calling test records the failure but
    // keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestAddressBook : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("abook.txt")); }

private slots:
    void init() { QFile::remove(path()); }

    void displayDropsOneAtAndTrims() {
        write(path(), "QQ2BBS\tsysop\t@QQ3NOD\r\n QQ5XYZ \t Pekka \t@@QQ9BBS \r\nLONELY\n");
        const std::vector<AddressEntry> expected{
            {"QQ2BBS", "sysop", "QQ3NOD"}, {"QQ5XYZ", "Pekka", "@QQ9BBS"}, {"LONELY", "", ""}};
        // Fields split on tabs and are trimmed; only one leading @ is dropped from via ("@@QQ9BBS"
        // gives "@QQ9BBS"), and a bare call gets an empty note and via.
        QCOMPARE(AddressBook(path()).entries(), expected);
    }

    void lookupsMatchTheBeginningOfALine_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QByteArray>("via");
        // "QQ2" is known because it matches the start of the "QQ2BBS" line; " qq5xyz " matches
        // after trimming and upper-casing, and its via " qq9bbs " comes back as "QQ9BBS".
        QTest::newRow("whole call") << QByteArray("QQ2BBS") << true << QByteArray("@QQ3NOD");
        QTest::newRow("prefix of a call") << QByteArray("QQ2") << true << QByteArray("@QQ3NOD");
        QTest::newRow("lower case, blanks")
            << QByteArray(" qq5xyz ") << true << QByteArray("QQ9BBS");
        QTest::newRow("unknown") << QByteArray("QQ7AAA") << false << QByteArray();
        // An empty call matches no line, even though every line starts with an empty prefix.
        QTest::newRow("empty call") << QByteArray("") << false << QByteArray();
        QTest::newRow("line without via") << QByteArray("NOVIA") << true << QByteArray();
    }
    void lookupsMatchTheBeginningOfALine() {
        QFETCH(QByteArray, call);
        QFETCH(bool, known);
        QFETCH(QByteArray, via);
        write(path(), "QQ2BBS\tsysop\t@QQ3NOD\r\nqq5xyz\tnote\t qq9bbs \r\nNOVIA\tjust a note\r\n");
        const AddressBook book(path());
        QCOMPARE(book.isKnown(call), known);
        QCOMPARE(book.viaOf(call), via);
    }

    void missingFileIsAnEmptyBookAndAddCreatesIt() {
        AddressBook book(path());
        QVERIFY(book.entries().empty());
        QVERIFY(!book.isKnown("QQ2BBS"));
        QVERIFY(book.addLine("QQ2BBS\tnote\tQQ3NOD").ok());
        QVERIFY(book.addLine("QQ4ABC\t\tQQ2BBS").ok());
        // Each appended line gets a CR LF line end.
        QCOMPARE(contentOf(path()), QByteArray("QQ2BBS\tnote\tQQ3NOD\r\nQQ4ABC\t\tQQ2BBS\r\n"));
        // The appended line is visible to lookups without building a new AddressBook.
        QCOMPARE(book.viaOf("qq4abc"), QByteArray("QQ2BBS"));
    }

    // A book whose last line lacks its line end (edited by hand) keeps that line whole.
    void addedLineStartsOnALineOfItsOwn_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // A last line without a line end gets CR LF added before the new line; an LF-ended file
        // keeps its LF, but the new line still ends in CR LF.
        QTest::newRow("no line end") << QByteArray("QQ2BBS\tsysop\tQQ3NOD")
                                     << QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ4ABC\t\tQQ2BBS\r\n");
        QTest::newRow("CR LF") << QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\n")
                               << QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ4ABC\t\tQQ2BBS\r\n");
        QTest::newRow("LF") << QByteArray("QQ2BBS\tsysop\tQQ3NOD\n")
                            << QByteArray("QQ2BBS\tsysop\tQQ3NOD\nQQ4ABC\t\tQQ2BBS\r\n");
        QTest::newRow("empty file") << QByteArray("") << QByteArray("QQ4ABC\t\tQQ2BBS\r\n");
    }
    void addedLineStartsOnALineOfItsOwn() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        write(path(), before);
        AddressBook book(path());
        QVERIFY(book.addLine("QQ4ABC\t\tQQ2BBS").ok());
        QCOMPARE(contentOf(path()), after);
        QCOMPARE(book.viaOf("QQ4ABC"), QByteArray("QQ2BBS"));
    }

    void saveDropsRowsWithoutCallAndTrims() {
        AddressBook book(path());
        QVERIFY(book.save({{" QQ2BBS ", " sysop ", " QQ3NOD "},
                           {"  ", "orphan", "X"},
                           {"QQ4ABC", "", ""}})
                    .ok());
        // The blank-call row is dropped after trimming, while empty note and via still leave both
        // tabs.
        QCOMPARE(contentOf(path()), QByteArray("QQ2BBS\tsysop\tQQ3NOD\r\nQQ4ABC\t\t\r\n"));
        QVERIFY(book.save({}).ok());
        // Saving no entries leaves an empty file rather than removing it, which would read as
        // "(missing)".
        QCOMPARE(contentOf(path()), QByteArray());
    }

    void saveIntoAMissingFolderFails() {
        AddressBook book(dir_.filePath(QStringLiteral("no/such/folder/abook.txt")));
        // Missing folders are not created, so both save and addLine report failure.
        QVERIFY(!book.save({{"QQ2BBS", "", ""}}).ok());
        QVERIFY(!book.addLine("QQ2BBS\t\t").ok());
    }

    void sortsByCallInUpperCaseKeepingEqualCallsInOrder() {
        std::vector<AddressEntry> entries{
            {"qq5xyz", "1", ""}, {"QQ2BBS", "2", ""}, {"QQ5XYZ", "3", ""}, {"AA1A", "4", ""}};
        AddressBook::sortByCall(entries);
        QStringList notes;
        for (const AddressEntry &entry : entries)
            notes << QString::fromLatin1(entry.note);
        // The key is the upper-cased call, so AA1A, QQ2BBS, QQ5XYZ; the sort is stable, so
        // "qq5xyz" (1) stays before "QQ5XYZ" (3) as in the input.
        QCOMPARE(notes, (QStringList{"4", "2", "1", "3"}));
    }
};

QTEST_GUILESS_MAIN(TestAddressBook)
#include "test_addressbook.moc"
