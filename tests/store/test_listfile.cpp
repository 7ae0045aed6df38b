/*
 * Tests the list store: ListFile's counting, reading, scanning, appending and in-place writes,
 * NumberFile's one-line format, ListRewriter's backup-and-replace cycle and MessageFolder's
 * per-number files. Each test writes its input bytes into the temporary program directory held in
 * dir, runs the store code on that path, and then compares the bytes on disk. Every check
 * therefore covers the file format as well as the returned values. Failure cases compare FileError
 * kinds. While a FileSizeLimit is in scope, a write beyond its byte count is expected to fail.
 */
#include "FileSizeLimit.h"
#include "StoreFixture.h"
#include "TempProgramDir.h"
#include "store/ListFile.h"
#include "store/ListRewriter.h"
#include "store/MessageFiles.h"
#include "store/NumberFile.h"

#include <QtTest>

using namespace krx;
using krx::test::header;

namespace {

// Builds the exact bytes a list file should hold: the mark, then each record's encoding in order.
// An empty vector gives the mark alone, which the tests use as the empty list.
QByteArray listOf(const std::vector<HeaderRecord> &records) {
    QByteArray content = ListFile::mark;
    for (const HeaderRecord &record : records)
        content += record.encode();
    return content;
}

} // namespace

class ListFileTest : public QObject {
    Q_OBJECT

    test::TempProgramDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    // Counting, the grid and appending agree: up to the whole mark, a list holds nothing.
    void fileUpToTheMarkIsAnEmptyList_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("mark only") << ListFile::mark;
        QTest::newRow("zero bytes") << QByteArray();
        // The offsets in later tests take the mark as 3 bytes. So these rows cover every length
        // from zero up to the whole mark, and each must read as empty rather than corrupt.
        QTest::newRow("one byte") << QByteArray(1, '\0');
        QTest::newRow("two bytes") << QByteArray("\x00\x00", 2);
    }
    void fileUpToTheMarkIsAnEmptyList() {
        QFETCH(QByteArray, content);
        dir.write("empty.lst", content);
        const ListFile file(path("empty.lst"));
        QCOMPARE(file.recordCount().value(), 0);
        int visits = 0;
        QVERIFY(file.scan(5, [&](int, const HeaderRecord &) { ++visits; }).ok());
        QCOMPARE(visits, 0);
        const ListContents contents = readListFile(path("empty.lst"), 500);
        QVERIFY(!contents.error);
        QVERIFY(contents.records.empty());
        // Reading past the end of a healthy file gives Failed. This keeps an index out of range
        // apart from a Corrupt or Missing file.
        QCOMPARE(file.ReadHeader(0).error().kind, FileError::Kind::Failed);
        QCOMPARE(file.AppendRaw(header(7)).value(), 0);
        QCOMPARE(dir.read("empty.lst"), listOf({header(7)}));
    }

    void lengthOffByOneIsCorrupt_data() {
        QTest::addColumn<QByteArray>("content");
        // One stray byte after a whole record, or a file cut to 100 bytes (mark plus part of a
        // record), gives a length that is not the mark plus a whole number of records.
        QTest::newRow("one byte too many") << listOf({header(1)}) + 'x';
        QTest::newRow("half record") << listOf({header(1)}).left(100);
    }
    void lengthOffByOneIsCorrupt() {
        QFETCH(QByteArray, content);
        dir.write("bad.lst", content);
        const ListFile file(path("bad.lst"));
        // Each reader checks the length before doing anything else, so counting, reading, scanning
        // and readListFile all report the same fault.
        QCOMPARE(file.recordCount().error().kind, FileError::Kind::Corrupt);
        QCOMPARE(file.ReadHeader(0).error().kind, FileError::Kind::Corrupt);
        QCOMPARE(file.scan(5, [](int, const HeaderRecord &) {}).error().kind,
                 FileError::Kind::Corrupt);
        QVERIFY(readListFile(path("bad.lst"), 5).error);
    }

    void corruptFileIsNeverWritten() {
        const QByteArray content = listOf({header(1)}) + 'x';
        dir.write("bad2.lst", content);
        const ListFile file(path("bad2.lst"));
        QVERIFY(!file.AppendRaw(header(2)).ok());
        QVERIFY(!file.SetHeaderStatus(0, 'K').ok());
        QCOMPARE(dir.read("bad2.lst"), content);
    }

    void missingFileIsReportedAsMissing() {
        const ListFile file(path("none.lst"));
        QVERIFY(!file.exists());
        // A missing file is its own kind, apart from the Failed kind of an out-of-range index and
        // the Corrupt kind of a bad length.
        QCOMPARE(file.ReadHeader(0).error().kind, FileError::Kind::Missing);
        QCOMPARE(file.scan(5, [](int, const HeaderRecord &) {}).error().kind,
                 FileError::Kind::Missing);
    }

    void appendCreatesAMissingFileWithTheMarkFirst() {
        const ListFile file(path("new.lst"));
        // Appending returns the new record's index: 0 for the first record in a newly created
        // file, then 1.
        QCOMPARE(file.AppendRaw(header(7)).value(), 0);
        QCOMPARE(file.AppendRaw(header(8)).value(), 1);
        QCOMPARE(dir.read("new.lst"), listOf({header(7), header(8)}));
    }

    void writeHeaderReplacesInPlaceAndKeepsTheMark() {
        dir.write("w.lst", listOf({header(1), header(2), header(3)}));
        const ListFile file(path("w.lst"));
        // WriteHeader returns the index it wrote. Only record 1 changes; records 0 and 2 and the
        // mark stay byte for byte.
        QCOMPARE(file.WriteHeader(header(20, 'R'), 1).value(), 1);
        QCOMPARE(dir.read("w.lst"), listOf({header(1), header(20, 'R'), header(3)}));
        QCOMPARE(file.ReadHeader(1).value(), header(20, 'R'));
    }

    void writingPastTheEndLeavesNoGap() {
        dir.write("gap.lst", listOf({header(1)}));
        const ListFile file(path("gap.lst"));
        // Index 3 on a one-record list would leave records 1 and 2 undefined, so the write is
        // refused and record 1 still does not exist afterwards.
        QVERIFY(!file.WriteHeader(header(5), 3).ok());
        QVERIFY(!file.ReadHeader(1).ok());
        QCOMPARE(dir.read("gap.lst"), listOf({header(1)}));
    }

    void setHeaderStatusChangesOneByte() {
        const QByteArray before = listOf({header(1), header(2)});
        dir.write("s.lst", before);
        QVERIFY(ListFile(path("s.lst")).SetHeaderStatus(1, 'K').ok());
        QByteArray expected = before;
        // 3 mark bytes plus 216 bytes of record 0, plus 1, gives offset 220: the status byte,
        // which is the second byte of record 1.
        expected[3 + 216 + 1] = 'K';
        QCOMPARE(dir.read("s.lst"), expected);
    }

    // A header marked to be killed keeps the letter it had in the padding byte after the
    // status; leaving the mark clears it, so the record is as any other writer leaves it.
    void statusBeforeKillIsKeptBesideTheStatus() {
        const QByteArray before = listOf({header(1), header(2, 'N')});
        dir.write("k.lst", before);
        const ListFile file(path("k.lst"));
        // The third argument keeps the earlier letter at offset 221, the byte just after the
        // status.
        QVERIFY(file.SetHeaderStatus(1, 'K', 'N').ok());
        QByteArray expected = before;
        expected[3 + 216 + 1] = 'K';
        expected[3 + 216 + 2] = 'N';
        QCOMPARE(dir.read("k.lst"), expected);
        QCOMPARE(file.ReadHeader(1).value().statusBeforeKill, 'N');
        // The two-argument form also clears that byte, so the file returns to exactly its first
        // bytes.
        QVERIFY(file.SetHeaderStatus(1, 'N').ok());
        QCOMPARE(dir.read("k.lst"), before);
    }

    void scanVisitsEveryRecordAcrossBlocks() {
        std::vector<HeaderRecord> records;
        // 23 records read in blocks of 5 gives blocks of 5, 5, 5, 5 and 3, so the short last block
        // is exercised too.
        for (int i = 0; i < 23; ++i)
            records.push_back(header(100 + i));
        dir.write("many.lst", listOf(records));
        std::vector<int> indexes;
        std::vector<qint32> numbers;
        QVERIFY(ListFile(path("many.lst"))
                    .scan(5,
                          [&](int index, const HeaderRecord &record) {
                              indexes.push_back(index);
                              numbers.push_back(record.number);
                          })
                    .ok());
        QCOMPARE(int(indexes.size()), 23);
        for (int i = 0; i < 23; ++i) {
            // Indexes count from the start of the file, not from the start of each block.
            QCOMPARE(indexes[i], i);
            QCOMPARE(numbers[i], 100 + i);
        }
        QCOMPARE(readListFile(path("many.lst"), 5).records, records);
    }

    void lastSeenIndexIsTheLastNotAboveTheMark() {
        const std::vector<HeaderRecord> records{header(5), header(9), header(7), header(12)};
        // The numbers are 5, 9, 7, 12. With mark 8, indexes 0 and 2 qualify, and the last of them
        // is 2, not the index of the highest number. Mark 4 matches none and gives -1. Mark 100
        // matches all four and gives 3.
        QCOMPARE(lastSeenIndex(records, 8), 2);
        QCOMPARE(lastSeenIndex(records, 4), -1);
        QCOMPARE(lastSeenIndex(records, 100), 3);
    }

    void aFailedAppendLeavesTheListAsItWas() {
        const QByteArray before = listOf({header(1), header(2)});
        dir.write("full.lst", before);
        {
            // The limit leaves 100 bytes of room, fewer than one 216-byte record, so the append
            // cannot fit.
            const test::FileSizeLimit fullDisk(before.size() + 100);
            QVERIFY(!ListFile(path("full.lst")).AppendRaw(header(3)).ok());
        }
        // No partial record is left behind: the file is identical to the one written before.
        QCOMPARE(dir.read("full.lst"), before);
    }

    void numberLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("seen");
        QTest::newRow("canonical") << QByteArray(" 100 0\r\n") << 100 << 0;
        // Both numbers follow a leading space. The first is the list's number, and the second is
        // the number of the last record seen.
        QTest::newRow("two numbers") << QByteArray(" 261692 261600") << 261692 << 261600;
        QTest::newRow("only A") << QByteArray(" 55") << 55 << 0;
        // An unreadable field becomes 0 without shifting the other field: " x 12" still gives 12
        // as the second number.
        QTest::newRow("unreadable A") << QByteArray(" x 12") << 0 << 12;
        QTest::newRow("unreadable B") << QByteArray(" 12 y") << 12 << 0;
        QTest::newRow("second line ignored") << QByteArray(" 1 2\r\n 3 4\r\n") << 1 << 2;
        // Empty text, like a missing field, gives zeros rather than an error.
        QTest::newRow("empty") << QByteArray() << 0 << 0;
    }
    void numberLines() {
        QFETCH(QByteArray, text);
        QFETCH(int, first);
        QFETCH(int, seen);
        QCOMPARE(NumberFile::parse(text), (NumberLine{first, seen}));
    }

    void numberFileIsWrittenWhole() {
        const NumberFile file(path("ALL.num"));
        // A missing number file reads as no value.
        QVERIFY(!file.read());
        QVERIFY(file.writeVerified({261692, 261600}, 3).ok());
        // The written form is a space before each number and a CRLF at the end, 16 bytes in all
        // here.
        QCOMPARE(dir.read("ALL.num"), QByteArray(" 261692 261600\r\n"));
        QCOMPARE(file.read(), (NumberLine{261692, 261600}));
    }

    void numberFileOnAFullDiskKeepsItsOldLine() {
        dir.write("FULL.num", " 5 6\r\n");
        const NumberFile file(path("FULL.num"));
        FileStatus written = Done{};
        {
            // 4 bytes is less than both the new 16-byte line and the old 6-byte line. Yet the old
            // line survives, and the error names the number file's own path.
            const test::FileSizeLimit fullDisk(4);
            written = file.writeVerified({261692, 261600}, 3);
        }
        QVERIFY(!written.ok());
        QCOMPARE(written.error().path, path("FULL.num"));
        QCOMPARE(dir.read("FULL.num"), QByteArray(" 5 6\r\n"));
    }

    void rewriterReplacesTheListAndKeepsTheBackup() {
        const QByteArray before = listOf({header(1), header(2)});
        dir.write("r.lst", before);
        dir.write("r.bak", "an older backup");
        ListRewriter rewriter(path("r.lst"), path("r.bak"), 4);
        QVERIFY(rewriter.begin().ok());
        QVERIFY(rewriter.add(header(2)).ok());
        QVERIFY(rewriter.commit().ok());
        // written() counts the records added since begin(): here 1 of the 2 originals.
        QCOMPARE(rewriter.written(), 1);
        QCOMPARE(dir.read("r.lst"), listOf({header(2)}));
        // On commit the previous list replaces whatever backup was there before.
        QCOMPARE(dir.read("r.bak"), before);
    }

    void rewriterLeftUncommittedChangesNothing() {
        const QByteArray before = listOf({header(1)});
        dir.write("u.lst", before);
        {
            ListRewriter rewriter(path("u.lst"), path("u.bak"), 4);
            QVERIFY(rewriter.begin().ok());
            QVERIFY(rewriter.add(header(9)).ok());
        }
        QCOMPARE(dir.read("u.lst"), before);
        QVERIFY(!QFile::exists(path("u.bak")));
        // Only u.lst matches "u.", so no working file of the rewriter is left in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("u.")).size(), 1);
    }

    void rewriterOnAFullDiskKeepsTheList() {
        std::vector<HeaderRecord> records;
        for (int i = 0; i < 40; ++i)
            records.push_back(header(i));
        const QByteArray before = listOf(records);
        dir.write("f.lst", before);
        FileStatus status = Done{};
        {
            // The limit fits the 3-byte mark plus ten records, far fewer than the 40 added. Some
            // step must fail, and the loop stops adding after the first failure.
            const test::FileSizeLimit fullDisk(3 + 216 * 10);
            ListRewriter rewriter(path("f.lst"), path("f.bak"), 4);
            status = rewriter.begin();
            for (const HeaderRecord &record : records)
                if (status.ok())
                    status = rewriter.add(record);
            if (status.ok())
                status = rewriter.commit();
        }
        QVERIFY(!status.ok());
        // A failed rewrite carries a readable reason, not only a kind.
        QVERIFY(!status.error().reason.isEmpty());
        QCOMPARE(dir.read("f.lst"), before);
    }

    void messageFilesAreFoundInAnyCase() {
        dir.write("mail/ALL/12.TXT", "text");
        dir.write("mail/ALL/12.html", "html");
        dir.write("mail/ALL/12", "bare");
        dir.write("mail/ALL/120.txt", "other");
        const MessageFolder folder(path("mail/ALL"));
        // The three files named 12 with any extension or none are found. 120.txt is not found,
        // because the number must match whole.
        QCOMPARE(folder.existing(12).size(), 3);
        QVERIFY(folder.hasMessage(120));
        QVERIFY(!folder.hasMessage(13));
        // An existing text file is returned with its own case. Without one, the path uses a
        // lower-case ".txt".
        QCOMPARE(folder.textPath(12), path("mail/ALL/12.TXT"));
        QCOMPARE(folder.textPath(13), path("mail/ALL/13.txt"));
    }

    void messageFilesAreCopiedAndRemovedTogether() {
        dir.write("mail/A/5.txt", "text");
        dir.write("mail/A/5", "bare");
        dir.write("mail/B/5.txt", "older copy");
        const MessageFolder source(path("mail/A"));
        MessageFolder target(path("mail/B"));
        // The copy overwrites the older 5.txt in the target and brings the bare file along.
        QVERIFY(source.copyMessage(5, target).ok());
        QCOMPARE(dir.read("mail/B/5.txt"), QByteArray("text"));
        QCOMPARE(dir.read("mail/B/5"), QByteArray("bare"));
        // Removing deletes every file of the message: after it, hasMessage is false and 5.txt is
        // gone.
        QVERIFY(source.removeMessage(5).ok());
        QVERIFY(!source.hasMessage(5));
        QVERIFY(!QFile::exists(path("mail/A/5.txt")));
        QVERIFY(target.hasMessage(5));
    }
};

QTEST_GUILESS_MAIN(ListFileTest)
#include "test_listfile.moc"
