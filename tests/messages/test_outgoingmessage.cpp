/*
 * Drives OutgoingMessage against a fresh StoreFixture for each test and data row: a message built
 * by composed() is saved into the OMAT list, and the test then reads back the body file under
 * mail/OMAT, the header records, the personal list's counters and the store's headerAppended or
 * headerChanged signals. New saves, edits opened on a list index and a message number, and saves
 * that must fail are covered. Every helper dereferences fixture_, so init() has to run first.
 * Tests that rewrite the list with writeList() call started() again, the same step init() takes.
 */
#include "FileSizeLimit.h"
#include "StoreFixture.h"
#include "messages/OutgoingMessage.h"
#include "store/DateConversion.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using namespace krx::test;

namespace {

// Expected tail of each saved file in the byte tests: a CRLF, 49 spaces, the signature text and
// two CRLFs. The edit test shows it is added only on the first save.
const QByteArray closingBlock = "\r\n" + QByteArray(49, ' ') + "KRX 2.08\r\n\r\n";

// Fixed address and title, so rows differ only in text and the unfinished flag. The to field is
// already upper case here; tests that check trimming overwrite it.
ComposedMessage composed(const QString &text, bool unfinished = false) {
    ComposedMessage message;
    message.to = QStringLiteral("QQ5XYZ");
    message.via = QStringLiteral("QQ2BBS");
    message.title = QStringLiteral("Hello");
    message.text = text;
    message.unfinished = unfinished;
    return message;
}

} // namespace

class TestOutgoingMessage : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> fixture_;

    MessageStore &store() { return *fixture_->store; }
    // Times in saved headers come from the fixture clock passed here, which the tests read with
    // now() and move with advance().
    OutgoingServices services() {
        return {store(), fixture_->clock, fixture_->prompter, Language::English};
    }
    // Own call and home BBS: the from field, the BID prefix and the via used when none is typed
    // all come from here.
    OwnStation own() const { return {"QQ1ZZZ", "QQ2BBS"}; }
    // Returns a reference into the catalog, so a "before" snapshot must be copied into a
    // ListCounters value, as the tests do; a reference would follow the store and every difference
    // would read zero.
    const ListCounters &personalCounters() {
        return store().catalog().list(MessageStore::personalList).counters;
    }
    QByteArray savedFile(qint32 number) const {
        return fixture_->home.read(QStringLiteral("mail/OMAT/%1.txt").arg(number));
    }

private slots:
    // QtTest calls init() before each test function and each data row, so the counter starts over
    // and each first save gets number 101.
    void init() {
        fixture_ = std::make_unique<StoreFixture>();
        fixture_->started();
    }

    void newMessageFileBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("lines") << QStringLiteral("Hello\nworld")
                               << QByteArray("Hello\r\nworld\r\n") + closingBlock;
        // A text that already ends in a line break gets no second CRLF, and the empty line inside
        // becomes CRLF CRLF.
        QTest::newRow("ends in a line break")
            << QStringLiteral("One\n\nTwo\n") << QByteArray("One\r\n\r\nTwo\r\n") + closingBlock;
        // Even an empty text yields a file holding the closing block alone.
        QTest::newRow("empty") << QString() << closingBlock;
        // The file is written one byte per character rather than as UTF-8.
        QTest::newRow("ANSI") << QStringLiteral("Hyvää päivää €")
                              << QByteArray("Hyv\xE4\xE4 p\xE4iv\xE4\xE4 \x80\r\n") + closingBlock;
    }
    void newMessageFileBytes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        OutgoingMessage message(services(), own());
        const std::optional<HeaderRecord> saved = message.save(composed(text));
        QVERIFY(saved);
        QCOMPARE(savedFile(101), file);
        // The size in the returned header is the file's byte count, closing block included.
        QCOMPARE(saved->size, qint32(file.size()));
    }

    void newMessageHeaderAndCounters_data() {
        QTest::addColumn<bool>("unfinished");
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("notSent");
        // isPrivate picks kind P or B. A finished message gets status N and adds one to NotSent,
        // while an unfinished one is held as H and leaves NotSent alone.
        QTest::newRow("to be sent, private") << false << true << 'N' << 'P' << 1;
        QTest::newRow("unfinished, bulletin") << true << false << 'H' << 'B' << 0;
    }
    void newMessageHeaderAndCounters() {
        QFETCH(bool, unfinished);
        QFETCH(bool, isPrivate);
        QFETCH(char, status);
        QFETCH(char, kind);
        QFETCH(int, notSent);
        const ListCounters before = personalCounters();
        QSignalSpy appended(&store(), &MessageStore::headerAppended);
        ComposedMessage text = composed(QStringLiteral("text"), unfinished);
        text.isPrivate = isPrivate;
        // "qq5xyzabc" must come back as "QQ5XYZ", upper-cased and cut to six characters, and the
        // 81-character title is cut to 80.
        text.to = QStringLiteral("qq5xyzabc");
        text.title = QString(81, QLatin1Char('t'));
        OutgoingMessage message(services(), own());
        QVERIFY(message.save(text));

        const std::vector<HeaderRecord> list = fixture_->readList(QStringLiteral("OMAT"));
        QCOMPARE(list.size(), std::size_t(1));
        const HeaderRecord &record = list.front();
        QCOMPARE(record.kind, kind);
        QCOMPARE(record.status, status);
        QCOMPARE(record.number, 101);
        // Both numbers equal the local counter's next value, and the BID is the own call followed
        // by that number, here "QQ1ZZZ101".
        QCOMPARE(record.bbs_number, 101);
        QCOMPARE(record.to.text(), QByteArray("QQ5XYZ"));
        QCOMPARE(record.from.text(), QByteArray("QQ1ZZZ"));
        QCOMPARE(record.via.text(), QByteArray("QQ2BBS"));
        QCOMPARE(record.title.text(), QByteArray(80, 't'));
        QCOMPARE(record.bid.text(), QByteArray("QQ1ZZZ101"));
        QVERIFY(record.forward_bbs.isEmpty());
        QCOMPARE(record.size, qint32(savedFile(101).size()));
        QCOMPARE(record.stored_time, toRecordDate(fixture_->clock.now()));
        // A locally written message has no separate BBS time, so it gets the stored time.
        QCOMPARE(record.bbs_time, record.stored_time);
        QCOMPARE(store().localCounter(), 101);

        QCOMPARE(appended.count(), 1);
        // The second signal argument is the record's position. The list was empty, so the new
        // header sits at 0.
        QCOMPARE(appended.at(0).at(1).toInt(), 0);
        const ListCounters &after = personalCounters();
        QCOMPARE(after[CounterColumn::Total] - before[CounterColumn::Total], 1);
        QCOMPARE(after[CounterColumn::New] - before[CounterColumn::New], 1);
        QCOMPARE(after[CounterColumn::NotSent] - before[CounterColumn::NotSent], notSent);
    }

    void storedVia_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        // Leading at signs and spaces are stripped. An empty or all-at-sign entry falls back to
        // the home BBS from own().
        QTest::newRow("two at signs") << QStringLiteral("@@QQ2BBS") << QByteArray("QQ2BBS");
        QTest::newRow("empty is the home BBS") << QString() << QByteArray("QQ2BBS");
        QTest::newRow("only at signs") << QStringLiteral(" @@ ") << QByteArray("QQ2BBS");
        // A hierarchical route is kept whole after its one at sign is removed. A 45-character
        // entry is cut to 40.
        QTest::newRow("route kept")
            << QStringLiteral("@QQ7BBS.#NFI.FIN.EU") << QByteArray("QQ7BBS.#NFI.FIN.EU");
        QTest::newRow("cut to 40") << QString(45, QLatin1Char('W')) << QByteArray(40, 'W');
    }
    void storedVia() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        ComposedMessage text = composed(QStringLiteral("x"));
        text.via = typed;
        OutgoingMessage message(services(), OwnStation{"QQ1ZZZ", "QQ2BBS"});
        const std::optional<HeaderRecord> saved = message.save(text);
        QVERIFY(saved);
        QCOMPARE(saved->via.text(), stored);
        // The cleaned via must reach both the returned header and the one read back from the list
        // file.
        QCOMPARE(fixture_->readList(QStringLiteral("OMAT")).front().via.text(), stored);
    }

    void editKeepsNumberAndBid_data() {
        QTest::addColumn<bool>("firstUnfinished");
        QTest::addColumn<bool>("thenUnfinished");
        QTest::addColumn<int>("notSentChange");
        // notSentChange follows the status move: H to N adds one to NotSent, N to H takes one
        // away, and N staying N leaves it.
        QTest::newRow("H to N") << true << false << 1;
        QTest::newRow("N to H") << false << true << -1;
        QTest::newRow("N stays N") << false << false << 0;
    }
    void editKeepsNumberAndBid() {
        QFETCH(bool, firstUnfinished);
        QFETCH(bool, thenUnfinished);
        QFETCH(int, notSentChange);
        // A header numbered 50 sits first, so the new message lands at index 1, the index the edit
        // is opened with.
        fixture_->writeList(QStringLiteral("OMAT"), {header(50, 'Y', 'P')});
        fixture_->started();
        OutgoingMessage first(services(), own());
        QVERIFY(first.save(composed(QStringLiteral("first"), firstUnfinished)));
        const qint32 number = *first.number();
        const QByteArray savedOnce = savedFile(number);

        const ListCounters before = personalCounters();
        QSignalSpy changed(&store(), &MessageStore::headerChanged);
        QSignalSpy appended(&store(), &MessageStore::headerAppended);
        // Opened on list index 1 and the number just saved. The header found at that index must
        // carry this number, or the save is refused.
        OutgoingMessage edit(services(), own(), 1, number);
        const std::optional<QString> loaded = edit.loadText();
        QVERIFY(loaded);
        // loadText gives the file back with CRLF turned into LF, closing block included. The
        // appended "more" therefore follows it.
        QCOMPARE(*loaded, QStringLiteral("first\n\n") + QString(49, QLatin1Char(' ')) +
                              QStringLiteral("KRX 2.08\n\n"));
        // Moving the clock a minute makes the check on stored_time prove the edit rewrote it
        // rather than kept the first save's time.
        fixture_->clock.advance(60000);
        ComposedMessage again = composed(*loaded + QStringLiteral("more"), thenUnfinished);
        again.title = QStringLiteral("Changed");
        QVERIFY(edit.save(again));

        const std::vector<HeaderRecord> list = fixture_->readList(QStringLiteral("OMAT"));
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(list[0].number, 50);
        const HeaderRecord &record = list[1];
        QCOMPARE(record.number, number);
        // The edit keeps the number and BID of the first save and does not take a new counter
        // value.
        QCOMPARE(record.bid.text(), QByteArray("QQ1ZZZ") + QByteArray::number(number));
        QCOMPARE(record.status, thenUnfinished ? 'H' : 'N');
        QCOMPARE(record.title.text(), QByteArray("Changed"));
        QCOMPARE(record.stored_time, toRecordDate(fixture_->clock.now()));
        // The closing block is added once; the edit keeps what the user left.
        QCOMPARE(savedFile(number), savedOnce + "more\r\n");
        QCOMPARE(store().localCounter(), number);
        QCOMPARE(changed.count(), 1);
        // One headerChanged for index 1 and no append: the record is replaced in place.
        QCOMPARE(changed.at(0).at(1).toInt(), 1);
        QCOMPARE(appended.count(), 0);
        const ListCounters &after = personalCounters();
        QCOMPARE(after[CounterColumn::NotSent] - before[CounterColumn::NotSent], notSentChange);
        // Total and New are untouched by an edit; only NotSent moves with the status.
        QCOMPARE(after[CounterColumn::Total], before[CounterColumn::Total]);
        QCOMPARE(after[CounterColumn::New], before[CounterColumn::New]);
    }

    // The list was written anew while the composer was open: another header now sits at the
    // index, and it must not be overwritten.
    void editRefusesAnotherMessagesHeader() {
        // Index 0 now holds number 120 while the editor expects 119, so the save must fail.
        const HeaderRecord other = header(120, 'N', 'P');
        fixture_->writeList(QStringLiteral("OMAT"), {other});
        fixture_->started();
        const ListCounters before = personalCounters();
        OutgoingMessage edit(services(), own(), 0, 119);
        QVERIFY(!edit.save(composed(QStringLiteral("mine"))));
        QCOMPARE(fixture_->readList(QStringLiteral("OMAT")).front(), other);
        QVERIFY(!QFile::exists(fixture_->home.filePath(QStringLiteral("mail/OMAT/119.txt"))));
        QCOMPARE(personalCounters(), before);
        // The refusal is reported to the user as exactly one shown message.
        QCOMPARE(fixture_->takeShown().size(), 1);
    }

    // A full disk leaves no header and no counter change, and the next attempt uses the same
    // number.
    void failedWriteLosesNothing() {
        const ListCounters before = personalCounters();
        // 4000 characters, well over the 1000-byte limit set below.
        const QString text(4000, QLatin1Char('x'));
        OutgoingMessage message(services(), own());
        {
            // The limit lasts only while full is alive in this block, so the retry below runs
            // without it.
            const FileSizeLimit full(1000);
            QVERIFY(!message.save(composed(text)));
        }
        QVERIFY(fixture_->readList(QStringLiteral("OMAT")).empty());
        QCOMPARE(personalCounters(), before);
        const QStringList shown = fixture_->takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.front().contains(QStringLiteral("could not be saved")));

        // The same object tries again. Getting 101 shows the failed attempt used up no number.
        const std::optional<HeaderRecord> saved = message.save(composed(text));
        QVERIFY(saved);
        QCOMPARE(saved->number, 101);
        QCOMPARE(store().localCounter(), 101);
        QCOMPARE(fixture_->readList(QStringLiteral("OMAT")).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestOutgoingMessage)
#include "test_outgoingmessage.moc"
