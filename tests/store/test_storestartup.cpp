/*
 * Tests for starting a MessageStore. Each test builds its own StoreFixture, writes the settings,
 * list and number files it needs into the fixture's home folder, then starts the store with
 * started() or makeStore().Start(). It then checks the files left on disk, the catalog's counters
 * and text lines, and the notices collected by takeShown(). List indexes follow the list file: 0
 * is OMAT, 1 is ALL and 2 is DX. Files must be written before the start, because the store reads
 * them only then.
 */
#include "StoreFixture.h"
#include "foundation/Settings.h"
#include "store/ListFile.h"
#include "store/NumberFile.h"
#include "store/OldRecords.h"

#include <QtTest>

using namespace krx;
using krx::test::header;
using krx::test::StoreFixture;

namespace {

// The 208-byte form of a record, for lists of the older format.
QByteArray oldListBytes(const HeaderRecord &r) {
    // The current encoding must be at least 212 bytes; dropping bytes 148..151 gives 148 + 60 =
    // 208 bytes.
    const QByteArray now = r.encode();
    // the same fields, without the 4 padding bytes after the title
    return now.left(148) + now.mid(152, 60);
}

ListCounters counters(int total, int fresh, int unread, int toFetch, int notSent, int read,
                      int toKill) {
    // Values go in column order, so a call reads like one row of the catalog table: Total, New,
    // Unread, ToFetch, NotSent, Read, ToKill.
    ListCounters c;
    c.add(CounterColumn::Total, total);
    c.add(CounterColumn::New, fresh);
    c.add(CounterColumn::Unread, unread);
    c.add(CounterColumn::ToFetch, toFetch);
    c.add(CounterColumn::NotSent, notSent);
    c.add(CounterColumn::Read, read);
    c.add(CounterColumn::ToKill, toKill);
    return c;
}

} // namespace

class StoreStartupTest : public QObject {
    Q_OBJECT

private slots:
    // Without the key the block is 500; the rows show the value is clamped to 1..500, so 800 gives
    // 500 and 0 gives 1.
    void settingsTheStoreUses_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("block");
        QTest::newRow("default") << QByteArray() << 500;
        QTest::newRow("smaller") << QByteArray("OTSIKOITA KERRALLA=120") << 120;
        QTest::newRow("above 500 is cut") << QByteArray("OTSIKOITA KERRALLA=800") << 500;
        QTest::newRow("below 1 reads one") << QByteArray("OTSIKOITA KERRALLA=0") << 1;
    }
    void settingsTheStoreUses() {
        QFETCH(QByteArray, ini);
        QFETCH(int, block);
        test::TempProgramDir home;
        // The INI is written with CRLF line ends under its section header, as the program's own
        // files have them.
        home.write("KRX.INI", "[krx asetus]\r\n" + ini + "\r\n");
        Settings settings;
        settings.language = Language::English;
        settings.ownCall = "QQ1ZZZ";
        settings.homeBbs = "QQ2BBS";
        // The block size comes from the INI, while language and both calls are copied from
        // Settings unchanged.
        const StoreSettings store =
            StoreSettings::from(settings, IniFile(home.filePath("KRX.INI")));
        QCOMPARE(store.headersPerBlock, block);
        QCOMPARE(store.language, Language::English);
        QCOMPARE(store.ownCall, QByteArray("QQ1ZZZ"));
        QCOMPARE(store.homeBbs, QByteArray("QQ2BBS"));
    }

    // A start in an empty home folder creates the whole tree and reports nothing.
    void freshStartCreatesFoldersAndFiles() {
        StoreFixture f;
        MessageStore &store = f.started();
        for (const char *folder : {"mail", "data", "mail/OMAT", "mail/ALL", "mail/DX", "decode",
                                   "pub", "autocon", "7plus_in"})
            QVERIFY2(QFileInfo(f.home.filePath(QLatin1String(folder))).isDir(), folder);
        // A new list holds only the format mark and no records.
        QCOMPARE(f.home.read("data/OMAT.lst"), ListFile::mark);
        QCOMPARE(f.home.read("data/DX.lst"), ListFile::mark);
        // Only the personal list starts its counter at 100; the other number files start at zero,
        // which localCounter() shows.
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 100 0\r\n"));
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 0 0\r\n"));
        QCOMPARE(f.home.read("data/DX.num"), QByteArray(" 0 0\r\n"));
        QCOMPARE(store.newestNumber(), 0);
        QCOMPARE(store.localCounter(), 100);
        QCOMPARE(store.listCount(), 3);
        QCOMPARE(store.ListFileName(1), QByteArray("ALL.lst"));
        QVERIFY(f.takeShown().isEmpty());
        QCOMPARE(store.catalog().totals(), ListCounters());
    }

    // Number files in the older QQ1ZZZ.num and QQ2BBS.num form are taken over and then deleted.
    void olderNumberFilesAreTakenOver() {
        StoreFixture f;
        f.home.write("data/QQ1ZZZ.num", " 250 240\r\n");
        // Each number line reads as counter and seen mark: 261692 becomes the newest number, and
        // 261600 becomes the seen mark of ALL.
        f.home.write("data/QQ2BBS.num", " 261692 261600\r\n");
        MessageStore &store = f.started();
        QCOMPARE(store.localCounter(), 250);
        QCOMPARE(store.newestNumber(), 261692);
        QCOMPARE(store.catalog().list(1).seenMark, 261600);
        // The first older file is rewritten byte for byte as OMAT.num.
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 250 240\r\n"));
        QVERIFY(!QFile::exists(f.home.filePath("data/QQ1ZZZ.num")));
        QVERIFY(!QFile::exists(f.home.filePath("data/QQ2BBS.num")));
    }

    void existingNumberFilesAreNotReplaced() {
        StoreFixture f;
        // The differing case of omat.NUM still counts as an existing OMAT.num, so its 300 wins
        // over 250.
        f.home.write("data/omat.NUM", " 300 290\r\n");
        f.home.write("data/QQ1ZZZ.num", " 250 240\r\n");
        MessageStore &store = f.started();
        QCOMPARE(store.localCounter(), 300);
        // An older file is deleted only when it was taken over.
        QVERIFY(QFile::exists(f.home.filePath("data/QQ1ZZZ.num")));
    }

    void listsAreCountedAgainstTheirSeenMarks() {
        StoreFixture f;
        // Flags and seen marks decide the columns. In OMAT with mark 101, only 102 and 103 are new
        // (2), and N, Y and r fill NotSent, Read and ToFetch once each.
        f.writeList("OMAT", {header(101, 'N'), header(102, 'Y'), header(103, 'r')});
        // In ALL with mark 12, records 13..15 are new (3), R counts as Unread and K as ToKill,
        // while ' ', '+', '-' and 'H' count in no status column.
        f.writeList("ALL", {header(10, ' '), header(11, 'R'), header(12, 'K'), header(13, '+'),
                            header(14, '-'), header(15, 'H')});
        f.home.write("data/OMAT.num", " 103 101\r\n");
        f.home.write("data/ALL.num", " 15 12\r\n");
        MessageStore &store = f.started();
        QCOMPARE(store.catalog().list(0).counters, counters(3, 2, 0, 1, 1, 1, 0));
        QCOMPARE(store.catalog().list(1).counters, counters(6, 3, 1, 0, 0, 0, 1));
        QCOMPARE(store.catalog().list(2).counters, ListCounters());
        // Totals add both lists column by column, for example New 2 + 3 = 5.
        QCOMPARE(store.catalog().totals(), counters(9, 5, 1, 1, 1, 1, 1));
        QCOMPARE(store.catalog().line(1),
                 QStringLiteral("ALL        6      3    1    0    0    0    1      "));
        QCOMPARE(store.catalog().totalsLine(),
                 QStringLiteral("KAIKKIAAN  9      5    1    1    1    1    1      "));
        QCOMPARE(store.catalog().columnHeaderLine(),
                 QStringLiteral("RYHMÄ             U    R    r    N    Y    K      "));
        // The summary names only U, R and r, so the nonzero N, Y and K totals do not appear.
        QCOMPARE(store.catalog().statusSummary(), QStringLiteral("U:5 R:1 r:1"));
        // The newest number equals the first field of ALL.num, and the local counter the first
        // field of OMAT.num.
        QCOMPARE(store.newestNumber(), 15);
        QCOMPARE(store.localCounter(), 103);
    }

    void countingCrossesBlockEdges() {
        StoreFixture f;
        std::vector<HeaderRecord> records;
        // 50 records make seven full blocks of 7 and one single record, so counting has to carry
        // across each block edge.
        for (int i = 0; i < 50; ++i) // blocks of 7
            records.push_back(header(i + 1, i % 2 ? 'r' : ' '));
        f.writeList("DX", records);
        MessageStore &store = f.started();
        // DX has no number file, so its seen mark is 0 and all 50 are new; odd i (1, 3, ..., 49)
        // gives 25 'r' records to fetch.
        QCOMPARE(store.catalog().list(2).counters, counters(50, 50, 0, 25, 0, 0, 0));
    }

    // The local counter starts past every number in the personal list (a list taken over without
    // its number file holds numbers the counter never gave), and the seen mark no higher.
    void personalNumbersAreSettledAtStart_data() {
        QTest::addColumn<QByteArray>("numbers"); // OMAT.num before; empty: none
        QTest::addColumn<QByteArray>("settled"); // OMAT.num after
        QTest::addColumn<int>("fresh");          // new headers in OMAT
        // The list's highest number is 230. With no file, the counter becomes 230 and the mark 0,
        // so all 3 records are new.
        QTest::newRow("taken over without its number file")
            << QByteArray() << QByteArray(" 230 0") << 3;
        // A counter of 120 rises to 230 and mark 101 stays; only 230 lies above 101, so 1 is new.
        QTest::newRow("counter behind the list")
            << QByteArray(" 120 101") << QByteArray(" 230 101") << 1;
        QTest::newRow("counter ahead of the list")
            << QByteArray(" 300 150") << QByteArray(" 300 150") << 1;
        // Mark 5000 is lowered to counter 300, leaving nothing new.
        QTest::newRow("mark above the counter")
            << QByteArray(" 300 5000") << QByteArray(" 300 300") << 0;
        // First the counter rises to 230, then mark 5000 is capped at that counter.
        QTest::newRow("mark above the list and the counter")
            << QByteArray(" 120 5000") << QByteArray(" 230 230") << 0;
    }
    void personalNumbersAreSettledAtStart() {
        QFETCH(QByteArray, numbers);
        QFETCH(QByteArray, settled);
        QFETCH(int, fresh);
        StoreFixture f;
        f.writeList("OMAT", {header(100, 'Y'), header(230, 'N'), header(101, 'Y')});
        if (!numbers.isEmpty())
            f.home.write("data/OMAT.num", numbers + "\r\n");
        MessageStore &store = f.started();
        // The settled values are written back to OMAT.num, not only held in memory.
        QCOMPARE(f.home.read("data/OMAT.num"), settled + "\r\n");
        const NumberLine expected = NumberFile::parse(settled);
        QCOMPARE(store.localCounter(), expected.first);
        QCOMPARE(store.catalog().list(0).seenMark, expected.seenMark);
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::New], fresh);
        // The next local number taken is one past the settled counter, for example 231 after 230.
        QCOMPARE(store.TakeLocalNumber(), expected.first + 1);
    }

    void corruptListIsReportedAndShowsNoCounters() {
        StoreFixture f;
        f.writeList("ALL", {header(1)});
        // One record followed by a stray byte makes the file's length fit no whole number of
        // records.
        f.home.write("data/DX.lst", ListFile::mark + header(1).encode() + "x");
        MessageStore &store = f.started();
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0], QStringLiteral("Lista ") +
                               QDir::toNativeSeparators(f.home.filePath("data/DX.lst")) +
                               QStringLiteral(" on vahingoittunut\n"
                                              "Listojen listan valikon komento \"Korjaa lista\" "
                                              "korjaa sen ja jättää tiedoston entisellään "
                                              "varmuuskopioksi .bak."));
        QVERIFY(!store.catalog().list(2).counted);
        // An uncounted list shows only its name, padded to the 50-character row width (2 + 48).
        QCOMPARE(store.catalog().line(2), QStringLiteral("DX") + QString(48, QLatin1Char(' ')));
        // Totals come from ALL alone: one record, new because ALL has no number file.
        QCOMPARE(store.catalog().totals(), counters(1, 1, 0, 0, 0, 0, 0));
        // adjustments of a list that could not be counted change nothing
        store.AdjustListCounter(2, CounterColumn::Total, 1);
        QCOMPARE(store.catalog().totals(), counters(1, 1, 0, 0, 0, 0, 0));
    }

    // A box at start would hold up the channels and the TNC: the notices come after, once,
    // however often the start is asked for.
    void startNoticesComeAfterAndOnce() {
        StoreFixture f;
        f.home.write("data/DX.lst", ListFile::mark + "x");
        MessageStore &store = f.makeStore();
        // The first Start returns true, and right after it nothing has been shown.
        QVERIFY(store.Start());
        QVERIFY(f.prompter.shown.empty());
        QVERIFY(store.Start());
        // The single notice arrives later, and the second Start adds no copy of it.
        QCOMPARE(f.takeShown().size(), 1);
    }

    void aStoreThatCannotWorkIsToldOnce() {
        // An epurt.ini naming just one list leaves the store unable to work, so Start fails each
        // time while the notice appears once.
        StoreFixture f("OMAT\r\n");
        MessageStore &store = f.makeStore();
        QVERIFY(!store.Start());
        QVERIFY(!store.Start());
        QCOMPARE(f.takeShown().size(), 1);
    }

    void corruptListInEnglish() {
        StoreFixture f;
        f.settings.language = Language::English;
        // The language set before the start chooses the text of the corruption notice.
        f.home.write("data/DX.lst", ListFile::mark + "x");
        f.started();
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("List file ") +
                             QDir::toNativeSeparators(f.home.filePath("data/DX.lst")) +
                             QStringLiteral(" is corrupted\nThe command \"Repair list\" in the "
                                            "menu of the list of lists mends it and keeps the "
                                            "file as it was as a .bak backup.")));
    }

    void listMissingBesideItsBackupIsRestored() {
        StoreFixture f;
        // ALL.lst is missing but ALL.bak exists, so the backup is copied back and also kept.
        const QByteArray backup = ListFile::mark + header(5).encode() + header(6, 'r').encode();
        f.home.write("data/ALL.bak", backup);
        MessageStore &store = f.started();
        QCOMPARE(f.home.read("data/ALL.lst"), backup);
        QCOMPARE(f.home.read("data/ALL.bak"), backup);
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Listatiedosto ")));
        QVERIFY(shown[0].contains(QDir::toNativeSeparators(f.home.filePath("data/ALL.bak"))));
        // The restored copy is counted like any list: two records.
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Total], 2);
    }

    void listsOfTheOlderFormatAreConverted() {
        StoreFixture f;
        HeaderRecord personal = header(101, 'Y');
        personal.bid = "101_QQ1ZZZ";
        HeaderRecord longBid = header(7, 'R');
        const QByteArray oldAll = oldListBytes(header(5)) + oldListBytes(longBid);
        // OMAT and ALL are written in the 208-byte form without a mark; DX already carries the
        // mark and is only read.
        f.home.write("data/OMAT.lst", oldListBytes(personal));
        f.home.write("data/ALL.lst", oldAll);
        f.home.write("data/DX.lst", ListFile::mark + header(9).encode()); // already converted
        MessageStore &store = f.started();
        QVERIFY(f.takeShown().isEmpty());
        QCOMPARE(f.readList("OMAT"), std::vector<HeaderRecord>{personal});
        QCOMPARE(f.readList("ALL"), (std::vector<HeaderRecord>{header(5), longBid}));
        QCOMPARE(f.readList("DX"), std::vector<HeaderRecord>{header(9)});
        // The backup keeps the unconverted bytes of ALL.
        QCOMPARE(f.home.read("data/ALL.bak"), oldAll);
        // The total 4 is 1 (OMAT) + 2 (ALL) + 1 (DX).
        QCOMPARE(store.catalog().totals()[CounterColumn::Total], 4);
        QVERIFY(!QFile::exists(f.home.filePath("data/tempmuun.lst")));
    }

    void emptyPersonalListTriggersTheConversion() {
        StoreFixture f;
        // An empty personal list also starts the conversion; it ends up holding just the mark.
        f.home.write("data/OMAT.lst", QByteArray());
        f.home.write("data/ALL.lst", oldListBytes(header(5)));
        MessageStore &store = f.started();
        QCOMPARE(f.home.read("data/OMAT.lst"), ListFile::mark);
        QCOMPARE(f.readList("ALL"), std::vector<HeaderRecord>{header(5)});
        QCOMPARE(store.catalog().totals()[CounterColumn::Total], 1);
    }

    void oldListOfAnUnknownLengthIsLeftAlone() {
        StoreFixture f;
        // 100 bytes are not a whole number of 208-byte records, so the file is not converted,
        // stays unchanged, and the first notice says so.
        f.home.write("data/OMAT.lst", QByteArray(100, 'x'));
        f.started();
        QCOMPARE(f.home.read("data/OMAT.lst"), QByteArray(100, 'x'));
        const QStringList shown = f.takeShown();
        QVERIFY(shown.size() >= 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Listaa ei voitu muuntaa")));
    }

    void missingEpurtStopsTheStart() {
        StoreFixture f;
        QFile::remove(f.home.filePath("epurt.ini"));
        // Without epurt.ini, Start fails with a notice naming the file's full path.
        QVERIFY(!f.makeStore().Start());
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(QDir::toNativeSeparators(f.home.filePath("epurt.ini"))));
        QVERIFY(!f.store->isStarted());
        // A store that never started refuses to build a fetch queue.
        QVERIFY(!f.store->BuildFetchQueue(true));
    }

    void oneListIsNotEnough() {
        StoreFixture f("OMAT\r\n");
        QVERIFY(!f.makeStore().Start());
        QCOMPARE(f.takeShown().size(), 1);
        HeaderRecord record = header(1);
        // With the start failed, sorting a header gives no target list.
        QVERIFY(!f.store->SortHeader(record));
    }

    void tabLinesAreReportedOnce() {
        // epurt.ini has two TAB lines and read.ini one; every TAB line is skipped, leaving the
        // lists OMAT and ALL.
        StoreFixture f("OMAT\r\nALL\r\nX\tY\r\nZ\tW\r\n", "M\t<  DX.LST      QQ3ABC\r\n");
        MessageStore &store = f.started();
        QCOMPARE(store.listCount(), 2);
        // One notice per file, however many TAB lines it holds.
        QCOMPARE(
            f.takeShown(),
            (QStringList{
                QStringLiteral(
                    "Tabulatori/sarkain merkkiä ei saa käyttää epurt.ini tiedostossa.\r\n"
                    "Kaikki TAB merkin sisältämät rivit jätetään huomioimatta."),
                QStringLiteral("Tabulatori/sarkain merkkiä ei saa käyttää read.ini tiedostossa.\r\n"
                               "Kaikki TAB merkin sisältämät rivit jätetään huomioimatta.")}));
        QCOMPARE(int(store.rules().rules.size()), 1);
    }

    void missingReadIniIsReportedAndNoRuleApplies() {
        StoreFixture f;
        QFile::remove(f.home.filePath("read.ini"));
        MessageStore &store = f.started();
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        // Without read.ini one notice names the file, and no rule matches, so a header sorts into
        // ALL.lst.
        QVERIFY(shown[0].contains(QStringLiteral("read.ini")));
        HeaderRecord record = header(1);
        QCOMPARE(store.SortHeader(record), std::optional<QByteArray>("ALL.lst"));
    }

    void englishColumnHeader() {
        StoreFixture f;
        f.settings.language = Language::English;
        MessageStore &store = f.started();
        // The English header has a MSG label over the Total column; the Finnish header leaves that
        // column's label blank.
        QCOMPARE(store.catalog().columnHeaderLine(),
                 QStringLiteral("GROUP      MSG    U    R    r    N    Y    K      "));
        QVERIFY(store.catalog().totalsLine().startsWith(QStringLiteral("TOTAL      0")));
    }

    void newMessageNoticeIsNotAnnouncedAtStart() {
        StoreFixture f;
        f.writeList("OMAT", {header(101, 'r')});
        MessageStore &store = f.makeStore();
        // The spy is attached before Start, so any emit during the start would be counted.
        QSignalSpy announced(&store, &MessageStore::newMessagesChanged);
        QVERIFY(store.Start());
        // Counting at start finds one new header but does not signal it.
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::New], 1);
        QCOMPARE(announced.count(), 0);
        HeaderRecord mine = header(5, ' ', 'P', "QQ1ZZZ");
        // SortHeader must give a target here, since the next line uses *target without a check.
        const auto target = store.SortHeader(mine);
        QVERIFY(store.StoreCapturedHeader(mine, *target));
        QCOMPARE(announced.count(), 1);
        // The signal carries the new count after storing: the 1 found at start plus the stored
        // header, giving 2.
        QCOMPARE(announced.at(0).at(0).toInt(), 2);
    }
};

// The test runs without a GUI application; the moc include below is needed because the Q_OBJECT
// class sits in this .cpp file.
QTEST_GUILESS_MAIN(StoreStartupTest)
#include "test_storestartup.moc"
