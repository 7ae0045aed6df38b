/*
 * Checks MessageStore operations on headers already stored: status changes and the counters that
 * follow them, kill marks taken back, the guard against fetching an own message, replace and move,
 * seen marks, local numbers and the newest number. It also covers reading and writing single
 * headers, fault reasons, counters by list name, the list line layout and searching. Most tests
 * write list and number files, start the store and call one operation, then compare the catalog's
 * counters with a recount of the files on disk. In the fixture, list index 0 is OMAT, 1 is ALL and
 * 2 is DX.
 */
#include "StoreFixture.h"
#include "store/ListFile.h"
#include "store/NumberFile.h"

#include <QtTest>

using namespace krx;
using krx::test::header;
using krx::test::StoreFixture;

namespace {

// The counters a recount of the list file gives.
ListCounters recount(const StoreFixture &f, const QString &name, qint32 seenMark) {
    // Reads the list file as it is on disk now, so any counter the store moved wrongly shows up in
    // the comparison.
    ListCounters counters;
    for (const HeaderRecord &record : f.readList(name))
        counters.count(record, seenMark);
    return counters;
}

// "R r N Y K" of a list.
QString statusCounts(const ListCounters &c) {
    // Renders five status columns in the fixed order R r N Y K, the form the rows' counts strings
    // use.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(c[CounterColumn::Unread])
        .arg(c[CounterColumn::ToFetch])
        .arg(c[CounterColumn::NotSent])
        .arg(c[CounterColumn::Read])
        .arg(c[CounterColumn::ToKill]);
}

// Each value selects one store call in countersFollowEveryStatusChange.
enum class Change { Read, Kill, Mark, Unmark, ToNotSent, ToSevenPlus, ToUnfinished, ToNew };

// Faults whose reason the program gives in its own words.
enum class Fault { HeaderPastTheEnd, ListGone, FolderBlocked };

} // namespace

// Registered so these types can be QTest data columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(krx::SearchCriteria)

class StoreOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void countersFollowEveryStatusChange_data() {
        QTest::addColumn<char>("before");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<char>("after");
        QTest::addColumn<QString>("counts"); // R r N Y K after the change
        QTest::newRow("read R") << 'R' << Change::Read << true << 'Y' << "0 0 0 1 0";
        QTest::newRow("read Y stays") << 'Y' << Change::Read << true << 'Y' << "0 0 0 1 0";
        // '+' is counted in none of the five columns, and marking it read leaves it as it is.
        QTest::newRow("read + stays") << '+' << Change::Read << true << '+' << "0 0 0 0 0";
        QTest::newRow("kill Y") << 'Y' << Change::Kill << true << 'K' << "0 0 0 0 1";
        QTest::newRow("kill R") << 'R' << Change::Kill << true << 'K' << "0 0 0 0 1";
        QTest::newRow("kill N") << 'N' << Change::Kill << true << 'K' << "0 0 0 0 1";
        QTest::newRow("kill r without message")
            << 'r' << Change::Kill << false << 'K' << "0 0 0 0 1";
        QTest::newRow("kill new") << ' ' << Change::Kill << false << 'K' << "0 0 0 0 1";
        QTest::newRow("kill 7plus") << '+' << Change::Kill << true << 'K' << "0 0 0 0 1";
        // A header that starts as K toggles to Y when its message file exists and to blank without
        // one.
        QTest::newRow("unkill with message") << 'K' << Change::Kill << true << 'Y' << "0 0 0 1 0";
        QTest::newRow("unkill without message")
            << 'K' << Change::Kill << false << ' ' << "0 0 0 0 0";
        // Marking to fetch turns blank into 'r' but leaves 'R' unchanged.
        QTest::newRow("mark new") << ' ' << Change::Mark << false << 'r' << "0 1 0 0 0";
        QTest::newRow("mark R does nothing") << 'R' << Change::Mark << true << 'R' << "1 0 0 0 0";
        QTest::newRow("unmark r") << 'r' << Change::Unmark << false << ' ' << "0 0 0 0 0";
        QTest::newRow("unmark new does nothing")
            << ' ' << Change::Unmark << false << ' ' << "0 0 0 0 0";
        // ChangeStatus sets the status given; '+' and 'H' appear in none of the five columns.
        QTest::newRow("dialog R to Y") << 'R' << Change::ToNotSent << true << 'N' << "0 0 1 0 0";
        QTest::newRow("dialog R to +") << 'R' << Change::ToSevenPlus << true << '+' << "0 0 0 0 0";
        QTest::newRow("dialog N to H") << 'N' << Change::ToUnfinished << true << 'H' << "0 0 0 0 0";
        QTest::newRow("dialog K to new") << 'K' << Change::ToNew << false << ' ' << "0 0 0 0 0";
    }
    void countersFollowEveryStatusChange() {
        QFETCH(char, before);
        QFETCH(Change, change);
        QFETCH(bool, withMessage);
        QFETCH(char, after);
        QFETCH(QString, counts);
        StoreFixture f;
        // The tested header sits at index 1, between a Y and an R.
        f.writeList("ALL", {header(10, 'Y'), header(11, before), header(12, 'R')});
        if (withMessage)
            f.home.write("mail/ALL/11.txt", "text");
        MessageStore &store = f.started();
        QSignalSpy changed(&store, &MessageStore::headerChanged);
        // Every call acts on list 1, ALL, record 1.
        switch (change) {
        case Change::Read:
            store.MarkRead(1, 1);
            break;
        case Change::Kill:
            store.ToggleKill(1, 1);
            break;
        case Change::Mark:
            store.MarkToFetch(1, 1);
            break;
        case Change::Unmark:
            store.Unmark(1, 1);
            break;
        case Change::ToNotSent:
            store.ChangeStatus(1, 1, 'N');
            break;
        case Change::ToSevenPlus:
            store.ChangeStatus(1, 1, '+');
            break;
        case Change::ToUnfinished:
            store.ChangeStatus(1, 1, 'H');
            break;
        case Change::ToNew:
            store.ChangeStatus(1, 1, ' ');
            break;
        }
        QCOMPARE(f.readList("ALL").at(1).status, after);
        const ListCounters &now = store.catalog().list(1).counters;
        // The counters the store keeps must equal a recount of the file.
        QCOMPARE(now, recount(f, "ALL", 0));
        // the two other headers are one Y and one R
        ListCounters onlyThis = now;
        onlyThis.add(CounterColumn::Read, -1);
        onlyThis.add(CounterColumn::Unread, -1);
        QCOMPARE(statusCounts(onlyThis), counts);
        // Only ALL holds headers, so the totals equal its counters.
        QCOMPARE(store.catalog().totals(), now);
        // headerChanged fires only when the status actually changed; its second argument is the
        // record index and its third the new record.
        QCOMPARE(changed.count(), after == before ? 0 : 1);
        if (after != before) {
            QCOMPARE(changed.at(0).at(1).toInt(), 1);
            QCOMPARE(changed.at(0).at(2).value<HeaderRecord>().status, after);
        }
    }

    // A written message keeps its meaning through a kill mark taken back: unsent it returns to
    // the send queue (or to the drafts), sent it stays sent.
    void killMarkTakenBackRestoresAWrittenMessage_data() {
        QTest::addColumn<char>("before");
        QTest::addColumn<bool>("byDialog"); // marked K in the status window, not by the key
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<char>("after");
        QTest::newRow("unsent") << 'N' << false << true << 'N';
        QTest::newRow("unfinished") << 'H' << false << true << 'H';
        QTest::newRow("sent") << 'Y' << false << true << 'Y';
        QTest::newRow("unsent, K by dialog") << 'N' << true << true << 'N';
        // With the message file gone, an unsent header returns to blank, not to N.
        QTest::newRow("unsent, message gone") << 'N' << false << false << ' ';
    }
    void killMarkTakenBackRestoresAWrittenMessage() {
        QFETCH(char, before);
        QFETCH(bool, byDialog);
        QFETCH(bool, withMessage);
        QFETCH(char, after);
        StoreFixture f;
        // A private message from the own call QQ1ZZZ, in the personal list.
        HeaderRecord own = header(101, before, 'P', "QQ5XYZ", "QQ1ZZZ");
        f.writeList("OMAT", {header(100, 'Y'), own});
        if (withMessage)
            f.home.write("mail/OMAT/101.txt", "text");
        MessageStore &store = f.started();
        // The kill mark is set either by ChangeStatus 'K' or by ToggleKill.
        QVERIFY(byDialog ? store.ChangeStatus(0, 1, 'K') : store.ToggleKill(0, 1));
        QCOMPARE(f.readList("OMAT").at(1).status, 'K');
        // While the header is marked K, BuildSendQueue returns false.
        QVERIFY(!store.BuildSendQueue());
        // Toggling again restores the status saved at the kill and clears statusBeforeKill to
        // '\0'.
        QVERIFY(store.ToggleKill(0, 1));
        const HeaderRecord back = f.readList("OMAT").at(1);
        QCOMPARE(back.status, after);
        QCOMPARE(back.statusBeforeKill, '\0');
        // Only a header back at N gives BuildSendQueue something to send.
        QCOMPARE(store.BuildSendQueue(), after == 'N');
        QCOMPARE(store.catalog().list(0).counters, recount(f, "OMAT", 0));
    }

    // A fetch of an own message would replace its file with the BBS's message of its number.
    void ownMessageIsNeverMarkedToFetch_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<qint32>("bbsNumber");
        QTest::addColumn<char>("after");
        // The own message is in OMAT, from the own call, with bbs_number equal to its local number
        // 101; change any one of these and the header can be marked.
        QTest::newRow("own") << "OMAT" << QByteArray("QQ1ZZZ") << 101 << ' ';
        QTest::newRow("personal, from another") << "OMAT" << QByteArray("QQ3ABC") << 101 << 'r';
        QTest::newRow("personal, from us via the BBS")
            << "OMAT" << QByteArray("QQ1ZZZ") << 4711 << 'r';
        QTest::newRow("own call in another list") << "ALL" << QByteArray("QQ1ZZZ") << 101 << 'r';
    }
    void ownMessageIsNeverMarkedToFetch() {
        QFETCH(QString, list);
        QFETCH(QByteArray, from);
        QFETCH(qint32, bbsNumber);
        QFETCH(char, after);
        StoreFixture f;
        HeaderRecord record = header(101, ' ', 'P', "QQ5XYZ", from);
        record.bbs_number = bbsNumber;
        f.writeList(list, {record});
        MessageStore &store = f.started();
        // Index 0 is OMAT and 1 is ALL in the fixture's catalog.
        const int listIndex = list == "OMAT" ? 0 : 1;
        QCOMPARE(store.isOwnMessage(listIndex, record), after == ' ');
        // MarkToFetch returns whether it marked; an own message stays blank.
        QCOMPARE(store.MarkToFetch(listIndex, 0), after == 'r');
        QCOMPARE(f.readList(list).at(0).status, after);
    }

    void replaceHeaderMovesTheCounters() {
        StoreFixture f;
        f.writeList("ALL", {header(10, 'R')});
        MessageStore &store = f.started();
        // The replacement changes status R to Y along with other fields, so counters must move
        // between columns.
        HeaderRecord edited = header(10, 'Y');
        edited.to = "QQ5NEW";
        edited.size = 77;
        QVERIFY(store.ReplaceHeader(1, 0, edited));
        QCOMPARE(f.readList("ALL"), std::vector<HeaderRecord>{edited});
        QCOMPARE(store.catalog().list(1).counters, recount(f, "ALL", 0));
    }

    void moveCopiesHeaderAndMessagesAndMarksTheSourceToKill() {
        StoreFixture f;
        f.writeList("ALL", {header(10, 'Y'), header(11, 'R')});
        // DX seen mark 5, so header 11 will count as new there.
        f.home.write("data/DX.num", " 0 5\r\n");
        f.home.write("mail/ALL/11.txt", "plain");
        f.home.write("mail/ALL/11", "bare");
        // An older copy in the target folder is overwritten by the move.
        f.home.write("mail/DX/11.txt", "older copy");
        MessageStore &store = f.started();
        QSignalSpy appended(&store, &MessageStore::headerAppended);
        // Moves record 1 of ALL to DX.
        QVERIFY(store.MoveHeader(1, 1, 2));
        QCOMPARE(f.readList("ALL").at(1).status, 'K');
        // Outside the personal list, the header keeps its number and status.
        QCOMPARE(f.readList("DX"), std::vector<HeaderRecord>{header(11, 'R')});
        QCOMPARE(f.home.read("mail/DX/11.txt"), QByteArray("plain"));
        QCOMPARE(f.home.read("mail/DX/11"), QByteArray("bare"));
        // The source message stays in place: the files are copied, and the source header is only
        // marked K.
        QCOMPARE(f.home.read("mail/ALL/11.txt"), QByteArray("plain"));
        QCOMPARE(store.catalog().list(1).counters, recount(f, "ALL", 0));
        QCOMPARE(store.catalog().list(2).counters, recount(f, "DX", 5));
        QCOMPARE(store.catalog().list(2).counters[CounterColumn::New], 1);
        QCOMPARE(appended.count(), 1);
        // headerAppended carries target list 2 and new index 0.
        QCOMPARE(appended.at(0).at(0).toInt(), 2);
        QCOMPARE(appended.at(0).at(1).toInt(), 0);
    }

    void moveOfAKilledHeaderKeepsItsStatus() {
        StoreFixture f;
        f.writeList("ALL", {header(10, 'K')});
        MessageStore &store = f.started();
        // A K header arrives as K, and the source stays K.
        QVERIFY(store.MoveHeader(1, 0, 2));
        QCOMPARE(f.readList("ALL").at(0).status, 'K');
        QCOMPARE(f.readList("DX").at(0).status, 'K');
        // The totals equal the recounts of the two lists added together.
        QCOMPARE(store.catalog().totals(), recount(f, "ALL", 0) += recount(f, "DX", 0));
    }

    void moveToTheSameListDoesNothing() {
        StoreFixture f;
        f.writeList("ALL", {header(10, 'R')});
        MessageStore &store = f.started();
        // Same source and target: MoveHeader returns false and changes nothing.
        QVERIFY(!store.MoveHeader(1, 0, 1));
        QCOMPARE(f.readList("ALL"), std::vector<HeaderRecord>{header(10, 'R')});
    }

    void moveThatCannotAppendLeavesTheSourceAsItWas() {
        StoreFixture f;
        f.writeList("ALL", {header(10, 'R')});
        MessageStore &store = f.started();
        // DX is overwritten after start-up with the mark and junk, so the append fails.
        f.home.write("data/DX.lst", ListFile::mark + "junk"); // corrupt now
        // The source header is not marked K when the target cannot take it, and one notice tells
        // why.
        QVERIFY(!store.MoveHeader(1, 0, 2));
        QCOMPARE(f.readList("ALL").at(0).status, 'R');
        QCOMPARE(f.takeShown().size(), 1);
    }

    void seenMarkIsWrittenKeepingTheFirstNumber() {
        StoreFixture f;
        f.writeList("ALL", {header(10), header(11), header(12)});
        f.writeList("DX", {header(20), header(21)});
        f.home.write("data/ALL.num", " 12 0\r\n");
        f.home.write("data/DX.num", " 7 0\r\n");
        MessageStore &store = f.started();
        // SetSeenMark(list, mark, n) writes the mark next to the kept newest number and lowers New
        // by n: ALL's three new headers minus 2 leave 1.
        store.SetSeenMark(1, 11, 2);
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 12 11\r\n"));
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::New], 1);
        store.SetSeenMark(2, 21, 5); // more than are new: the counter stops at 0
        QCOMPARE(f.home.read("data/DX.num"), QByteArray(" 7 21\r\n"));
        QCOMPARE(store.catalog().list(2).counters[CounterColumn::New], 0);
        QCOMPARE(store.catalog().list(2).seenMark, 21);
    }

    void seenMarkOfAListWithoutNumberFile() {
        StoreFixture f;
        MessageStore &store = f.started();
        QFile::remove(f.home.filePath("data/DX.num"));
        // Without a number file, one is created with newest number 0.
        store.SetSeenMark(2, 44, 0);
        QCOMPARE(f.home.read("data/DX.num"), QByteArray(" 0 44\r\n"));
    }

    void localNumbersAreHandedOutAndWritten() {
        StoreFixture f;
        f.home.write("data/OMAT.num", " 120 115\r\n");
        MessageStore &store = f.started();
        // Each call adds one to the counter and writes it, keeping seen mark 115.
        QCOMPARE(store.TakeLocalNumber(), 121);
        QCOMPARE(store.TakeLocalNumber(), 122);
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 122 115\r\n"));
    }

    void localNumberSkipsMessageFilesInThePersonalFolder() {
        StoreFixture f;
        f.home.write("data/OMAT.num", " 120 115\r\n");
        f.home.write("mail/OMAT/121.txt", "a");
        f.home.write("mail/OMAT/122.HTML", "b");
        f.home.write("mail/OMAT/123", "c");
        f.home.write("mail/ALL/124.txt", "another list's message is no obstacle");
        MessageStore &store = f.started();
        // 121, 122 and 123 have files in OMAT's folder, whatever the case of their extension or
        // with none, so 124 is the first free number.
        QCOMPARE(store.TakeLocalNumber(), 124);
        QCOMPARE(f.home.read("data/OMAT.num"), QByteArray(" 124 115\r\n"));
        f.home.write("mail/OMAT/125.txt", "written while the program runs");
        // The folder is checked on every call: 125.txt written after start-up makes the next
        // number 126.
        QCOMPARE(store.TakeLocalNumber(), 126);
    }

    // Leaving a list: the headers up to the cursor's number stop being new, when the cursor went
    // past the last header seen; the personal list's mark stops at the local counter.
    void leavingAListMovesItsSeenMark_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("lastSeen");
        QTest::addColumn<qint32>("mark"); // after leaving; -1: it did not move
        QTest::addColumn<int>("stillNew");
        // DX: 11..16 with mark 12; OMAT: 101..104 and a number put in by hand, mark 102, counter
        // 104
        QTest::newRow("past the last seen") << 2 << "DX" << 4 << 1 << 15 << 1;
        // Cursor 5 reaches 16, so no header stays new.
        QTest::newRow("to the end") << 2 << "DX" << 5 << 1 << 16 << 0;
        // A cursor not past the last-seen index leaves the mark, and all four stay new.
        QTest::newRow("on the last seen") << 2 << "DX" << 1 << 1 << -1 << 4;
        QTest::newRow("above the last seen") << 2 << "DX" << 0 << 1 << -1 << 4;
        QTest::newRow("no header") << 2 << "DX" << -1 << -1 << -1 << 4;
        // OMAT's new headers are 103, 104 and 9000. Cursor 2 is 103, so the mark moves to 103, and
        // 104 and 9000 stay new.
        QTest::newRow("personal") << 0 << "OMAT" << 2 << 1 << 103 << 2;
        // Cursor 4 is 9000, above the local counter 104: the mark stops at 104, and only 9000
        // stays new.
        QTest::newRow("personal, above the counter") << 0 << "OMAT" << 4 << 1 << 104 << 1;
    }
    void leavingAListMovesItsSeenMark() {
        QFETCH(int, list);
        QFETCH(QString, name);
        QFETCH(int, cursor);
        QFETCH(int, lastSeen);
        QFETCH(qint32, mark);
        QFETCH(int, stillNew);
        StoreFixture f;
        f.writeList("DX", {header(11), header(12), header(13), header(14), header(15), header(16)});
        f.home.write("data/DX.num", " 0 12\r\n");
        f.writeList("OMAT", {header(101), header(102), header(103), header(104)});
        f.home.write("data/OMAT.num", " 104 102\r\n");
        MessageStore &store = f.started();
        // a number above the counter, as the properties window lets the user give
        QCOMPARE(store.WriteHeader(0, header(9000), -1), std::optional<int>(4));
        // WriteHeader leaves the counters alone, so these two calls count the new header and keep
        // them equal to a recount.
        store.AdjustListCounter(0, CounterColumn::Total, 1);
        store.AdjustListCounter(0, CounterColumn::New, 1);
        const std::vector<HeaderRecord> records = f.readList(name);
        const qint32 before = store.catalog().list(list).seenMark;

        // LeaveList returns the new seen mark, or nothing when the mark stays, and writes the mark
        // to the number file.
        const std::optional<qint32> moved = store.LeaveList(list, records, cursor, lastSeen);
        QCOMPARE(moved.value_or(-1), mark);
        const qint32 now = mark < 0 ? before : mark;
        QCOMPARE(store.catalog().list(list).seenMark, now);
        QCOMPARE(NumberFile(f.home.filePath("data/" + name + ".num")).read()->seenMark, now);
        QCOMPARE(store.catalog().list(list).counters[CounterColumn::New], stillNew);
        QCOMPARE(store.catalog().list(list).counters, recount(f, name, now));
        if (list == 0) { // the next local number is new
            // After leaving, a captured header takes the next local number, 105, which is above
            // any mark reached here, so it counts as new.
            QVERIFY(store.StoreCapturedHeader(header(1), "OMAT.lst"));
            QCOMPARE(store.catalog().list(0).counters[CounterColumn::New], stillNew + 1);
        }
    }

    void missingPersonalNumberFileGives101() {
        StoreFixture f;
        MessageStore &store = f.started();
        QCOMPARE(store.TakeLocalNumber(), 101);
    }

    void newestNumberIsWrittenWithTheSeenMarkKept() {
        StoreFixture f;
        f.home.write("data/ALL.num", " 1000 990\r\n");
        MessageStore &store = f.started();
        // The newest number replaces the first field; the seen mark 990 stays.
        store.SetNewestNumber(1001);
        QCOMPARE(f.home.read("data/ALL.num"), QByteArray(" 1001 990\r\n"));
        QVERIFY(f.takeShown().isEmpty());
    }

    void newestNumberThatCannotBeWrittenIsReported() {
        StoreFixture f;
        MessageStore &store = f.started();
        QFile::remove(f.home.filePath("data/ALL.num"));
        // A folder where ALL.num should be makes the write fail.
        QDir().mkpath(f.home.filePath("data/ALL.num/blocked"));
        store.SetNewestNumber(1001);
        // The value in memory still changes; the failure is reported with the file's native path.
        QCOMPARE(store.newestNumber(), 1001);
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Viestinumeroa ei saatu talteen.")));
        QVERIFY(shown[0].contains(QDir::toNativeSeparators(f.home.filePath("data/ALL.num"))));
    }

    void writeHeaderAppendsAndReplaces() {
        StoreFixture f;
        MessageStore &store = f.started();
        QSignalSpy appended(&store, &MessageStore::headerAppended);
        QSignalSpy changed(&store, &MessageStore::headerChanged);
        // Index -1 appends and returns the new index; index 0 replaces that record.
        QCOMPARE(store.WriteHeader(0, header(101, 'H'), -1), std::optional<int>(0));
        QCOMPARE(store.WriteHeader(0, header(101, 'N'), 0), std::optional<int>(0));
        QCOMPARE(store.ReadHeader(0, 0), std::optional<HeaderRecord>(header(101, 'N')));
        // One append and one replacement give one signal of each kind.
        QCOMPARE(appended.count(), 1);
        QCOMPARE(changed.count(), 1);
        // Reading past the end returns nothing and raises a notice.
        QVERIFY(!store.ReadHeader(0, 5));
        QCOMPARE(f.takeShown().size(), 1);
    }

    void ownReasonsAreInTheUsersLanguage_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no header, fi")
            << Language::Finnish << Fault::HeaderPastTheEnd << "Syy: Listassa ei ole otsikkoa 5";
        QTest::newRow("no header, en") << Language::English << Fault::HeaderPastTheEnd
                                       << "Reason: There is no header 5 in the list";
        QTest::newRow("no file, fi")
            << Language::Finnish << Fault::ListGone << "Syy: Tiedostoa ei ole";
        QTest::newRow("no file, en")
            << Language::English << Fault::ListGone << "Reason: No such file";
        QTest::newRow("no folder, fi")
            << Language::Finnish << Fault::FolderBlocked << "Syy: Kansiota ei voitu luoda";
        QTest::newRow("no folder, en") << Language::English << Fault::FolderBlocked
                                       << "Reason: The folder could not be created";
    }
    void ownReasonsAreInTheUsersLanguage() {
        QFETCH(Language, language);
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        StoreFixture f;
        f.settings.language = language;
        f.writeList("DX", {header(1)});
        // A plain file where the folder mail/DX belongs makes start-up fail to create it; that
        // notice is the one checked.
        if (fault == Fault::FolderBlocked)
            f.home.write("mail/DX", "a file where the folder goes");
        MessageStore &store = f.started();
        switch (fault) {
        case Fault::HeaderPastTheEnd:
            QVERIFY(!store.ReadHeader(2, 5));
            break;
        case Fault::ListGone:
            QVERIFY(QFile::remove(f.home.filePath("data/DX.lst")));
            QVERIFY(!store.ReadHeader(2, 0));
            break;
        case Fault::FolderBlocked:
            break;
        }
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        // The reason is the notice's last line, in the language set.
        QVERIFY2(shown[0].endsWith(QLatin1Char('\n') + reason), qPrintable(shown[0]));
    }

    void adjustCounterByName() {
        StoreFixture f;
        MessageStore &store = f.started();
        // List names match in any case.
        store.AdjustCounterByName(CounterColumn::NotSent, 1, "omat.LST");
        QCOMPARE(store.catalog().list(0).counters[CounterColumn::NotSent], 1);
        // An unknown name raises a notice and adjusts nothing, so the totals hold only the first
        // 1.
        store.AdjustCounterByName(CounterColumn::NotSent, 1, "NOPE.LST");
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("Ei moista listaa NOPE.LST ole olemassa !!")));
        QCOMPARE(store.catalog().totals()[CounterColumn::NotSent], 1);
    }

    void wideNumbersAreShownWhole() {
        ListCounters c;
        // A number wider than its field is printed whole and pushes what follows to the right.
        c.add(CounterColumn::Total, 1234567);
        c.add(CounterColumn::New, 123456);
        c.add(CounterColumn::Unread, 12);
        QCOMPARE(listLine("ALL", &c),
                 QStringLiteral("ALL        1234567 123456 12 0   0    0    0      "));
        // Back at five digits, the fields line up again.
        c.add(CounterColumn::Total, -1234567 + 99999);
        c.add(CounterColumn::New, -123456 + 10000);
        QCOMPARE(listLine("ALL", &c),
                 QStringLiteral("ALL        99999  10000 12  0    0    0    0      "));
        // A name longer than its field is kept whole, followed by one space.
        QCOMPARE(listLine("AVERYLONGNAME", &c).left(20), QStringLiteral("AVERYLONGNAME 99999 "));
    }

    void searchFindsHeadersAndContent() {
        StoreFixture f;
        const std::vector<HeaderRecord> records{
            header(10, 'Y', 'B', "ALL", "QQ3ABC", "Antenna for sale"),
            header(11, ' ', 'B', "ALL", "QQ4DEF", "Wanted: antenna"),
            header(12, 'R', 'B', "DX", "QQ3ABC", "Propagation"),
            header(13, 'Y', 'B', "ALL", "QQ5GHI", "Gone message")};
        f.writeList("ALL", records);
        f.home.write("mail/ALL/10.txt", "Nothing to see");
        f.home.write("mail/ALL/12.txt", "The sun is ACTIVE today");
        MessageStore &store = f.started();
        std::vector<ReaderRequest> opened;
        store.setReaderOpener([&](const ReaderRequest &request) { opened.push_back(request); });

        // A forward (1) title search in ALL; with the last field true, the new header it finds is
        // marked 'r'.
        SearchCriteria byTitle{"antenna", {}, {}, {}, 1, true};
        // The start index is excluded, so from -1 the search begins at 0, and the match ignores
        // case.
        QCOMPARE(store.SearchHeaders(1, records, -1, byTitle)->index, 0);
        const std::optional<SearchHit> marked = store.SearchHeaders(1, records, 0, byTitle);
        QCOMPARE(marked->index, 1);
        QCOMPARE(f.readList("ALL").at(1).status, 'r'); // a new header found is marked
        // Nothing matches after index 1: nothing is returned, and a notice is raised.
        QVERIFY(!store.SearchHeaders(1, records, 1, byTitle));
        QCOMPARE(f.takeShown(), QStringList(QStringLiteral(
                                    "Tästä listasta ei löytynyt\rhakuehdot täyttävää viestiä.")));

        SearchCriteria backward{{}, "qq3", {}, {}, -1, false};
        // Backward (-1) on the sender: from 3 it finds index 2, and from 0 nothing lies before.
        QCOMPARE(store.SearchHeaders(1, records, 3, backward)->index, 2);
        QVERIFY(!store.SearchHeaders(1, records, 0, backward));

        SearchCriteria content{{}, {}, {}, "active", 1, false};
        // A content match opens the reader through the opener set above, passing the record, the
        // search text and the message path.
        const std::optional<SearchHit> hit = store.SearchHeaders(1, records, -1, content);
        QCOMPARE(hit->index, 2);
        QVERIFY(hit->byContent);
        QCOMPARE(int(opened.size()), 1);
        QCOMPARE(opened[0].record.number, 12);
        QCOMPARE(opened[0].searchText, QByteArray("active"));
        QCOMPARE(opened[0].messagePath, f.home.filePath("mail/ALL/12.txt"));
        // a fetched header whose message is gone is a hit too
        QCOMPARE(store.SearchHeaders(1, records, 2, content)->index, 3);
    }

    // The Scandinavian letters of Windows-1252 match in any case, in the headers and in the
    // message text.
    void searchIgnoresTheCaseOfEightBitLetters_data() {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<int>("found");
        // Each row searches one field with the letters in the other case from the records below;
        // found is the expected index.
        QTest::newRow("title") << SearchCriteria{"kev\xE4t", {}, {}, {}, 1, false} << 1;
        QTest::newRow("title upper") << SearchCriteria{"\xC5LAND", {}, {}, {}, 1, false} << 2;
        QTest::newRow("from") << SearchCriteria{{}, "\xF6h", {}, {}, 1, false} << 2;
        QTest::newRow("to") << SearchCriteria{{}, {}, "s\xE4\xE4", {}, 1, false} << 1;
        QTest::newRow("contains") << SearchCriteria{{}, {}, {}, "p\xE4iv\xE4\xE4", 1, false} << 2;
    }
    void searchIgnoresTheCaseOfEightBitLetters() {
        QFETCH(SearchCriteria, criteria);
        QFETCH(int, found);
        StoreFixture f;
        const std::vector<HeaderRecord> records{
            header(10, 'Y', 'B', "ALL", "QQ3ABC", "Winter"),
            header(11, 'Y', 'B', "S\xC4\xC4", "QQ4DEF", "KEV\xC4T TULEE"),
            header(12, 'Y', 'B', "DX", "\xD6HQQ", "\xE5land news")};
        f.writeList("ALL", records);
        f.home.write("mail/ALL/10.txt", "nothing");
        f.home.write("mail/ALL/11.txt", "nothing");
        // Only message 12 holds the text the contents row looks for.
        f.home.write("mail/ALL/12.txt", "HYV\xC4\xC4 P\xC4IV\xC4\xC4");
        MessageStore &store = f.started();
        const std::optional<SearchHit> hit = store.SearchHeaders(1, records, -1, criteria);
        QVERIFY(hit);
        QCOMPARE(hit->index, found);
    }
};

QTEST_GUILESS_MAIN(StoreOperationsTest)
#include "test_storeoperations.moc"
