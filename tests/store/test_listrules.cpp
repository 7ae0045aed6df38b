/*
 * Tests the parsers for the list definitions file (epurt) and the read.ini rules, the
 * retention-day lookup, and HeaderSorter, which applies the rules to one incoming header. The
 * helpers build rule lines by padding texts to fixed 1-based columns: action at 1, field at 3,
 * list file name at 5, value at 18. The parsers read fields by those columns. Parsed ReadRules go
 * into HeaderSorter together with the own call, the personal list and the default list. SortHeader
 * returns a SortOutcome and also sets the record's status in place.
 */
#include "StoreFixture.h"
#include "store/HeaderSorter.h"
#include "store/ListDefinitions.h"
#include "store/ReadRules.h"

#include <QtTest>

using namespace krx;
using krx::test::header;

namespace {

// A line with each text starting at its 1-based column.
QByteArray atColumns(std::initializer_list<std::pair<int, QByteArray>> parts) {
    QByteArray line;
    for (const auto &[column, text] : parts) {
        // Spaces are added only while the line is shorter than the column. A text longer than the
        // gap runs into the next column untrimmed. Example: {1,"M"},{3,"<"} gives "M" of size 1,
        // one space, then "<", so "M <".
        if (line.size() < column - 1)
            line += QByteArray(column - 1 - line.size(), ' ');
        line += text;
    }
    return line;
}

// A read.ini rule: action, field, list file name, value.
QByteArray rule(char action, char field, const QByteArray &list, const QByteArray &value) {
    // An empty list name or value still advances later columns, because padding is added for the
    // next column whatever was written before.
    return atColumns(
        {{1, QByteArray(1, action)}, {3, QByteArray(1, field)}, {5, list}, {18, value}});
}

} // namespace

class ListRulesTest : public QObject {
    Q_OBJECT

private slots:
    void epurtNamesCommentsAndTabs() {
        const QByteArray epurt = "; comment\r\n"
                                 ": another comment\r\n"
                                 "   \r\n"
                                 "omat.lst  anything\r\n"
                                 "ALL\r\n"
                                 "dx\twith a tab\r\n"
                                 "Keep.Old.LST\r\n";
        const ListDefinitions parsed = parseListDefinitions(epurt);
        // The line containing a tab is dropped rather than parsed, and the flag records that.
        // Comment lines starting with ';' or ':' and the blank line are skipped as well, which
        // leaves 3 lists.
        QVERIFY(parsed.tabLinesDropped);
        QCOMPARE(int(parsed.lists.size()), 3);
        // The name is upper-cased and cut at the first space, with its ".lst" removed. fileName()
        // then adds a lower-case ".lst".
        QCOMPARE(parsed.lists[0].name, QByteArray("OMAT"));
        QCOMPARE(parsed.lists[0].fileName(), QByteArray("OMAT.lst"));
        QCOMPARE(parsed.lists[1].name, QByteArray("ALL"));
        // Only the final ".LST" is removed, so the inner dot stays and the name is "KEEP.OLD".
        QCOMPARE(parsed.lists[2].name, QByteArray("KEEP.OLD"));
        QVERIFY(!parseListDefinitions("ALL\r\n").tabLinesDropped);
    }

    void retentionColumnsAndDefaults() {
        // Twelve retention values at fixed columns: the first six are the private days, the last
        // six the other days.
        const QByteArray line = atColumns({{1, "ALL"},
                                           {16, "1"},
                                           {21, "2"},
                                           {25, "3"},
                                           {30, "4"},
                                           {35, "5"},
                                           {40, "6"},
                                           {44, "7"},
                                           {49, "8"},
                                           {54, "9"},
                                           {59, "10"},
                                           {64, "11"},
                                           {69, "12"}});
        const Retention r = parseListDefinitions(line).lists.at(0).retention;
        QCOMPARE(r.privateDays, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(r.otherDays, (std::array<int, 6>{7, 8, 9, 10, 11, 12}));

        const Retention blank = parseListDefinitions("ALL").lists.at(0).retention;
        QCOMPARE(blank.privateDays, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
        // With no columns at all, the private days are all 0 and only the first other-days value
        // defaults, to 1000.
        QCOMPARE(blank.otherDays, (std::array<int, 6>{1000, 0, 0, 0, 0, 0}));

        const Retention junk =
            parseListDefinitions(atColumns({{1, "ALL"}, {44, "abc"}, {49, " 30 "}}))
                .lists.at(0)
                .retention;
        // The unreadable "abc" falls back to the default 1000. " 30 " is read as 30 despite its
        // spaces.
        QCOMPARE(junk.otherDays[0], 1000);
        QCOMPARE(junk.otherDays[1], 30);
    }

    void retentionByKindAndStatus_data() {
        QTest::addColumn<char>("kind");
        QTest::addColumn<char>("status");
        QTest::addColumn<int>("days"); // -1: never purged
        // The status chooses the slot: ' ' 0, '-' 1, 'K' 2, 'Y' 3, 'R' and 'r' 4, '+' 5. Kind 'P'
        // uses privateDays; any other kind uses otherDays. For example, 'A' with 'R' gives
        // otherDays[4], which is 11.
        QTest::newRow("private new") << 'P' << ' ' << 1;
        QTest::newRow("private failed") << 'P' << '-' << 2;
        QTest::newRow("private kill") << 'P' << 'K' << 3;
        QTest::newRow("private read") << 'P' << 'Y' << 4;
        QTest::newRow("private fetched") << 'P' << 'R' << 5;
        QTest::newRow("private to fetch") << 'P' << 'r' << 5;
        QTest::newRow("private 7plus") << 'P' << '+' << 6;
        QTest::newRow("bulletin new") << 'B' << ' ' << 7;
        QTest::newRow("other kind fetched") << 'A' << 'R' << 11;
        QTest::newRow("bulletin 7plus") << 'B' << '+' << 12;
        // 'N' and 'H' give no value at all, which value_or turns into -1.
        QTest::newRow("not sent is kept") << 'P' << 'N' << -1;
        QTest::newRow("unfinished is kept") << 'B' << 'H' << -1;
    }
    void retentionByKindAndStatus() {
        QFETCH(char, kind);
        QFETCH(char, status);
        QFETCH(int, days);
        Retention r;
        r.privateDays = {1, 2, 3, 4, 5, 6};
        r.otherDays = {7, 8, 9, 10, 11, 12};
        QCOMPARE(r.daysFor(kind, status).value_or(-1), days);
    }

    void readIniColumnsAndUpperCase() {
        const QByteArray text = "; comment\r\n"
                                ": comment\r\n"
                                "\r\n" +
                                rule('m', '<', "dx.lst", "qq3abc") + "\r\n" +
                                rule('D', 'S', "", "  for sale  ") + "\r\n" +
                                "M\t<  TAB.LST      QQ9XYZ\r\n";
        const ReadRules rules = parseReadRules(text);
        QVERIFY(rules.tabLinesFound);
        QCOMPARE(int(rules.rules.size()), 3);
        QCOMPARE(rules.rules[0].action, 'M');
        QCOMPARE(rules.rules[0].field, '<');
        QCOMPARE(rules.rules[0].listFileName, QByteArray("DX.LST"));
        QCOMPARE(rules.rules[0].value, QByteArray("QQ3ABC"));
        QVERIFY(!rules.rules[0].hasTab);
        QCOMPARE(rules.rules[1].value, QByteArray("FOR SALE"));
        QVERIFY(rules.rules[2].hasTab);
    }

    void ruleMatches_data() {
        QTest::addColumn<QByteArray>("ruleLine");
        QTest::addColumn<bool>("matches");
        QTest::newRow("sender ignoring case") << rule('M', '<', "DX.LST", "qq3abc") << true;
        QTest::newRow("other sender") << rule('M', '<', "DX.LST", "QQ3ABD") << false;
        QTest::newRow("empty sender never") << rule('M', '<', "DX.LST", "") << false;
        QTest::newRow("addressee") << rule('M', '>', "DX.LST", "ALL") << true;
        QTest::newRow("addressee is whole") << rule('M', '>', "DX.LST", "AL") << false;
        QTest::newRow("route") << rule('M', '@', "DX.LST", "WW") << true;
        QTest::newRow("private") << rule('M', 'P', "DX.LST", "") << false;
        QTest::newRow("subject upper-cased") << rule('M', 'S', "DX.LST", "TEST") << true;
        QTest::newRow("subject empty never") << rule('M', 'S', "DX.LST", "") << false;
        QTest::newRow("unknown field") << rule('M', 'X', "DX.LST", "ALL") << false;
    }
    void ruleMatches() {
        QFETCH(QByteArray, ruleLine);
        QFETCH(bool, matches);
        const ReadRule r = parseReadRules(ruleLine).rules.at(0);
        // The header is number 1, status ' ', kind 'B', to "ALL", from "QQ3ABC", subject "A test
        // message". The rows show sender and addressee compare whole and ignore case. The subject
        // rule matches a part of the subject, and an empty value never matches.
        QCOMPARE(r.matches(header(1, ' ', 'B', "ALL", "QQ3ABC", "A test message")), matches);
    }

    void byteOrderMarkOfAWindowsEditorIsNotText() {
        const QByteArray bom = "\xEF\xBB\xBF";
        // Both parsers skip the leading byte order mark, so the first name or rule is read as if
        // it began at column 1.
        const ListDefinitions lists = parseListDefinitions(bom + "OMAT\r\nALL\r\n");
        QCOMPARE(lists.lists.at(0).name, QByteArray("OMAT"));
        const ReadRule r = parseReadRules(bom + rule('M', '<', "DX.LST", "QQ3ABC")).rules.at(0);
        QCOMPARE(r.action, 'M');
        QCOMPARE(r.field, '<');
        QCOMPARE(r.listFileName, QByteArray("DX.LST"));
        QCOMPARE(r.value, QByteArray("QQ3ABC"));
    }

    void routeRuleNeverMatchesWithoutRoute() {
        HeaderRecord record = header(1);
        record.via = QByteArray();
        // With an empty via field a route rule fails, whatever its value.
        QVERIFY(!parseReadRules(rule('M', '@', "DX.LST", "WW")).rules.at(0).matches(record));
    }

    void privateRuleLooksAtTheKind() {
        // A 'P' rule tests the header's kind, 'P' or not, and ignores the empty value.
        const ReadRule r = parseReadRules(rule('+', 'P', "", "")).rules.at(0);
        QVERIFY(r.matches(header(1, ' ', 'P')));
        QVERIFY(!r.matches(header(1, ' ', 'B')));
    }

    void sortHeader_data() {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<char>("status");
        QTest::addColumn<QByteArrayList>("copies");
        const QByteArray toAll = rule('M', '>', "DX.LST", "ALL");
        // Every row starts from status 'x', so each expected status shows SortHeader overwrote it.
        // With no rule, the header goes to the default list with status ' '.
        QTest::newRow("no rule: default list, new")
            << QByteArray() << QByteArray("ALL") << false << QByteArray("ALL.lst") << ' '
            << QByteArrayList{};
        // The addressee equals the own call apart from case. The header goes to the personal list
        // with status 'r', and the D and C rules aimed at it have no effect.
        QTest::newRow("own call: personal, to fetch, no rule applies")
            << rule('D', '>', "", "QQ1ZZZ") + "\r\n" + rule('C', '>', "DX.LST", "QQ1ZZZ")
            << QByteArray("qq1zzz") << false << QByteArray("OMAT.lst") << 'r' << QByteArrayList{};
        QTest::newRow("M moves") << toAll << QByteArray("ALL") << false << QByteArray("DX.LST")
                                 << ' ' << QByteArrayList{};
        QTest::newRow("later M wins")
            << toAll + "\r\n" + rule('M', '<', "OTHER.LST", "QQ3ABC") << QByteArray("ALL") << false
            << QByteArray("OTHER.LST") << ' ' << QByteArrayList{};
        // A later D drops the header but does not undo the move or the copy made earlier. The
        // outcome keeps target DX.LST and the KEEP.LST copy.
        QTest::newRow("M then D drops, the C before it has copied")
            << rule('C', '>', "KEEP.LST", "ALL") + "\r\n" + toAll + "\r\n" +
                   rule('D', 'S', "", "TEST")
            << QByteArray("ALL") << true << QByteArray("DX.LST") << ' '
            << QByteArrayList{"KEEP.LST"};
        // A later M undoes an earlier drop.
        QTest::newRow("D then M keeps")
            << rule('D', 'S', "", "TEST") + "\r\n" + toAll << QByteArray("ALL") << false
            << QByteArray("DX.LST") << ' ' << QByteArrayList{};
        QTest::newRow("+ marks") << rule('+', '<', "", "QQ3ABC") << QByteArray("ALL") << false
                                 << QByteArray("ALL.lst") << 'r' << QByteArrayList{};
        // '+' sets 'r' and a later '-' sets ' ' back.
        QTest::newRow("+ then - leaves new")
            << rule('+', '<', "", "QQ3ABC") + "\r\n" + rule('-', 'S', "", "TEST")
            << QByteArray("ALL") << false << QByteArray("ALL.lst") << ' ' << QByteArrayList{};
        // The rule line holds a tab, so it never applies even though its fields would match.
        QTest::newRow("TAB rules are never applied")
            << QByteArray("D\t>  X           ALL") << QByteArray("ALL") << false
            << QByteArray("ALL.lst") << ' ' << QByteArrayList{};
        QTest::newRow("not matching leaves default")
            << rule('M', '>', "DX.LST", "SALE") << QByteArray("ALL") << false
            << QByteArray("ALL.lst") << ' ' << QByteArrayList{};
    }
    void sortHeader() {
        QFETCH(QByteArray, rules);
        QFETCH(QByteArray, to);
        QFETCH(bool, dropped);
        QFETCH(QByteArray, target);
        QFETCH(char, status);
        QFETCH(QByteArrayList, copies);
        const ReadRules parsed = parseReadRules(rules);
        const HeaderSorter sorter(parsed, "QQ1ZZZ", "OMAT.lst", "ALL.lst");
        HeaderRecord record = header(500, 'x', 'B', to, "QQ3ABC", "A test message");
        const SortOutcome outcome = sorter.SortHeader(record);
        QCOMPARE(outcome.dropped, dropped);
        QCOMPARE(outcome.target, target);
        QCOMPARE(record.status, status);
        // personal is set exactly when the target is the personal list.
        QCOMPARE(outcome.personal, target == "OMAT.lst");
        QByteArrayList copied;
        for (const RuleCopy &copy : outcome.copies)
            copied << copy.listFileName;
        QCOMPARE(copied, copies);
    }

    void copyTakesTheRecordAsItIsWhenTheRuleMatches() {
        const ReadRules parsed = parseReadRules(rule('+', '<', "", "QQ3ABC") + "\r\n" +
                                                rule('C', '<', "KEEP.LST", "QQ3ABC") + "\r\n" +
                                                rule('-', '<', "", "QQ3ABC"));
        const HeaderSorter sorter(parsed, "QQ1ZZZ", "OMAT.lst", "ALL.lst");
        HeaderRecord record = header(500);
        const SortOutcome outcome = sorter.SortHeader(record);
        // The last '-' leaves the record itself at ' '.
        QCOMPARE(record.status, ' ');
        QCOMPARE(int(outcome.copies.size()), 1);
        // The copy was taken when C matched, after '+' had set 'r', so the later '-' does not
        // reach it.
        QCOMPARE(outcome.copies[0].record.status, 'r');
    }
};

QTEST_GUILESS_MAIN(ListRulesTest)
#include "test_listrules.moc"
