/*
 * Checks list repair, purging by age and recovery after an interrupted purge. RepairList drops
 * repeated and out-of-order headers and a torn tail, keeping the old bytes in a .bak file.
 * PurgeLists reads epurt.ini when it is called, one line per list in catalog order, and removes
 * expired headers together with all their message files. A purge that cannot write the new list
 * leaves the list, its files and its counters untouched, and start-up restores a list from its
 * backup when only the backup and a temporary file remain.
 */
#include "FileSizeLimit.h"
#include "StoreFixture.h"
#include "store/DateConversion.h"
#include "store/ListFile.h"

#include <QtTest>

using namespace krx;
using krx::test::header;
using krx::test::StoreFixture;

namespace {

// An epurt.ini line with retention days at the given 1-based columns.
QByteArray epurtLine(const QByteArray &name, std::initializer_list<std::pair<int, int>> days) {
    // Pads the line with spaces to column - 1, then appends the value, so the value starts at that
    // column. epurtLine("ALL", {{44, 1}}) is "ALL", 40 spaces, "1", CRLF. Columns must rise, and
    // each value must end before the next column, since leftJustified never cuts.
    QByteArray line = name;
    for (const auto &[column, value] : days) {
        line = line.leftJustified(column - 1, ' ');
        line += QByteArray::number(value);
    }
    return line + "\r\n";
}

// Returns a copy with its stored time set through toRecordDate, so a test can age a header.
HeaderRecord storedAt(HeaderRecord record, const QDateTime &time) {
    record.stored_time = toRecordDate(time);
    return record;
}

// The exact bytes of a list file: the mark followed by each encoded record in order.
QByteArray listBytes(const std::vector<HeaderRecord> &records) {
    QByteArray content = ListFile::mark;
    for (const HeaderRecord &record : records)
        content += record.encode();
    return content;
}

// The counters a fresh scan of records would give against seenMark, for comparison with the
// counters the store keeps up to date itself.
ListCounters recount(const std::vector<HeaderRecord> &records, qint32 seenMark) {
    ListCounters counters;
    for (const HeaderRecord &record : records)
        counters.count(record, seenMark);
    return counters;
}

} // namespace

class StoreMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    void repairDropsDuplicatesAndHeadersOutOfOrder() {
        StoreFixture f;
        // 7 repeats, 6 falls below the 7 before it and -3 below 9, so three headers are dropped
        // and the rest keep their order and statuses.
        const std::vector<HeaderRecord> before{header(5, 'R'), header(7),      header(7),
                                               header(6, 'r'), header(9, 'K'), header(-3)};
        f.writeList("ALL", before);
        MessageStore &store = f.started();
        // A fetch queue is built first so the test can see the repair clear it.
        store.BuildFetchQueue(true);
        QSignalSpy replaced(&store, &MessageStore::listReplaced);
        store.RepairList(1);
        const std::vector<HeaderRecord> after{header(5, 'R'), header(7), header(9, 'K')};
        QCOMPARE(f.readList("ALL"), after);
        // The list as it was before the repair is kept byte for byte in ALL.bak.
        QCOMPARE(f.home.read("data/ALL.bak"), listBytes(before));
        QCOMPARE(f.takeShown(), QStringList(QStringLiteral("oli 3 kpl ylimääräisiä otsikoita")));
        QCOMPARE(store.catalog().list(1).counters, recount(after, 0));
        // Only ALL holds headers, so the totals equal its recount.
        QCOMPARE(store.catalog().totals(), recount(after, 0));
        QCOMPARE(replaced.count(), 1);
        QVERIFY(store.hakulista().isEmpty()); // its record indexes are no longer valid
    }

    void repairOfAnOrderlyListSaysNothing() {
        StoreFixture f;
        f.writeList("ALL", {header(1), header(2)});
        MessageStore &store = f.started();
        store.RepairList(1);
        QVERIFY(f.takeShown().isEmpty());
        QCOMPARE(int(f.readList("ALL").size()), 2);
    }

    void repairDropsATornTailAndKeepsItInTheBackup() {
        StoreFixture f;
        const QByteArray torn = listBytes({header(1), header(2)}) + header(3).encode().left(100);
        f.home.write("data/ALL.lst", torn);
        MessageStore &store = f.started();
        QVERIFY(f.home.read("data/ALL.lst") == torn); // the start-up reports it, cuts nothing
        f.takeShown();
        // Repair cuts the partial record without counting it among the extra headers, so no notice
        // is raised.
        store.RepairList(1);
        QCOMPARE(f.readList("ALL"), (std::vector<HeaderRecord>{header(1), header(2)}));
        QCOMPARE(f.home.read("data/ALL.bak"), torn);
        QVERIFY(f.takeShown().isEmpty());
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Total], 2);
    }

    void repairOfAMissingList() {
        StoreFixture f;
        f.settings.language = Language::English; // the repair speaks Finnish only
        MessageStore &store = f.started();
        // The list file is removed after start-up, so the repair is the first to find it gone.
        QFile::remove(f.home.filePath("data/DX.lst"));
        store.RepairList(2);
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt puhdistus. Tiedostoa ") +
                             QDir::toNativeSeparators(f.home.filePath("data/DX.lst")) +
                             QStringLiteral(" ei muka löydy")));
    }

    void purgeAges_data() {
        QTest::addColumn<QByteArray>("retention"); // the ALL line of epurt.ini
        QTest::addColumn<char>("kind");
        QTest::addColumn<char>("status");
        QTest::addColumn<QDateTime>("stored");
        QTest::addColumn<bool>("kept");
        const QDateTime now = test::FakeClock().now();
        // With no days given, a new bulletin is kept 999 days and purged at 1000, as the first two
        // rows show.
        const QByteArray blank = "ALL\r\n";
        QTest::newRow("new bulletin, blank: 999 days kept")
            << blank << 'B' << ' ' << now.addDays(-999) << true;
        QTest::newRow("new bulletin, blank: 1000 days purged")
            << blank << 'B' << ' ' << now.addDays(-1000) << false;
        // 0 at column 44 keeps new bulletins whatever their age.
        QTest::newRow("new bulletin, 0 keeps for ever")
            << epurtLine("ALL", {{44, 0}}) << 'B' << ' ' << now.addDays(-5000) << true;
        QTest::newRow("stored today is never purged")
            << epurtLine("ALL", {{44, 1}}) << 'B' << ' ' << now << true;
        QTest::newRow("stored yesterday, 1 day")
            << epurtLine("ALL", {{44, 1}}) << 'B' << ' ' << now.addDays(-1) << false;
        // Age counts whole calendar days: 23:59 yesterday is already one day old.
        QTest::newRow("whole days: late yesterday is a day old")
            << epurtLine("ALL", {{44, 1}}) << 'B' << ' '
            << QDateTime(now.date().addDays(-1), QTime(23, 59)) << false;
        QTest::newRow("private read, 30 days")
            << epurtLine("ALL", {{30, 30}}) << 'P' << 'Y' << now.addDays(-30) << false;
        QTest::newRow("private read, 29 days")
            << epurtLine("ALL", {{30, 30}}) << 'P' << 'Y' << now.addDays(-29) << true;
        // Column 30 applies to read private messages; a read bulletin is not judged by it and
        // survives 300 days.
        QTest::newRow("private column not used for bulletins")
            << epurtLine("ALL", {{30, 30}}) << 'B' << 'Y' << now.addDays(-300) << true;
        QTest::newRow("to fetch uses the R column")
            << epurtLine("ALL", {{64, 10}}) << 'B' << 'r' << now.addDays(-10) << false;
        QTest::newRow("to kill") << epurtLine("ALL", {{54, 2}}) << 'B' << 'K' << now.addDays(-2)
                                 << false;
        QTest::newRow("fetch error")
            << epurtLine("ALL", {{21, 3}}) << 'P' << '-' << now.addDays(-3) << false;
        QTest::newRow("7plus") << epurtLine("ALL", {{69, 4}}) << 'A' << '+' << now.addDays(-4)
                               << false;
        // N and H headers stay however old, even with days set in the columns that would apply.
        QTest::newRow("not sent is never purged")
            << epurtLine("ALL", {{16, 1}, {44, 1}}) << 'P' << 'N' << now.addDays(-100) << true;
        QTest::newRow("unfinished is never purged")
            << epurtLine("ALL", {{44, 1}}) << 'B' << 'H' << now.addDays(-100) << true;
    }
    void purgeAges() {
        QFETCH(QByteArray, retention);
        QFETCH(char, kind);
        QFETCH(char, status);
        QFETCH(QDateTime, stored);
        QFETCH(bool, kept);
        // epurt.ini holds one line per list: OMAT, the tested ALL line, DX.
        StoreFixture f("OMAT\r\n" + retention + "DX\r\n");
        // This header survives every row, so only the tested header's fate varies.
        const HeaderRecord survivor = header(1, ' ', 'B');
        const HeaderRecord tested = storedAt(header(2, status, kind), stored);
        f.writeList("ALL", {survivor, tested});
        f.home.write("mail/ALL/2.txt", "message");
        MessageStore &store = f.started();
        store.PurgeLists();
        const std::vector<HeaderRecord> expected = kept
                                                       ? std::vector<HeaderRecord>{survivor, tested}
                                                       : std::vector<HeaderRecord>{survivor};
        QCOMPARE(f.readList("ALL"), expected);
        // The message file is deleted exactly when its header is purged.
        QCOMPARE(QFile::exists(f.home.filePath("mail/ALL/2.txt")), kept);
        QCOMPARE(store.catalog().list(1).counters, recount(expected, 0));
        QVERIFY(f.takeShown().isEmpty());
    }

    void purgeDeletesAllMessageFilesOfARemovedHeader() {
        StoreFixture f("OMAT\r\n" + epurtLine("ALL", {{59, 5}}) + "DX\r\n");
        const QDateTime old = f.clock.now().addDays(-10);
        f.writeList("ALL",
                    {storedAt(header(3, 'Y'), old), storedAt(header(4, 'Y'), old), header(4, 'Y')});
        for (const char *name :
             {"mail/ALL/3.txt", "mail/ALL/3.HTML", "mail/ALL/3", "mail/ALL/4.txt"})
            f.home.write(QLatin1String(name), "x");
        f.started().PurgeLists();
        QCOMPARE(f.readList("ALL"), std::vector<HeaderRecord>{header(4, 'Y')});
        // Every file of number 3, with or without an extension, is deleted; 4.txt stays because a
        // kept header still has number 4.
        QCOMPARE(QDir(f.home.filePath("mail/ALL")).entryList(QDir::Files), QStringList{"4.txt"});
        QCOMPARE(f.home.read("data/ALL.bak").size(), 3 + 3 * 216);
    }

    void purgeGoesOnPastAMissingList() {
        StoreFixture f("OMAT\r\n" + epurtLine("ALL", {{44, 1}}) + epurtLine("DX", {{44, 1}}));
        f.writeList("DX", {storedAt(header(1), f.clock.now().addDays(-5))});
        MessageStore &store = f.started();
        // ALL.lst disappears after start-up, so the purge meets it missing.
        QFile::remove(f.home.filePath("data/ALL.lst"));
        QSignalSpy started(&store, &MessageStore::purgeStarted);
        QSignalSpy purging(&store, &MessageStore::purgingList);
        QSignalSpy finished(&store, &MessageStore::purgeFinished);
        store.PurgeLists();
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt puhdistus. Tiedostoa ") +
                             QDir::toNativeSeparators(f.home.filePath("data/ALL.lst")) +
                             QStringLiteral(" ei muka löydy")));
        QVERIFY(f.readList("DX").empty());
        QCOMPARE(started.count(), 1);
        // purgingList fires once for each epurt list, three here, and the last carries index 2 for
        // DX even though ALL was missing.
        QCOMPARE(purging.count(), 3);
        QCOMPARE(purging.at(2).at(0).toInt(), 2);
        QCOMPARE(finished.count(), 1);
    }

    void purgeUsesEpurtAsItIsAtTheEnd() {
        StoreFixture f;
        f.writeList("ALL", {storedAt(header(1), f.clock.now().addDays(-3))});
        MessageStore &store = f.started();
        // epurt.ini is rewritten after start-up; the purge reads the new two-day limit, so the
        // three-day-old header goes.
        f.home.write("epurt.ini", "OMAT\r\n" + epurtLine("ALL", {{44, 2}}) + "DX\r\n");
        store.PurgeLists();
        QVERIFY(f.readList("ALL").empty());
    }

    void interruptedPurgeLeavesTheListIntact() {
        StoreFixture f("OMAT\r\n" + epurtLine("ALL", {{44, 5}}) + "DX\r\n");
        std::vector<HeaderRecord> records;
        // Odd i is stored ten days ago and expires at 5 days, even i is stored now: 30 of the 60
        // expire.
        for (int i = 1; i <= 60; ++i) // every other one expired
            records.push_back(storedAt(header(i), f.clock.now().addDays(i % 2 ? -10 : 0)));
        f.writeList("ALL", records);
        f.home.write("mail/ALL/1.txt", "expired message");
        const QByteArray before = f.home.read("data/ALL.lst");
        MessageStore &store = f.started();
        {
            // The size cap makes writing the new list fail partway through.
            const test::FileSizeLimit fullDisk(3 + 216 * 10);
            store.PurgeLists();
        }
        // The original list bytes, the expired header's message file and the counters are all
        // kept, and one notice names the list file.
        QCOMPARE(f.home.read("data/ALL.lst"), before);
        QVERIFY(QFile::exists(f.home.filePath("mail/ALL/1.txt")));
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Listojen puhdistus ei talleta oikein\n")));
        QVERIFY(shown[0].contains(QDir::toNativeSeparators(f.home.filePath("data/ALL.lst"))));
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Total], 60);
        // with room again the purge goes through
        store.PurgeLists();
        QCOMPARE(int(f.readList("ALL").size()), 30);
        // The backup left by the purge that succeeded holds the list as it was before.
        QCOMPARE(f.home.read("data/ALL.bak"), before);
    }

    void crashBetweenTheRenamesIsRepairedAtStart() {
        // What a purge interrupted after the old list became the backup leaves behind.
        StoreFixture f;
        const QByteArray list = listBytes({header(1), header(2, 'r')});
        // A backup holding the list, a half-written .tmp and no .lst.
        f.home.write("data/ALL.bak", list);
        f.home.write("data/ALL.lst.tmp", "half a new list");
        MessageStore &store = f.started();
        // Start-up brings the backup back as ALL.lst and counts it: header 2's 'r' shows as one to
        // fetch, and one notice tells of the repair.
        QCOMPARE(f.home.read("data/ALL.lst"), list);
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::ToFetch], 1);
        QCOMPARE(f.takeShown().size(), 1);
    }
};

QTEST_GUILESS_MAIN(StoreMaintenanceTest)
#include "test_storemaintenance.moc"
