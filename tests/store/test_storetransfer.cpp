/*
 * Tests MessageStore's transfer side through a StoreFixture that writes header lists on disk and
 * collects the notices the store shows. The store builds fetch and send queues from those lists,
 * steps through them with NextFetch and NextSend, and ends each transfer with FetchDone,
 * FetchFailed, SendDone or SendRefused. Each test writes its lists before calling started(), so
 * the store sees those files. Results are read back from the list files, the catalog counters, the
 * emitted signals and the shown notices. A closing data-driven test checks HasSectionMarks on its
 * own.
 */
#include "StoreFixture.h"

#include <QtTest>
#include <functional>
#include <map>

using namespace krx;
using krx::test::header;
using krx::test::StoreFixture;

namespace {

// Builds the path the way a notice shows it, with the platform's separators, so the expected
// notice texts match on every system.
QString nativePath(const StoreFixture &f, const char *relative) {
    return QDir::toNativeSeparators(f.home.filePath(QLatin1String(relative)));
}

// A message with a 7plus part whose go line starts a line.
const QByteArray sevenPlusMessage =
    "Hello\r\n go_7+. 001 of 001 test.7pl\r\nDATA\r\n stop_7+. (test.7pl/01)\r\n";

} // namespace

class StoreTransferTest : public QObject {
    Q_OBJECT

private slots:
    // A header is queued only if it is not queued already. Here 102 ('Y') and 5 (' ') stay out, so
    // three entries result: OMAT's 101 at list 0, index 0, then ALL's 6 and 7 at list 1, indexes 1
    // and 2.
    void fetchQueueTakesEveryHeaderToFetchOnce() {
        StoreFixture f;
        f.writeList("OMAT", {header(101, 'r'), header(102, 'Y')});
        f.writeList("ALL", {header(5, ' '), header(6, 'r'), header(7, 'r')});
        MessageStore &store = f.started();
        QVERIFY(store.BuildFetchQueue(true));
        QCOMPARE(store.hakulista().size(), 3);
        QVERIFY(store.BuildFetchQueue(false));
        QCOMPARE(store.hakulista().size(), 3); // nothing twice
        const auto &entries = store.hakulista().entries();
        QCOMPARE(entries[0].listIndex, 0);
        QCOMPARE(entries[0].index, 0);
        QCOMPARE(entries[1].listIndex, 1);
        QCOMPARE(entries[1].index, 1);
        QCOMPARE(entries[2].index, 2);
        QCOMPARE(store.fetchQueueText(), (QByteArrayList{"OMAT.lst 0", "ALL.lst 1", "ALL.lst 2"}));

        // NextFetch takes the front entry, so the current fetch is OMAT's 101 and two entries
        // remain.
        QVERIFY(store.NextFetch());
        QCOMPARE(store.currentFetch().record.number, 101);
        QCOMPARE(store.hakulista().size(), 2);
        // Header 101 still waits on disk, so a rebuild queues it again and the size is back to
        // three.
        QVERIFY(store.BuildFetchQueue(true));
        QCOMPARE(store.hakulista().size(), 3);
    }

    // With ALL's file removed after start, the build still succeeds with DX's single header and
    // shows one notice that names the missing path.
    void fetchQueueGoesOnPastAMissingList() {
        StoreFixture f;
        f.writeList("DX", {header(6, 'r')});
        MessageStore &store = f.started();
        QFile::remove(f.home.filePath("data/ALL.lst"));
        QVERIFY(store.BuildFetchQueue(true));
        QCOMPARE(store.hakulista().size(), 1);
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt haettavat. Tiedostoa ") +
                             nativePath(f, "data/ALL.lst") + QStringLiteral(" ei muka löydy")));
    }

    // The transfer operations run while a response is routed: a vanished list is told after
    // the handler has returned, never in a box the line waits for.
    void transferNoticesWaitForTheHandler_data() {
        // Each row names a store call, the list whose file is removed just before it, and the
        // start of the one notice expected.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("told");
        QTest::newRow("fetch queue") << "BuildFetchQueue"
                                     << "ALL"
                                     << "funkt haettavat. Tiedostoa ";
        QTest::newRow("next fetch") << "NextFetch"
                                    << "ALL"
                                    << "funkt mikahaetaan. Tiedostoa ";
        QTest::newRow("fetched") << "FetchDone"
                                 << "ALL"
                                 << "funkt kaikkituli tiedostoa ";
        QTest::newRow("failed") << "FetchFailed"
                                << "ALL"
                                << "funkt kaikkituli tiedostoa ";
        QTest::newRow("send queue") << "BuildSendQueue"
                                    << "OMAT"
                                    << "funkt lahetettavat. Tiedostoa ";
        QTest::newRow("sent") << "SendDone"
                              << "OMAT"
                              << "Tiedoston käsittely epäonnistui.";
    }
    void transferNoticesWaitForTheHandler() {
        QFETCH(QString, operation);
        QFETCH(QString, list);
        QFETCH(QString, told);
        StoreFixture f;
        f.writeList("OMAT", {header(101, 'N')});
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        QVERIFY(store.BuildFetchQueue(true));
        QVERIFY(store.BuildSendQueue());
        // Both queues are built and a send is taken before the file goes. A fetch is taken too,
        // except in the two rows whose operation builds or takes the fetch itself.
        if (operation != QLatin1String("NextFetch") &&
            operation != QLatin1String("BuildFetchQueue"))
            QVERIFY(store.NextFetch());
        QVERIFY(store.NextSend());
        QVERIFY(QFile::remove(f.home.filePath("data/" + list + ".lst")));
        // Dispatch by row name; std::map::at throws on an unknown name, so a mistyped row fails
        // instead of silently doing nothing.
        const std::map<QString, std::function<void()>> operations{
            {"BuildFetchQueue", [&] { store.BuildFetchQueue(true); }},
            {"NextFetch", [&] { store.NextFetch(); }},
            {"FetchDone", [&] { store.FetchDone(store.fetchMessagePath(), {}); }},
            {"FetchFailed", [&] { store.FetchFailed(); }},
            {"BuildSendQueue", [&] { store.BuildSendQueue(); }},
            {"SendDone", [&] { store.SendDone(); }}};
        operations.at(operation)();
        // The prompter has shown nothing by the time the call returns; the single notice only
        // turns up through takeShown.
        QVERIFY(f.prompter.shown.empty());
        const QStringList shown = f.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().startsWith(told), qPrintable(shown.front()));
    }

    // With no lists holding waiting headers, both calls report false and no current fetch is set.
    void emptyStoreHasNothingToFetch() {
        StoreFixture f;
        MessageStore &store = f.started();
        QVERIFY(!store.BuildFetchQueue(true));
        QVERIFY(!store.NextFetch());
        QVERIFY(!store.currentFetch().isSet());
    }

    // The fetch queries read the current header. The bbs number and message number come back as
    // decimal text, the size as an int, and the path as mail/OMAT/101.txt under the home.
    void currentFetchHeaderQueries() {
        StoreFixture f;
        HeaderRecord personal = header(101, 'r', 'P', "QQ1ZZZ");
        personal.bbs_number = 261700;
        personal.size = 4321;
        f.writeList("OMAT", {personal});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        QVERIFY(store.NextFetch());
        QCOMPARE(store.fetchBbsNumber(), QByteArray("261700"));
        QCOMPARE(store.fetchNumber(), QByteArray("101"));
        QCOMPARE(store.fetchSize(), 4321);
        QCOMPARE(store.fetchMessagePath(), f.home.filePath("mail/OMAT/101.txt"));
    }

    // The list vanishes between building and taking, so NextFetch returns false and shows its own
    // notice for the missing file.
    void nextFetchOnAVanishedList() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        QFile::remove(f.home.filePath("data/ALL.lst"));
        QVERIFY(!store.NextFetch());
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt mikahaetaan. Tiedostoa ") +
                             nativePath(f, "data/ALL.lst") + QStringLiteral(" ei  muka löydy")));
    }

    // FetchDone rewrites both the file and the header. In the body, byte 0x84 becomes 0xE4 and the
    // NUL becomes a space; the given title gets the same change. Status goes to 'R', and ALL's
    // counters move one from ToFetch to Unread.
    void fetchedPlainMessageBecomesUnread() {
        StoreFixture f;
        f.writeList("ALL", {header(5, 'Y'), header(6, 'r')});
        MessageStore &store = f.started();
        QSignalSpy changed(&store, &MessageStore::headerChanged);
        store.BuildFetchQueue(true);
        QVERIFY(store.NextFetch());
        const QString path = store.fetchMessagePath();
        // The explicit length of 8 keeps the embedded NUL, which a plain literal would cut off.
        f.home.write("mail/ALL/6.txt", QByteArray("P\x84iv\x84\0\r\n", 8));
        store.FetchDone(path, "Uusi otsikko \x84");
        QCOMPARE(f.home.read("mail/ALL/6.txt"), QByteArray("P\xe4iv\xe4 \r\n"));
        const HeaderRecord stored = f.readList("ALL").at(1);
        QCOMPARE(stored.status, 'R');
        QCOMPARE(stored.title.text(), QByteArray("Uusi otsikko \xe4"));
        // ALL is list 1 in the catalog, as in the queue entries above.
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::ToFetch], 0);
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::Unread], 1);
        // headerChanged fires once, and its second argument is 1, header 6's index in ALL.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).toInt(), 1);
    }

    // An empty title argument leaves the stored title as it was.
    void emptyTitleKeepsTheOldOne() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r', 'B', "ALL", "QQ3ABC", "Old title")});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        f.home.write("mail/ALL/6.txt", "text");
        store.FetchDone(store.fetchMessagePath(), QByteArray());
        QCOMPARE(f.readList("ALL").at(0).title.text(), QByteArray("Old title"));
    }

    // The message is what FetchDone finds on disk. extractionCalled says whether the hook must
    // receive that whole text, and status is the header's result: '+' after a successful
    // extraction, 'R' otherwise. Marks need a leading space at a line start and a stop after the
    // go, so text-internal marks and a stop before its go are ignored.
    void sevenPlusMessageGoesToTheExtraction_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("extractionWorks");
        QTest::addColumn<bool>("extractionCalled");
        QTest::addColumn<char>("status");
        QTest::newRow("extracted") << sevenPlusMessage << true << true << '+';
        QTest::newRow("extraction failed") << sevenPlusMessage << false << true << 'R';
        QTest::newRow("section not starting a line")
            << QByteArray("Hi go_7+. x go_7+. stop_7+. y") << true << false << 'R';
        QTest::newRow("stop before go")
            << QByteArray(" stop_7+.\r\n go_7+. x") << true << false << 'R';
        QTest::newRow("info section")
            << QByteArray("a\n go_info. t.cor\n x\n stop_info.\n") << true << true << '+';
        QTest::newRow("go 70 characters after a line start")
            << QByteArray("\n") + QByteArray(69, 'x') + " go_text. a\n stop_text." << true << true
            << '+';
    }
    void sevenPlusMessageGoesToTheExtraction() {
        QFETCH(QByteArray, message);
        QFETCH(bool, extractionWorks);
        QFETCH(bool, extractionCalled);
        QFETCH(char, status);
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        QList<QByteArray> extracted;
        // The hook records each text it receives and returns the row's result, which decides
        // between '+' and 'R'.
        store.setSectionExtraction([&](const QByteArray &text) {
            extracted << text;
            return extractionWorks;
        });
        store.BuildFetchQueue(true);
        store.NextFetch();
        f.home.write("mail/ALL/6.txt", message);
        store.FetchDone(store.fetchMessagePath(), QByteArray());
        QCOMPARE(extracted.size(), extractionCalled ? 1 : 0);
        if (extractionCalled)
            QCOMPARE(extracted[0], message);
        QCOMPARE(f.readList("ALL").at(0).status, status);
        const ListCounters &c = store.catalog().list(1).counters;
        QCOMPARE(c[CounterColumn::ToFetch], 0);
        // Only a message left at 'R' counts as unread; an extracted one counts in neither column.
        QCOMPARE(c[CounterColumn::Unread], status == 'R' ? 1 : 0);
    }

    // With no hook set, even a message with a line-starting 7plus section ends as plain unread
    // 'R'.
    void withoutExtractionHookTheMessageIsUnread() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        f.home.write("mail/ALL/6.txt", sevenPlusMessage);
        store.FetchDone(store.fetchMessagePath(), QByteArray());
        QCOMPARE(f.readList("ALL").at(0).status, 'R');
    }

    // An HTML body is saved under .html and the .txt file is removed. Byte 0x84 becomes 0xE4, and
    // everything from " go_info." through the "stop_info." line is dropped, leaving only "End"
    // after the markup. messagePath then points at the .html file.
    void htmlMessageIsSavedAsHtmlWithoutSections() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        f.home.write(
            "mail/ALL/6.txt",
            "<html><body>Hi \x84</body></html>\r\n go_info. a.cor\r\nX\r\n stop_info.\r\nEnd");
        store.FetchDone(store.fetchMessagePath(), QByteArray());
        QVERIFY(!QFile::exists(f.home.filePath("mail/ALL/6.txt")));
        QCOMPARE(f.home.read("mail/ALL/6.html"),
                 QByteArray("<html><body>Hi \xe4</body></html>\r\nEnd"));
        QCOMPARE(f.readList("ALL").at(0).status, 'R');
        QCOMPARE(store.messagePath(1, 6), f.home.filePath("mail/ALL/6.html"));
    }

    // With no file at the fetch path, the header keeps 'r', ToFetch stays at 1, and one notice is
    // shown.
    void missingMessageFileLeavesTheHeaderToFetch() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        store.FetchDone(store.fetchMessagePath(), "Title");
        QCOMPARE(f.readList("ALL").at(0).status, 'r');
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::ToFetch], 1);
        QCOMPARE(f.takeShown().size(), 1);
    }

    // Removing the list just before FetchDone yields that call's own notice naming the missing
    // file.
    void fetchDoneOnAVanishedList() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        QFile::remove(f.home.filePath("data/ALL.lst"));
        store.FetchDone(store.fetchMessagePath(), QByteArray());
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt kaikkituli tiedostoa ") +
                             nativePath(f, "data/ALL.lst") + QStringLiteral(" ei  muka löydy")));
    }

    // FetchFailed writes '-' both to disk and to the current fetch's record, and the header no
    // longer counts as ToFetch.
    void failedFetchIsMarked() {
        StoreFixture f;
        f.writeList("ALL", {header(6, 'r')});
        MessageStore &store = f.started();
        store.BuildFetchQueue(true);
        store.NextFetch();
        store.FetchFailed();
        QCOMPARE(f.readList("ALL").at(0).status, '-');
        QCOMPARE(store.currentFetch().record.status, '-');
        QCOMPARE(store.catalog().list(1).counters[CounterColumn::ToFetch], 0);
    }

    // FetchRoundEnded emits fetchRoundEnded once per call, even on an empty store.
    void fetchRoundEndIsAnnounced() {
        StoreFixture f;
        MessageStore &store = f.started();
        QSignalSpy ended(&store, &MessageStore::fetchRoundEnded);
        store.FetchRoundEnded();
        QCOMPARE(ended.count(), 1);
    }

    // A repair (or anything else that rewrites the list) during a transfer moves records: the
    // transfer's end writes its own message's header wherever it is now, never the header now
    // at the old index, and says so when the list no longer holds it.
    void transferEndsFindTheirHeaderByNumber_data() {
        // Each of the four endings runs twice: once after a repair moves header 6, and once after
        // the list is rewritten without it.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("stillListed");
        for (const char *operation : {"fetched", "failed", "sent", "refused"}) {
            QTest::addRow("%s, header moved by a repair", operation) << operation << true;
            QTest::addRow("%s, header gone", operation) << operation << false;
        }
    }
    void transferEndsFindTheirHeaderByNumber() {
        QFETCH(QString, operation);
        QFETCH(bool, stillListed);
        // Send rows work on OMAT and its notSent headers; fetch rows work on ALL and its toFetch
        // headers.
        const bool sending =
            operation == QLatin1String("sent") || operation == QLatin1String("refused");
        const QString list = sending ? QStringLiteral("OMAT") : QStringLiteral("ALL");
        const int listIndex = sending ? MessageStore::personalList : MessageStore::defaultList;
        const char waiting = sending ? status::notSent : status::toFetch;
        StoreFixture f;
        // The duplicate of 5 is what the repair drops, so 6 and 7 move up by one.
        f.writeList(list, {header(5, 'Y'), header(5, 'Y'), header(6, waiting), header(7, waiting)});
        MessageStore &store = f.started();
        if (sending) {
            QVERIFY(store.BuildSendQueue());
            QVERIFY(store.NextSend());
        } else {
            QVERIFY(store.BuildFetchQueue(true));
            QVERIFY(store.NextFetch());
        }
        // Only one side was taken, so the sum checks that the taken header is 6.
        QCOMPARE(store.currentFetch().record.number + store.currentSend().record.number, 6);
        if (stillListed)
            store.RepairList(listIndex);
        else
            f.writeList(list, {header(5, 'Y'), header(7, waiting), header(8, waiting)});
        // Discards the notices raised so far, so only what the transfer end shows is checked.
        f.takeShown();

        if (operation == QLatin1String("fetched")) {
            f.home.write("mail/ALL/6.txt", "Text\r\n");
            store.FetchDone(store.fetchMessagePath(), QByteArray());
        } else if (operation == QLatin1String("failed")) {
            store.FetchFailed();
        } else if (operation == QLatin1String("sent")) {
            store.SendDone();
        } else {
            store.SendRefused();
        }
        // Runs the posted events, so anything the ending queued has been delivered before the
        // checks.
        QCoreApplication::sendPostedEvents();

        const std::map<QString, char> doneStatus{{"fetched", status::unread},
                                                 {"failed", status::fetchFailed},
                                                 {"sent", status::read},
                                                 {"refused", status::unfinished}};
        const char done = doneStatus.at(operation);
        std::map<qint32, char> statuses;
        for (const HeaderRecord &record : f.readList(list))
            statuses[record.number] = record.status;
        // Whatever now sits at index 2 must keep its waiting status: the ending must not write by
        // the old index.
        QCOMPARE(statuses[7], waiting);
        if (stillListed) {
            QCOMPARE(statuses[6], done);
            QVERIFY(f.takeShown().isEmpty());
            // Only 7 still waits.
            const ListCounters &counters = store.catalog().list(listIndex).counters;
            // After the repair, 7 is the only header still waiting.
            QCOMPARE(counters[sending ? CounterColumn::NotSent : CounterColumn::ToFetch], 1);
        } else {
            QCOMPARE(statuses.count(6), std::size_t(0));
            QCOMPARE(statuses[8], waiting);
            // When 6 is gone, no header is written, and the notice names both the message and the
            // list file.
            QCOMPARE(f.takeShown(),
                     QStringList("Viestin 6 otsikkoa ei enää ole listassa " + list + ".lst"));
        }
    }

    // Only the 'N' headers, 101 and 102, enter the send queue. Each entry holds the message number
    // and its index in OMAT, which sendQueueText prints as "101 0" and "102 2".
    void sendQueueAndItsQueries() {
        StoreFixture f;
        HeaderRecord privateOne = header(101, 'N', 'P', "QQ3ABC", "QQ1ZZZ", "Hei \xe4");
        privateOne.via = "QQ2BBS";
        privateOne.bid = "101_QQ1ZZZ";
        privateOne.size = 321;
        HeaderRecord bulletin = header(102, 'N', 'B', "ALL", "QQ1ZZZ", "Info");
        bulletin.via = QByteArray();
        f.writeList("OMAT", {privateOne, header(103, 'Y'), bulletin});
        MessageStore &store = f.started();
        QVERIFY(store.BuildSendQueue());
        QCOMPARE(int(store.lahetyslista().entries().size()), 2);
        QCOMPARE(store.lahetyslista().entries()[0].number, 101);
        QCOMPARE(store.lahetyslista().entries()[1].index, 2);
        QCOMPARE(store.sendQueueText(), (QByteArrayList{"101 0", "102 2"}));

        // For the private message, NextSend returns the type, then the recipient and via joined by
        // '@'.
        QCOMPARE(store.NextSend(), std::optional<QByteArray>("P QQ3ABC@QQ2BBS"));
        // The title goes out with 0xE4 turned back into 0x84, the reverse of what a fetch does.
        QCOMPARE(store.sendTitle(), QByteArray("Hei \x84"));
        QCOMPARE(store.sendMessagePath(), f.home.filePath("mail/OMAT/101.txt"));
        // The fields appear in this order: FA, type P, QQ1ZZZ, via QQ2BBS, QQ3ABC, bid 101_QQ1ZZZ
        // and size 321.
        QCOMPARE(store.sendProposal(), QByteArray("FA P QQ1ZZZ QQ2BBS QQ3ABC 101_QQ1ZZZ 321"));
        QCOMPARE(store.sendNumber(), QByteArray("101"));
        store.SendDone();
        // SendDone marks the sent header 'Y' on disk.
        QCOMPARE(f.readList("OMAT").at(0).status, 'Y');

        // The bulletin has an empty via, and its addressing line is " ALL".
        QCOMPARE(store.NextSend(), std::optional<QByteArray>(" ALL"));
        store.SendDone();
        QVERIFY(!store.NextSend());
        const ListCounters &c = store.catalog().list(0).counters;
        QCOMPARE(c[CounterColumn::NotSent], 0);
        // Read counts 103, which was 'Y' from the start, plus the two sent headers.
        QCOMPARE(c[CounterColumn::Read], 3);
        // With nothing left to send, building the queue reports false.
        QVERIFY(!store.BuildSendQueue());
    }

    // Without OMAT's file, BuildSendQueue returns false and shows a notice naming that path.
    void sendQueueOnAMissingPersonalList() {
        StoreFixture f;
        MessageStore &store = f.started();
        QFile::remove(f.home.filePath("data/OMAT.lst"));
        QVERIFY(!store.BuildSendQueue());
        QCOMPARE(f.takeShown(),
                 QStringList(QStringLiteral("funkt lahetettavat. Tiedostoa ") +
                             nativePath(f, "data/OMAT.lst") + QStringLiteral(" ei muka löydy")));
    }

    // A text is marked when a space-led go_ is followed by a stop_ of the same kind. A go alone,
    // mixed kinds, or a go without the leading space are not marks.
    void sectionMarks_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("marked");
        QTest::newRow("7plus") << QByteArray("a go_7+. b stop_7+. c") << true;
        QTest::newRow("info") << QByteArray(" go_info. x stop_info.") << true;
        QTest::newRow("text") << QByteArray(" go_text. x stop_text.") << true;
        QTest::newRow("go only") << QByteArray(" go_7+. x") << false;
        QTest::newRow("mixed kinds") << QByteArray(" go_7+. x stop_info.") << false;
        QTest::newRow("no leading space") << QByteArray("go_7+. x stop_7+.") << false;
        QTest::newRow("plain") << QByteArray("hello") << false;
    }
    void sectionMarks() {
        QFETCH(QByteArray, text);
        QFETCH(bool, marked);
        QCOMPARE(HasSectionMarks(text), marked);
    }
};

// Starts a QCoreApplication without a GUI, which QSignalSpy and sendPostedEvents need.
QTEST_GUILESS_MAIN(StoreTransferTest)
#include "test_storetransfer.moc"
