/*
 * Checks how MessageStore captures headers from BBS listing lines and unproto lines and files them
 * into lists. Each test builds a StoreFixture from an epurt.ini and a READ.INI made of rule lines,
 * takes the started store and feeds it lines. It then reads back list files, number files, the
 * settings file and the catalog's counters. Headers addressed to the own call reach the personal
 * list even where a D rule names that call; the others go through the D, M, C and '+' rules, and
 * fall back to ALL when a named list is missing or torn. BeginListing clears the last stored
 * number and the once-per-listing notices, FinishListing writes the learned columns, and capture
 * notices are deferred until takeShown collects them.
 */
#include "FileSizeLimit.h"
#include "StoreFixture.h"
#include "foundation/IniFile.h"
#include "store/ListFile.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using namespace krx;
using krx::test::header;
using krx::test::StoreFixture;

namespace {

// A listing line whose columns several tests rely on: number 261692, kind BF, size 29352,
// addressed to KRX via @WW, sent from QQ1ZZZ; rules on '>' KRX and on '<' QQ1ZZZ match it.
const QByteArray canonical = "261692 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 New version....";

// Builds one READ.INI rule line: action, field, list name padded to 12 columns, value, CRLF.
// rule('C', '>', "DX.LST", "KRX") gives "C > DX.LST", six pad spaces, " KRX" and CRLF; an empty
// list name becomes twelve spaces, and leftJustified never cuts a longer one.
QByteArray rule(char action, char field, const QByteArray &list, const QByteArray &value) {
    QByteArray line =
        QByteArray(1, action) + ' ' + field + ' ' + list.leftJustified(12, ' ') + ' ' + value;
    return line + "\r\n";
}

// The ways a header enters the personal list from elsewhere.
enum class Entry { Move, MoveRule, CopyRule };

} // namespace

// Registers Entry with the meta-type system so QTest::addColumn and QFETCH can carry it as row
// data.
Q_DECLARE_METATYPE(Entry)

class StoreCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void listingLineIsStoredAndItsColumnsSaved() {
        StoreFixture f;
        MessageStore &store = f.started();
        QSignalSpy appended(&store, &MessageStore::headerAppended);
        // With the second argument true the line is stored; probingListingOnlyMovesTheNewestNumber
        // shows that false stores nothing.
        store.ParseListLine(canonical, true);
        const std::vector<HeaderRecord> all = f.readList("ALL");
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(all[0].number, 261692);
        QCOMPARE(all[0].size, 29352);
        QCOMPARE(all[0].status, ' ');
        QCOMPARE(store.lastStoredNumber(), 261692);
        // Storing records the last stored number, but the newest number stays 0: the caller sets
        // it through SetNewestNumber.
        QCOMPARE(store.newestNumber(), 0);
        const ListCounters &c = store.catalog().list(1).counters;
        QCOMPARE(c[CounterColumn::Total], 1);
        QCOMPARE(c[CounterColumn::New], 1);
        QCOMPARE(appended.count(), 1);
        // The signal's first argument is the list index, and 1 is ALL.
        QCOMPARE(appended.at(0).at(0).toInt(), 1);
        // The column layout learned from the line reaches KRX.INI only here, when the listing
        // finishes; the settings file also holds the own call.
        store.FinishListing();
        const IniFile saved(f.home.filePath("KRX.INI"));
        QCOMPARE(saved.readInteger("lista", "lst_size", 0), 10);
        QCOMPARE(saved.readInteger("lista", "lst_title", 0), 50);
        QCOMPARE(saved.readString("krx asetus", "oma kutsu", ""), QByteArray("QQ1ZZZ"));
        QCOMPARE(store.listColumns().lst_size, 10);
        // A new listing clears the last stored number back to 0.
        store.BeginListing();
        QCOMPARE(store.lastStoredNumber(), 0);
    }

    // A listing without routes never completes the layout, so every line detects it again;
    // the settings file is still written once, at the end of the listing, and only when the
    // columns changed.
    void columnsAreWrittenOnceAListingEnds() {
        StoreFixture f;
        MessageStore &store = f.started();
        const QString path = f.home.filePath("KRX.INI");
        // A settings write replaces the file: a new inode.
        const auto fileId = [&path] {
            // stat fills st_ino, so comparing two results tells whether the file was replaced or
            // left alone.
            struct stat status {};
            ::stat(QFile::encodeName(path).constData(), &status);
            return status.st_ino;
        };
        const auto before = fileId();
        // Two hundred lines without a via column: the layout is detected again on each line, yet
        // the settings file keeps its inode until FinishListing.
        for (int n = 1; n <= 200; ++n)
            store.ParseListLine(
                QByteArray::number(261700 + n) + " P  800 QQ1ZZZ QQ3ABC 0127/1730 To me", true);
        QCOMPARE(fileId(), before);
        store.FinishListing();
        const auto written = fileId();
        QVERIFY(written != before);
        QVERIFY(store.listColumns().lst_from > 0);
        QCOMPARE(IniFile(path).readInteger("lista", "lst_from", 0), store.listColumns().lst_from);
        // These lines have no via column, so lst_via is saved as 0.
        QCOMPARE(IniFile(path).readInteger("lista", "lst_via", -1), 0);
        // One more line of the same layout, then FinishListing: the columns equal the saved ones,
        // so the inode stays the same.
        store.ParseListLine("261901 P  800 QQ1ZZZ QQ3ABC 0127/1730 To me", true);
        store.FinishListing();
        QCOMPARE(fileId(), written); // nothing changed: nothing written
    }

    void probingListingOnlyMovesTheNewestNumber() {
        // The C rule would copy the canonical header into DX if the line were stored.
        StoreFixture f(test::standardEpurt, rule('C', '>', "DX.LST", "KRX"));
        MessageStore &store = f.started();
        // false: a probing pass that stores nothing.
        store.ParseListLine(canonical, false);
        store.ParseListLine("261693 PF   100   QQ1ZZZ @WW     QQ3ABC 0127/1730 For me", false);
        QVERIFY(f.readList("ALL").empty());
        QVERIFY(f.readList("DX").empty());
        QVERIFY(f.readList("OMAT").empty());
        // The newest number takes the highest number seen, 261693, and ALL.num is written as
        // newest number, then seen mark 0.
        QCOMPARE(store.newestNumber(), 261693);
        // The line addressed to the own call takes no local number and no place in OMAT while
        // probing.
        QCOMPARE(store.localCounter(), 100);
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 261693 0\r\n"));
        QCOMPARE(store.lastStoredNumber(), 0);
    }

    void droppedHeaderMovesTheNewestNumber() {
        // Action D with an empty list name drops headers whose '>' field is KRX.
        StoreFixture f(test::standardEpurt, rule('D', '>', "", "KRX"));
        MessageStore &store = f.started();
        store.ParseListLine(canonical, true);
        QVERIFY(f.readList("ALL").empty());
        // The dropped header still moves the newest number, so it is not offered again, while
        // nothing counts as stored.
        QCOMPARE(store.newestNumber(), 261692);
        QCOMPARE(store.lastStoredNumber(), 0);
    }

    void sizeFaultChangesTheCaptionAndStillStores() {
        StoreFixture f;
        MessageStore &store = f.started();
        QSignalSpy caption(&store, &MessageStore::captionNotice);
        store.ParseListLine(canonical, true);
        // The size column reads 29x52: the store keeps the leading digits, 29, and raises one
        // caption notice.
        store.ParseListLine("261693 BF   29x52 KRX   @WW     QQ1ZZZ 0127/1730 Bad size", true);
        QCOMPARE(caption.count(), 1);
        QCOMPARE(caption.at(0).at(0).toString(), QStringLiteral("ei toimi näinkään"));
        QCOMPARE(f.readList("ALL").at(1).size, 29);
    }

    void headerToTheOwnCallGoesToThePersonalList() {
        // The D rule names the own call, yet the header addressed to QQ1ZZZ reaches the personal
        // list. OMAT.num's counter 140 gives it local number 141, its BBS number is kept beside
        // that, and it is marked 'r' to fetch.
        StoreFixture f(test::standardEpurt, rule('D', '>', "", "QQ1ZZZ"));
        f.home.write("data/OMAT.num", " 140 0\r\n");
        MessageStore &store = f.started();
        store.ParseListLine(canonical, true);
        store.ParseListLine("261693 PF   100   QQ1ZZZ @WW     QQ3ABC 0127/1730 For me", true);
        const std::vector<HeaderRecord> personal = f.readList("OMAT");
        QCOMPARE(int(personal.size()), 1);
        QCOMPARE(personal[0].number, 141);
        QCOMPARE(personal[0].bbs_number, 261693);
        QCOMPARE(personal[0].status, 'r');
        // The number file gets the new counter, and the seen mark 0 is kept.
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 141 0\r\n"));
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::ToFetch], 1);
        QCOMPARE(store.lastStoredNumber(), 261693);
    }

    // The personal list names its messages by local numbers; the BBS number stays for the read
    // command. A message file already under the next number is never taken over.
    void headerEnteringThePersonalListTakesALocalNumber_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QByteArray>("readIni");
        QTest::addColumn<char>("status"); // in the personal list
        QTest::addColumn<int>("leftInAll");
        // Move starts from an 'R' header already in ALL and keeps that status; the two rule rows
        // route the canonical line as ' '. A move rule takes the header out of ALL, while a copy
        // rule leaves it there.
        QTest::newRow("move") << Entry::Move << QByteArray() << 'R' << 1;
        // The lower-case list name shows that rule list names match in any case.
        QTest::newRow("M rule") << Entry::MoveRule << rule('M', '>', "omat.lst", "KRX") << ' ' << 0;
        QTest::newRow("C rule") << Entry::CopyRule << rule('C', '>', "OMAT.LST", "KRX") << ' ' << 1;
    }
    void headerEnteringThePersonalListTakesALocalNumber() {
        QFETCH(Entry, entry);
        QFETCH(QByteArray, readIni);
        QFETCH(char, status);
        QFETCH(int, leftInAll);
        StoreFixture f(test::standardEpurt, readIni);
        // Counter 140 and seen mark 140; 141.txt already exists, so the next free local number is
        // 142.
        f.home.write("data/OMAT.num", " 140 140\r\n");
        f.home.write("mail/OMAT/141.txt", "an older message of the personal list");
        if (entry == Entry::Move) {
            f.writeList("ALL", {header(261692, 'R')});
            f.home.write("mail/ALL/261692.txt", "plain");
            f.home.write("mail/ALL/261692.html", "html");
        }
        MessageStore &store = f.started();
        if (entry == Entry::Move) {
            // MoveHeader(from list 1, record 0, to list 0) returns true and leaves the source
            // marked 'K'.
            QVERIFY(store.MoveHeader(1, 0, 0));
            QCOMPARE(f.readList("ALL").at(0).status, 'K');
        } else {
            store.ParseListLine(canonical, true);
        }
        const std::vector<HeaderRecord> personal = f.readList("OMAT");
        QCOMPARE(int(personal.size()), 1);
        QCOMPARE(personal[0].number, 142);
        QCOMPARE(personal[0].bbs_number, 261692);
        QCOMPARE(personal[0].status, status);
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 142 140\r\n"));
        QCOMPARE(store.localCounter(), 142);
        QCOMPARE(f.home.read("mail/OMAT/141.txt"),
                 QByteArray("an older message of the personal list"));
        if (entry == Entry::Move) {
            // The message files are renamed to the local number in the personal folder, each
            // keeping its extension.
            QCOMPARE(f.home.read("mail/OMAT/142.txt"), QByteArray("plain"));
            QCOMPARE(f.home.read("mail/OMAT/142.html"), QByteArray("html"));
            QVERIFY(!QFile::exists(f.home.filePath("mail/OMAT/261692.txt")));
        }
        QCOMPARE(int(f.readList("ALL").size()), leftInAll);
        if (leftInAll == 1 && entry == Entry::CopyRule)
            QCOMPARE(f.readList("ALL").at(0).number, 261692);
        // a local number above the seen mark: the header is new there
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::New], 1);
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::Total], 1);
    }

    void moveToAMissingListFallsBackToTheDefaultList() {
        StoreFixture f(test::standardEpurt, rule('M', '>', "NOPE.LST", "KRX"));
        MessageStore &store = f.started();
        // NOPE.LST does not exist: one notice, and the header falls back to ALL, list 1.
        store.ParseListLine(canonical, true);
        QCOMPARE(f.takeShown(), QStringList(QStringLiteral(
                                    "Listaa NOPE.LST ei ole olemassa. Tarkista READ.INI !!")));
        QCOMPARE(int(f.readList("ALL").size()), 1);
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Total], 1);
    }

    // Capture runs while a response is routed: its notices wait until the handler has
    // returned, and wait for nobody.
    void captureNoticesWaitForTheHandler_data() {
        // operation picks the call in the switch below: 0 a listing line, 1 an unproto line the M
        // rule routes to the missing list, 2 an unproto line whose size cannot be read.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("told");
        QTest::newRow("a listing line for a missing list")
            << 0 << QStringLiteral("Listaa NOPE.LST ei ole olemassa. Tarkista READ.INI !!");
        QTest::newRow("an unproto header for a missing list")
            << 1 << QStringLiteral("Listaa NOPE.LST ei ole olemassa. Tarkista READ.INI !!");
        QTest::newRow("an unproto header without a size")
            << 2 << QStringLiteral("messun kokoa ei saanut irti");
    }
    void captureNoticesWaitForTheHandler() {
        QFETCH(int, operation);
        QFETCH(QString, told);
        StoreFixture f(test::standardEpurt, rule('M', '>', "NOPE.LST", "KRX"));
        MessageStore &store = f.started();
        // The start-up itself leaves no notice, so the one collected below comes from the capture.
        QCOMPARE(f.takeShown(), QStringList{});
        switch (operation) {
        case 0:
            store.ParseListLine(canonical, true);
            break;
        case 1:
            store.CaptureUnprotoHeader("B 1234 KRX@WW QQ3ABC 250127 Hello", 1001);
            break;
        default:
            store.CaptureUnprotoHeader("B 12x4 KRX@WW QQ3ABC 250127 Hello", 1001);
            break;
        }
        // Nothing has reached the prompter when the call returns; takeShown then yields the
        // deferred notice.
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(f.takeShown(), QStringList{told});
    }

    // A rule naming a missing list is told once a listing, not once a header.
    void aMissingRuleListIsToldOnceAListing() {
        StoreFixture f(test::standardEpurt, rule('M', '>', "NOPE.LST", "KRX"));
        MessageStore &store = f.started();
        const QString told =
            QStringLiteral("Listaa NOPE.LST ei ole olemassa. Tarkista READ.INI !!");
        store.BeginListing();
        for (int number = 261692; number < 261695; ++number)
            store.ParseListLine(QByteArray(canonical).replace("261692", QByteArray::number(number)),
                                true);
        // Three headers routed to the missing list give one notice, and all three fall back to
        // ALL.
        QCOMPARE(f.takeShown(), QStringList{told});
        QCOMPARE(int(f.readList("ALL").size()), 3);
        // BeginListing resets the once-per-listing notice, so the next header routed there tells
        // it again.
        store.BeginListing();
        store.ParseListLine(QByteArray(canonical).replace("261692", "261695"), true);
        QCOMPARE(f.takeShown(), QStringList{told});
    }

    void moveToAnotherList() {
        // Two rules: move KRX headers to DX, and '+' on the '<' field with the own call, which the
        // canonical line's sender matches.
        StoreFixture f(test::standardEpurt,
                       rule('M', '>', "dx.lst", "KRX") + rule('+', '<', "", "QQ1ZZZ"));
        MessageStore &store = f.started();
        store.ParseListLine(canonical, true);
        QVERIFY(f.readList("ALL").empty());
        // The header lands in DX, list 2, marked 'r' and counted to fetch, and no notice is
        // raised.
        QCOMPARE(f.readList("DX").at(0).status, 'r');
        QCOMPARE(store.catalog().list(2).counters[CounterColumn::ToFetch], 1);
        QVERIFY(f.takeShown().isEmpty());
    }

    void moveToATornListFallsBackToTheDefaultList() {
        StoreFixture f(test::standardEpurt, rule('M', '>', "DX.LST", "KRX"));
        // A valid mark and one record followed by 100 stray bytes: a partly written record at the
        // end of the file.
        const QByteArray torn = ListFile::mark + header(1).encode() + QByteArray(100, 'x');
        f.home.write("data/DX.lst", torn); // a power cut during an append
        MessageStore &store = f.started();
        f.takeShown(); // the start-up's own word on the torn list
        // Routing to the torn DX list raises one notice naming the file, stores the header in ALL
        // and leaves DX's bytes as they were.
        store.ParseListLine(canonical, true);
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains("DX.lst") && shown[0].contains("vahingoittunut"),
                 qPrintable(shown[0]));
        QCOMPARE(f.readList("ALL").at(0).number, 261692);
        QCOMPARE(f.home.read("data/DX.lst"), torn);
        QCOMPARE(store.lastStoredNumber(), 261692);
    }

    // A header the disk did not take: the listing goes on, but the newest number stays below
    // it, so the next listing offers it again.
    void headerNotStoredHoldsTheNewestNumberBelowIt() {
        StoreFixture f;
        MessageStore &store = f.started();
        store.BeginListing();
        {
            // FileSizeLimit caps file sizes while in scope; with room only for the mark and 100
            // bytes, appending the header fails.
            const test::FileSizeLimit fullDisk(ListFile::markBytes + 100);
            store.ParseListLine(canonical, true);
        }
        QCOMPARE(f.takeShown().size(), 1);
        QVERIFY(f.readList("ALL").empty());
        // The limit is gone at this point, so 261693 is stored.
        store.ParseListLine("261693 BF   100   ALL    @WW     QQ3ABC 0127/1730 Next one", true);
        QCOMPARE(f.readList("ALL").at(0).number, 261693);
        store.SetNewestNumber(store.lastStoredNumber()); // as the listing does line by line
        // The last stored number is held one below the failed header, at 261691, even after 261693
        // was stored, so the newest number written is 261691.
        QCOMPARE(store.newestNumber(), 261691);
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 261691 0\r\n"));
        // An unproto capture in the same listing does not lift the newest number past the hold
        // either.
        store.CaptureUnprotoHeader("261694 B     120 ALL    @WW     QQ3ABC 0127/1730 More", 261694);
        QCOMPARE(store.newestNumber(), 261691);

        store.BeginListing(); // the next listing: from 261692 on, numbers move again
        store.ParseListLine(canonical, true);
        store.SetNewestNumber(store.lastStoredNumber());
        QCOMPARE(store.newestNumber(), 261692);
    }

    void copyRuleAppendsAndCounts() {
        StoreFixture f(test::standardEpurt, rule('C', '>', "DX.LST", "KRX"));
        MessageStore &store = f.started();
        store.ParseListLine(canonical, true);
        QCOMPARE(int(f.readList("ALL").size()), 1);
        QCOMPARE(int(f.readList("DX").size()), 1);
        // Copying adds to DX's counters, and the overall totals count both copies.
        QCOMPARE(store.catalog().list(2).counters[CounterColumn::Total], 1);
        QCOMPARE(store.catalog().totals()[CounterColumn::Total], 2);
    }

    void copyRuleNamingAMissingListCopiesNothing() {
        StoreFixture f(test::standardEpurt, rule('C', '>', "GONE.LST", "KRX"));
        MessageStore &store = f.started();
        store.ParseListLine(canonical, true);
        QCOMPARE(f.takeShown(), QStringList(QStringLiteral(
                                    "Listaa GONE.LST ei ole olemassa. Tarkista READ.INI !!")));
        // The copy does not create the missing list; only ALL's header is counted.
        QVERIFY(!QFile::exists(f.home.filePath("data/GONE.LST")));
        QCOMPARE(int(f.readList("ALL").size()), 1);
        QCOMPARE(store.catalog().totals()[CounterColumn::Total], 1);
    }

    void capturedHeaderOlderThanTheSeenMarkIsNotNew() {
        StoreFixture f;
        // ALL.num: newest number 0, seen mark 300.
        f.home.write("data/ALL.num", " 0 300\r\n");
        MessageStore &store = f.started();
        QVERIFY(store.StoreCapturedHeader(header(250), "ALL.lst"));
        // List names match in any case; only 350, above the seen mark, counts as new.
        QVERIFY(store.StoreCapturedHeader(header(350), "all.LST"));
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Total], 2);
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::New], 1);
    }

    void unprotoHeaderIsStored() {
        StoreFixture f;
        f.home.write("data/ALL.num", " 1000 0\r\n");
        MessageStore &store = f.started();
        // The to field ALL@WW is split into ALL and via WW; the header takes the number passed in,
        // 1001, which also becomes the newest number and is written to ALL.num.
        QCOMPARE(store.CaptureUnprotoHeader("B 1234 ALL@WW QQ3ABC 250127 Hello", 1001),
                 UnprotoHeader::Outcome::Parsed);
        QCOMPARE(store.newestNumber(), 1001);
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 1001 0\r\n"));
        const std::vector<HeaderRecord> all = f.readList("ALL");
        QCOMPARE(int(all.size()), 1);
        QCOMPARE(all[0].number, 1001);
        QCOMPARE(all[0].via.text(), QByteArray("WW"));
    }

    void unprotoSizeErrorStoresNothingAndKeepsTheNewestNumber() {
        StoreFixture f;
        f.home.write("data/ALL.num", " 1000 0\r\n");
        MessageStore &store = f.started();
        // 12x4 is no size: the result is SizeError, one notice, nothing stored, and the newest
        // number stays 1000, unlike the unreadable case below.
        QCOMPARE(store.CaptureUnprotoHeader("B 12x4 ALL QQ3ABC 250127 Hello", 1001),
                 UnprotoHeader::Outcome::SizeError);
        QCOMPARE(f.takeShown(), QStringList(QStringLiteral("messun kokoa ei saanut irti")));
        QCOMPARE(store.newestNumber(), 1000);
        QVERIFY(f.readList("ALL").empty());
    }

    void unreadableUnprotoLineMovesTheNewestNumber() {
        StoreFixture f;
        MessageStore &store = f.started();
        // A line too short to read is skipped for good: the newest number still moves to 1001.
        QCOMPARE(store.CaptureUnprotoHeader("B 12", 1001), UnprotoHeader::Outcome::Unreadable);
        QCOMPARE(store.newestNumber(), 1001);
        QVERIFY(f.readList("ALL").empty());
    }
};

QTEST_GUILESS_MAIN(StoreCaptureTest)
#include "test_storecapture.moc"
