/*
 * Tests the two parsers of message headers. ListLineParser learns 1-based column positions from a
 * BBS list line, or starts from given ones. parse then returns a record only for a line whose
 * number is above the newest one passed in, and reports layout changes and unreadable sizes.
 * ListColumns derives each field's end from the other columns and loads and saves them in the
 * [lista] section of KRX.INI. ParseUnprotoHeader reads a word-separated header line and reports
 * Parsed, SizeError or Unreadable.
 */
#include "TempProgramDir.h"
#include "foundation/IniFile.h"
#include "store/DateConversion.h"
#include "store/ListLineParser.h"
#include "store/UnprotoHeaderParser.h"

#include <QtTest>

using namespace krx;

namespace {

// A fixed now: it becomes stored_time, supplies the year of dates given without one, and stands in
// where a line's time cannot be read.
const QDateTime now(QDate(2026, 12, 11), QTime(14, 37, 5));
const QByteArray canonical = "261692 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 New version....";

QDateTime bbsTime(const HeaderRecord &record) {
    return fromRecordDate(record.bbs_time);
}

// Only DetectListColumns runs here, so these columns keep the detected size column 9, which parse
// would correct to 10.
ListColumns canonicalColumns() {
    ListLineParser parser;
    parser.DetectListColumns(canonical);
    return parser.columns();
}

} // namespace

class HeaderParsingTest : public QObject {
    Q_OBJECT

private slots:
    // Columns are 1-based: 'B' is the 8th character and "KRX" starts at the 19th. Each end is the
    // next column's start, so numberEnd is lst_type and sizeEnd is lst_to, while timeEnd is
    // lst_title.
    void canonicalLineGivesTheStatedColumns() {
        ListLineParser parser;
        QVERIFY(parser.DetectListColumns(canonical));
        const ListColumns &c = parser.columns();
        QCOMPARE(c.lst_type, 8);
        QCOMPARE(c.lst_size, 9);
        QCOMPARE(c.lst_to, 19);
        QCOMPARE(c.lst_via, 26);
        QCOMPARE(c.lst_from, 33);
        QCOMPARE(c.lst_time, 40);
        QCOMPARE(c.lst_title, 50);
        QCOMPARE(c.numberEnd, 8);
        QCOMPARE(c.sizeEnd, 19);
        QCOMPARE(c.timeEnd, 50);
        QVERIFY(c.valid());
    }

    // A parser without a layout learns it from the line itself, reports layoutChanged and moves
    // the size column from 9 to 10. "0127/1730" becomes 27 January 17:30 in now's year, 2026.
    void canonicalLineOnAnEmptyLayoutIsParsedWithTheSizeColumnCorrected() {
        ListLineParser parser;
        const ListLineResult result = parser.parse(canonical, 261000, now);
        QVERIFY(result.layoutChanged);
        QVERIFY(!result.sizeFault);
        QVERIFY(result.record);
        const HeaderRecord &r = *result.record;
        QCOMPARE(parser.columns().lst_size, 10);
        QCOMPARE(r.number, 261692);
        QCOMPARE(r.bbs_number, 261692);
        QCOMPARE(r.kind, 'B');
        QCOMPARE(r.status, ' ');
        QCOMPARE(r.size, 29352);
        QCOMPARE(r.to.text(), QByteArray("KRX"));
        QCOMPARE(r.via.text(), QByteArray("WW"));
        QCOMPARE(r.from.text(), QByteArray("QQ1ZZZ"));
        QCOMPARE(bbsTime(r), QDateTime(QDate(2026, 1, 27), QTime(17, 30)));
        QCOMPARE(r.stored_time, toRecordDate(now));
        QCOMPARE(r.title.text(), QByteArray("New version...."));
        QVERIFY(r.forward_bbs.isEmpty());
        QVERIFY(r.bid.isEmpty());

        // the corrected column stays; the next line changes nothing
        const ListLineResult next =
            parser.parse("261693 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 Next", 261692, now);
        QVERIFY(!next.layoutChanged);
        QCOMPARE(next.record->size, 29352);
    }

    // "123456" is one character wider than the size column allows, and to, via, from, time and
    // title are still read, one place to the right.
    void wideSizeShiftsTheFollowingFields() {
        ListLineParser parser(canonicalColumns());
        const ListLineResult result =
            parser.parse("261694 BF   123456 KRX   @WW     QQ1ZZZ 0128/0915 Shifted title", 0, now);
        QVERIFY(result.record);
        const HeaderRecord &r = *result.record;
        QCOMPARE(r.size, 123456);
        QCOMPARE(r.to.text(), QByteArray("KRX"));
        QCOMPARE(r.via.text(), QByteArray("WW"));
        QCOMPARE(r.from.text(), QByteArray("QQ1ZZZ"));
        QCOMPARE(bbsTime(r), QDateTime(QDate(2026, 1, 28), QTime(9, 15)));
        QCOMPARE(r.title.text(), QByteArray("Shifted title"));
    }

    // Here the six digits begin one place earlier and end where "29352" ended, so the line keeps
    // the canonical positions.
    void wideSizeWithoutSpaceAtTheAddresseeIsNotShifted() {
        ListLineParser parser(canonicalColumns());
        const ListLineResult result =
            parser.parse("261694 BF  123456 KRX   @WW     QQ1ZZZ 0128/0915 Not shifted", 0, now);
        QCOMPARE(result.record->size, 123456);
        QCOMPARE(result.record->to.text(), QByteArray("KRX"));
        QCOMPARE(result.record->title.text(), QByteArray("Not shifted"));
    }

    // Rejected lines: a number equal to the newest, a line of 46 characters, a heading line with
    // no number in front, and "12", shorter than the number column.
    void linesThatAreNotNewHeadersAreIgnored_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("newest");
        QTest::newRow("number not above the newest") << canonical << 261692;
        QTest::newRow("shorter than the title column less 3")
            << QByteArray("261699 BF   29352 KRX   @WW     QQ1ZZZ 0127/17") << 0;
        QTest::newRow("no number")
            << QByteArray("Msg# TSLD  Size To    @ BBS  From   Date/Time Title") << 0;
        QTest::newRow("number too short for its column") << QByteArray("12") << 0;
    }
    void linesThatAreNotNewHeadersAreIgnored() {
        QFETCH(QByteArray, line);
        QFETCH(int, newest);
        ListLineParser parser(canonicalColumns());
        QVERIFY(!parser.parse(line, newest, now).record);
    }

    // The time "0127/173" is incomplete, so the BBS time falls back to now, and the title is empty
    // because the line stops before the title column.
    void lineReachingTitleColumnLessThreeIsTaken() {
        ListLineParser parser(canonicalColumns());
        // 47 characters: the title column 50 less 3
        const QByteArray line = "261699 BF   29352 KRX   @WW     QQ1ZZZ 0127/173";
        QCOMPARE(line.size(), 47);
        const ListLineResult result = parser.parse(line, 0, now);
        QVERIFY(result.record);
        QVERIFY(result.record->title.isEmpty());
        QCOMPARE(bbsTime(*result.record), now); // 0127/173 is not a whole time
    }

    // "29x52" sets sizeFault, and the size keeps the digits read before the bad character, 29.
    void sizeThatDoesNotConvertKeepsWhatItHas() {
        ListLineParser parser(canonicalColumns());
        const ListLineResult result =
            parser.parse("261700 BF   29x52 KRX   @WW     QQ1ZZZ 0127/1730 Bad size", 0, now);
        QVERIFY(result.sizeFault);
        QCOMPARE(result.record->size, 29);
    }

    // Date and time as "970510 12:34" give 10 May 1997 12:34, and the detected title column is 48.
    void dateAndTimeAsTwoWords() {
        ListLineParser parser;
        const QByteArray line = "12345 B  1234 ALL   @WW    QQ1ZZZ 970510 12:34 Old one";
        const ListLineResult result = parser.parse(line, 0, now);
        QVERIFY(result.record);
        QCOMPARE(parser.columns().lst_title, 48);
        QCOMPARE(bbsTime(*result.record), QDateTime(QDate(1997, 5, 10), QTime(12, 34)));
        QCOMPARE(result.record->title.text(), QByteArray("Old one"));
    }

    void dayMonthDate() {
        ListLineParser parser;
        const ListLineResult result =
            parser.parse("12346 B  1234 ALL   @WW    QQ1ZZZ 10-MAR 0000 Sale", 0, now);
        QCOMPARE(bbsTime(*result.record), QDateTime(QDate(2026, 11, 10), QTime(0, 0, 1)));
        QCOMPARE(result.record->title.text(), QByteArray("Sale"));
    }

    // Without an "@" route no via column is found: lst_via stays 0 and the layout is not valid,
    // yet the line still yields a record with an empty via.
    void lineWithoutRouteLeavesTheLayoutInvalid() {
        ListLineParser parser;
        const ListLineResult result =
            parser.parse("12347 P  800 QQ1ZZZ QQ3ABC 0127/1730 To me", 0, now);
        QVERIFY(result.layoutChanged);
        QCOMPARE(parser.columns().lst_via, 0);
        QVERIFY(!parser.columns().valid());
        QVERIFY(result.record);
        QCOMPARE(result.record->kind, 'P');
        QCOMPARE(result.record->to.text(), QByteArray("QQ1ZZZ"));
        QVERIFY(result.record->via.isEmpty());
        QCOMPARE(result.record->from.text(), QByteArray("QQ3ABC"));
        QCOMPARE(result.record->title.text(), QByteArray("To me"));
    }

    // A real FBB listing (peers README, section 1): the layout is learnt from its first line;
    // a line without a route and one whose addressee runs into its route follow.
    void realBbsListingLines_data() {
        // Each row is parsed after the layout line in realBbsListingLines, with newest 100, so
        // numbers 101 to 103 count as new. In the third row "QQ5XYZ@QQ9BBS" splits at '@' into
        // addressee and route.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<char>("kind");
        QTest::addColumn<qint32>("size");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("via");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("bulletin with a route")
            << QByteArray("103    B$L   3400 TEST  @WW     QQ1ZZZ 1211/1437 Long test bulletin")
            << 'B' << 3400 << QByteArray("TEST") << QByteArray("WW") << QByteArray("QQ1ZZZ")
            << QByteArray("Long test bulletin");
        QTest::newRow("private without a route")
            << QByteArray("101    PNL     45 QQ3ABC        QQ1ZZZ 1211/1437 Test message one")
            << 'P' << 45 << QByteArray("QQ3ABC") << QByteArray() << QByteArray("QQ1ZZZ")
            << QByteArray("Test message one");
        QTest::newRow("addressee run into its route")
            << QByteArray("102    PNL     38 QQ5XYZ@QQ9BBS QQ1ZZZ 1211/1437 Queued message") << 'P'
            << 38 << QByteArray("QQ5XYZ") << QByteArray("QQ9BBS") << QByteArray("QQ1ZZZ")
            << QByteArray("Queued message");
    }
    void realBbsListingLines() {
        QFETCH(QByteArray, line);
        QFETCH(char, kind);
        QFETCH(qint32, size);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, via);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, title);
        ListLineParser parser;
        // This first line sets the layout that all three rows are read with. Its date "1211/1437"
        // gives 11 December 14:37 in now's year.
        parser.parse("100    B$L   3400 TEST  @WW     QQ1ZZZ 1211/1437 First line", 0, now);
        QVERIFY(parser.columns().valid());
        const ListLineResult result = parser.parse(line, 100, now);
        QVERIFY(result.record);
        QCOMPARE(result.record->kind, kind);
        QCOMPARE(result.record->size, size);
        QCOMPARE(result.record->to.text(), to);
        QCOMPARE(result.record->via.text(), via);
        QCOMPARE(result.record->from.text(), from);
        QCOMPARE(result.record->title.text(), title);
        QCOMPARE(bbsTime(*result.record), QDateTime(QDate(2026, 12, 11), QTime(14, 37)));
    }

    // Before any line has given a layout, a line such as "7 new messages" is no header.
    void noHeaderBeforeALayoutIsKnown() {
        ListLineParser parser;
        // "7 new messages" neither sets a layout nor gives a record; the canonical line then
        // supplies both.
        QVERIFY(!parser.parse("7 new messages", 0, now).record);
        QVERIFY(parser.parse(canonical, 0, now).record);
    }

    // A 100-character title is cut to its first 80 characters.
    void longFieldsAreCut() {
        ListLineParser parser(canonicalColumns());
        const QByteArray title(100, 'T');
        const ListLineResult result =
            parser.parse("261701 BF   29352 KRX   @WW     QQ1ZZZ 0127/1730 " + title, 0, now);
        QCOMPARE(result.record->title.text(), title.left(80));
    }

    // Loaded columns derive their ends just as detected ones do. After save, which returns false
    // here, a fresh IniFile reads the new lst_size 11 from the file.
    void columnsAreLoadedAndSaved() {
        test::TempProgramDir home;
        home.write("KRX.INI", "[lista]\r\nlst_type=8\r\nlst_size=10\r\nlst_to=19\r\nlst_via=26\r\n"
                              "lst_from=33\r\nlst_time=40\r\nlst_title=50\r\n");
        IniFile ini(home.filePath("KRX.INI"));
        const ListColumns loaded = ListColumns::load(ini);
        QVERIFY(loaded.valid());
        QCOMPARE(loaded.numberEnd, 8);
        QCOMPARE(loaded.sizeEnd, 19);
        QCOMPARE(loaded.timeEnd, 50);

        ListColumns changed = loaded;
        changed.lst_size = 11;
        QVERIFY(!changed.save(ini));
        QCOMPARE(IniFile(home.filePath("KRX.INI")).readInteger("lista", "lst_size", 0), 11);
    }

    // An end is the smallest column start above the column's own. The time at 50 comes after every
    // other column, the title included, so it ends at 1000.
    void columnWithoutGreaterNeighbourEndsAt1000() {
        ListColumns c;
        c.lst_type = 8;
        c.lst_size = 9;
        c.lst_to = 19;
        c.lst_via = 26;
        c.lst_from = 33;
        c.lst_title = 40;
        c.lst_time = 50; // the date after the title
        c.deriveEnds();
        QCOMPARE(c.timeEnd, 1000);
    }

    // The route may be joined to the addressee by '@' or follow after blanks. An '@' after the
    // 11th character is no route: "@WW" becomes the sender, the rest becomes the title and the
    // date is now's. A line without a title gives an empty one.
    void unprotoHeader_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("via");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("route joined")
            << QByteArray("B 1234 ALL@WW QQ3ABC 250127 Hello world") << 'B' << 1234
            << QByteArray("ALL") << QByteArray("WW") << QByteArray("QQ3ABC") << QDate(2025, 1, 27)
            << QByteArray("Hello world");
        QTest::newRow("route after blanks")
            << QByteArray("PF 80 QQ1ZZZ  @QQ2BBS QQ3ABC 970510 Hi") << 'P' << 80
            << QByteArray("QQ1ZZZ") << QByteArray("QQ2BBS") << QByteArray("QQ3ABC")
            << QDate(1997, 5, 10) << QByteArray("Hi");
        QTest::newRow("@ after the 11th character is no route")
            << QByteArray("B 1234 ALL        @WW QQ3ABC 250127 T") << 'B' << 1234
            << QByteArray("ALL") << QByteArray() << QByteArray("@WW") << QDate(2026, 12, 11)
            << QByteArray("250127 T");
        QTest::newRow("no title") << QByteArray("B 5 ALL QQ3ABC 250127") << 'B' << 5
                                  << QByteArray("ALL") << QByteArray() << QByteArray("QQ3ABC")
                                  << QDate(2025, 1, 27) << QByteArray();
    }
    void unprotoHeader() {
        QFETCH(QByteArray, line);
        QFETCH(char, kind);
        QFETCH(int, size);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, via);
        QFETCH(QByteArray, from);
        QFETCH(QDate, date);
        QFETCH(QByteArray, title);
        // 1001 becomes both number and bbs_number. The line has only a date, so the time of day
        // comes from now.
        const UnprotoHeader parsed = ParseUnprotoHeader(line, 1001, now, OemConversion());
        QCOMPARE(parsed.outcome, UnprotoHeader::Outcome::Parsed);
        const HeaderRecord &r = parsed.record;
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.status, ' ');
        QCOMPARE(r.size, size);
        QCOMPARE(r.to.text(), to);
        QCOMPARE(r.via.text(), via);
        QCOMPARE(r.from.text(), from);
        QCOMPARE(bbsTime(r), QDateTime(date, now.time()));
        QCOMPARE(r.title.text(), title);
        QCOMPARE(r.number, 1001);
        QCOMPARE(r.bbs_number, 1001);
        QCOMPARE(r.stored_time, toRecordDate(now));
    }

    // "12x4" and a lone "B" are size errors; a line with no sender or no text at all is
    // unreadable.
    void unprotoFailures_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<UnprotoHeader::Outcome>("outcome");
        QTest::newRow("size") << QByteArray("B 12x4 ALL QQ3ABC 250127 T")
                              << UnprotoHeader::Outcome::SizeError;
        QTest::newRow("no size") << QByteArray("B") << UnprotoHeader::Outcome::SizeError;
        QTest::newRow("no sender") << QByteArray("B 12 ALL") << UnprotoHeader::Outcome::Unreadable;
        QTest::newRow("empty") << QByteArray() << UnprotoHeader::Outcome::Unreadable;
    }
    void unprotoFailures() {
        QFETCH(QByteArray, line);
        QFETCH(UnprotoHeader::Outcome, outcome);
        QCOMPARE(ParseUnprotoHeader(line, 1001, now, OemConversion()).outcome, outcome);
    }

    // With the IBM 850 conversion, the OEM bytes of the title must come out as the given 8-bit
    // bytes.
    void unprotoTitleIsConvertedFromOem() {
        const UnprotoHeader parsed =
            ParseUnprotoHeader("B 5 ALL QQ3ABC 250127 P\x84iv\x84\xe4", 7, now,
                               OemConversion(OemCodePage::Ibm850, true));
        QCOMPARE(parsed.record.title.text(), QByteArray("P\xe4iv\xe4\xf5"));
    }
};

QTEST_GUILESS_MAIN(HeaderParsingTest)
#include "test_headerparsing.moc"
