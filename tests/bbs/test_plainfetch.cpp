#include "MailFixture.h"
#include "bbs/PlainFetch.h"

#include <QDir>

using namespace krx;
using test::bbsPrompt;

namespace {

// What the BBS sends for message `number` after the read command, the prompt included.
QByteArray messageText(qint32 number) {
    return "R:261211/1400Z @:QQ2BBS.#QQ.FIN #:" + QByteArray::number(number) +
           "\rFrom: QQ3ABC\r\rText " + QByteArray::number(number) + "\r" + bbsPrompt;
}

// The file that text makes: every line with CR LF, the prompt left out.
QByteArray messageFile(qint32 number) {
    return "R:261211/1400Z @:QQ2BBS.#QQ.FIN #:" + QByteArray::number(number) +
           "\r\nFrom: QQ3ABC\r\n\r\nText " + QByteArray::number(number) + "\r\n";
}

class FetchFixture : public test::MailFixture {
public:
    explicit FetchFixture(const std::vector<HeaderRecord> &all = {test::header(5, status::toFetch)},
                          const Adjust &adjust = {})
        : MailFixture(adjust) {
        queueFetch(all);
        engine->procedures().registerHandler(
            ProcedureFamily::PlainFetch, std::make_unique<PlainFetch>(*engine, store, settings));
    }

    // The script connects; the greeting's prompt starts the fetch.
    void start() {
        connect(procedures::plainFetch);
        response(7, "[FBB-7.0.11-AB1FHMRX$]\rHello QQ1ZZZ\r" + QByteArray(bbsPrompt));
    }

    char status(int index) const { return stores.readList("ALL").at(std::size_t(index)).status; }
};

} // namespace

class PlainFetchTest : public QObject {
    Q_OBJECT

private slots:
    // The message arrives in two records cut at every position; a blank line first and a
    // prompt-like line before the text are part of the message, the prompt after it is not.
    void aMessageSplitAnywhere_data() {
        QTest::addColumn<int>("cut");
        const QByteArray stream =
            QByteArray("\r\n") + bbsPrompt + "\nR:2612\r\n\r\nBody\r\n" + bbsPrompt + "\n";
        for (int cut = 1; cut < stream.size(); ++cut)
            QTest::addRow("cut at %d", cut) << cut;
    }
    void aMessageSplitAnywhere() {
        QFETCH(int, cut);
        const QByteArray stream =
            QByteArray("\r\n") + bbsPrompt + "\nR:2612\r\n\r\nBody\r\n" + bbsPrompt + "\n";
        FetchFixture f;
        f.start();
        QCOMPARE(f.send.texts, QByteArrayList{"R 5\r"});
        QCOMPARE(f.procedure(), int(procedures::plainFetchReceive));
        f.response(7, stream.left(cut));
        f.response(7, stream.mid(cut));
        QCOMPARE(f.fetched(5), QByteArray("\r\n") + bbsPrompt + "\nR:2612\r\n\r\nBody\r\n");
        QCOMPARE(f.status(0), status::unread);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
    }

    // Three marked headers, three read commands on one connection, then the link goes.
    void threeMessagesInOneConnection() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::fresh),
                        test::header(7, status::toFetch), test::header(8, status::toFetch)});
        f.start();
        for (const qint32 number : {5, 7, 8}) {
            QCOMPARE(f.send.texts.last(), "R " + QByteArray::number(number) + "\r");
            QVERIFY(f.send.commands.isEmpty());
            f.response(7, messageText(number));
        }
        QCOMPARE(f.send.texts, (QByteArrayList{"R 5\r", "R 7\r", "R 8\r"}));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.notices().size(), 3);
        for (const qint32 number : {5, 7, 8})
            QCOMPARE(f.fetched(number), messageFile(number));
        QCOMPARE(f.status(0), status::unread);
        QCOMPARE(f.status(1), status::fresh);
        QCOMPARE(f.status(2), status::unread);
        QCOMPARE(f.status(3), status::unread);
        QCOMPARE(f.ended.size(), 1);
        QVERIFY(!f.engine->meter().isOpen());
    }

    // A header marked while the last queued message arrives is fetched on the same link.
    void aMarkDuringTheFetchIsFetched() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::fresh)});
        f.start();
        QSignalSpy rounds(&f.store, &MessageStore::fetchRoundEnded);
        QVERIFY(f.store.MarkToFetch(1, 1));
        f.response(7, messageText(5));
        QCOMPARE(f.send.texts, (QByteArrayList{"R 5\r", "R 6\r"}));
        QVERIFY(f.send.commands.isEmpty());
        f.response(7, messageText(6));
        QCOMPARE(f.fetched(6), messageFile(6));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(rounds.size(), 1);
    }

    // The notice after each message, in the language of the settings.
    void theNotice_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QByteArray>("notice");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Finnish") << Language::Finnish
                                 << QByteArray("Viesti nro 5 vastaanotettu: 7 tavua, nopeus 0 cps")
                                 << QStringLiteral("Viestin nro 5 vastaanotto menossa");
        QTest::newRow("English") << Language::English
                                 << QByteArray("Message #5 received: 7 bytes, speed 0 cps")
                                 << QStringLiteral("Msg #5 reception in progress");
    }
    void theNotice() {
        QFETCH(Language, language);
        QFETCH(QByteArray, notice);
        QFETCH(QString, caption);
        FetchFixture f({test::header(5, status::toFetch)},
                       [language](Settings &s) { s.language = language; });
        f.start();
        QCOMPARE(f.engine->meter().caption(), caption);
        QCOMPARE(f.engine->meter().maximum(), 1005);
        f.response(7, "\rAbcde\r" + QByteArray(bbsPrompt)); // 2 for the empty line, 5
        QCOMPARE(f.notices(), QByteArrayList{notice});
    }

    // The link goes in the middle of a message: its file goes, its header stays marked.
    void linkLossDeletesThePartialFile() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)});
        f.start();
        QSignalSpy rounds(&f.store, &MessageStore::fetchRoundEnded);
        f.response(7, "R:2612\rPart of the te");
        QVERIFY(f.fetchedExists(5));
        f.linkLost();
        QVERIFY(!f.fetchedExists(5));
        QCOMPARE(f.status(0), status::toFetch);
        QCOMPARE(f.status(1), status::toFetch);
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QVERIFY(!f.engine->meter().isOpen());
        QVERIFY(f.notices().isEmpty());
    }

    // A message the store cannot file (its HTML copy cannot be written) is marked failed, so
    // the queue rebuilt at the end does not ask for it again and again.
    void aMessageTheStoreCannotFileIsNotFetchedAgain() {
        FetchFixture f;
        QVERIFY(QDir(f.stores.home.path()).mkpath("mail/ALL/5.html"));
        f.start();
        f.response(7, "<html>\r</html>\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.send.texts, QByteArrayList{"R 5\r"});
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.status(0), status::fetchFailed);
        QCOMPARE(f.ended.size(), 1);
    }

    // A message file that cannot be made: the user is told, nothing is asked of the BBS, the
    // link is closed and the header stays marked.
    void aFileThatCannotBeCreated() {
        FetchFixture f;
        QVERIFY(QDir(f.stores.home.path()).mkpath("mail/ALL/5.txt"));
        f.start();
        QVERIFY(f.send.texts.isEmpty());
        f.verifyEndedOnFileError("5.txt");
        QCOMPARE(f.status(0), status::toFetch);
    }
};

QTEST_GUILESS_MAIN(PlainFetchTest)
#include "test_plainfetch.moc"
