#include "FileSizeLimit.h"
#include "MailFixture.h"
#include "bbs/AnswerReader.h"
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

    // The script connects; the greeting's prompt, once the BBS is silent after it, starts the
    // fetch.
    void start() {
        connect(procedures::plainFetch);
        response(7, "[FBB-7.0.11-AB1FHMRX$]\rHello QQ1ZZZ\r" + QByteArray(bbsPrompt));
        silence();
    }
    // The BBS sends the whole text of a message and its prompt, then is silent.
    void answer(const QByteArray &text) {
        response(7, text);
        silence();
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
        f.silence();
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
            f.answer(messageText(number));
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
        f.answer(messageText(5));
        QCOMPARE(f.send.texts, (QByteArrayList{"R 5\r", "R 6\r"}));
        QVERIFY(f.send.commands.isEmpty());
        f.answer(messageText(6));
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
        f.answer("\rAbcde\r" + QByteArray(bbsPrompt)); // 2 for the empty line, 5
        QCOMPARE(f.notices(), QByteArrayList{notice});
    }

    // Prompts of one mailbox compare apart from their numbers.
    void promptShapes_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("users on line") << QByteArray("(1) QQ2BBS BBS (H for help) >")
                                       << QByteArray("(12) QQ2BBS BBS (H for help) > ") << true;
        QTest::newRow("time of day")
            << QByteArray("QQ2BBS 14:37>") << QByteArray("qq2bbs 9:05>") << true;
        QTest::newRow("a quoted line") << QByteArray("(1) QQ2BBS BBS (H for help) >")
                                       << QByteArray("> QQ2BBS BBS (H for help) >") << false;
        QTest::newRow("another word")
            << QByteArray("de QQ2BBS>") << QByteArray("to QQ2BBS>") << false;
    }
    void promptShapes() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, same);
        QCOMPARE(promptShape(first) == promptShape(second), same);
    }

    // A line of a message that looks like the prompt is text: the message ends at the prompt
    // after which the BBS is silent for the quiet time. The records come with pauses just
    // shorter than that, each cut right after such a line.
    void aLineLikeThePromptIsText_data() {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<bool>("promptIsArrow");
        const QByteArray prompt = bbsPrompt;
        QTest::newRow("the prompt itself")
            << QByteArrayList{"R:2612\rBeware:\r" + prompt, "The line above is text.\r" + prompt}
            << false;
        QTest::newRow("three users on line")
            << QByteArrayList{"R:2612\r(3) QQ2BBS BBS (H for help) >\r", "Text\r" + prompt}
            << false;
        QTest::newRow("the prompt as the last line")
            << QByteArrayList{"R:2612\rText\r" + prompt, prompt} << false;
        QTest::newRow("quoted lines, the prompt set to >")
            << QByteArrayList{"R:2612\r> quoted\r", ">\r", "> QQ2BBS> quiet\r" + prompt} << true;
        QTest::newRow("a blank line and the prompt before the text")
            << QByteArrayList{"\r" + prompt, "R:2612\rText\r" + prompt} << false;
    }
    void aLineLikeThePromptIsText() {
        QFETCH(QByteArrayList, records);
        QFETCH(bool, promptIsArrow);
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)},
                       [promptIsArrow](Settings &s) {
                           if (!promptIsArrow)
                               return;
                           s.bbsPrompt = ">";
                           s.bbsPromptSet = true;
                       });
        f.start();
        for (const QByteArray &record : records) {
            f.response(7, record);
            f.clock.advance(radioAnswerQuietMs - 1);
            QCOMPARE(f.send.texts, QByteArrayList{"R 5\r"});
        }
        f.clock.advance(1);
        QCOMPARE(f.send.texts, (QByteArrayList{"R 5\r", "R 6\r"}));
        QByteArray text = records.join();
        text.chop(qsizetype(qstrlen(bbsPrompt)));
        QCOMPARE(f.fetched(5), text.replace("\r", "\r\n"));
        QCOMPARE(f.status(0), status::unread);
        f.answer(messageText(6));
        QCOMPARE(f.fetched(6), messageFile(6));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
    }

    // The notice's speed counts the time the text took, not the silence after the prompt.
    void theSpeedLeavesOutTheSilence() {
        FetchFixture f({test::header(5, status::toFetch)},
                       [](Settings &s) { s.language = Language::English; });
        f.start();
        f.response(7, "\rAbcde\r");
        f.clock.advance(2000); // four ticks of the meter: 7 bytes in 2 s
        f.answer(bbsPrompt);
        QCOMPARE(f.notices(), QByteArrayList{"Message #5 received: 7 bytes, speed 2 cps"});
    }

    // A read the BBS refuses fetches nothing: the header is marked failed, a copy from an
    // earlier fetch stays as it was, and the next message is read.
    void aRefusedReadFails_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("earlierCopy");
        const QByteArray prompt = bbsPrompt;
        QTest::newRow("no such message")
            << "*** Error : Message #5 does not exist.\r\rYou have 1 new (unread) message(s).\r\r" +
                   prompt
            << false;
        QTest::newRow("no such message, an earlier copy")
            << "*** Error : Message #5 does not exist.\r" + prompt << true;
        QTest::newRow("after a blank line")
            << "\r*** Error : [R] is not a valid command.\r" + prompt << false;
    }
    void aRefusedReadFails() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, earlierCopy);
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)});
        if (earlierCopy)
            f.stores.home.write(f.fetchedPath(5), "An earlier copy\r\n");
        f.start();
        f.answer(answer);
        QCOMPARE(f.status(0), status::fetchFailed);
        if (earlierCopy)
            QCOMPARE(f.fetched(5), QByteArray("An earlier copy\r\n"));
        else
            QVERIFY(!f.fetchedExists(5));
        QCOMPARE(f.send.texts, (QByteArrayList{"R 5\r", "R 6\r"}));
        f.answer(messageText(6));
        QCOMPARE(f.fetched(6), messageFile(6));
        QCOMPARE(f.status(1), status::unread);
        QCOMPARE(f.notices().size(), 1);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QVERIFY(f.prompter.shown.empty());
    }

    // LinFBB's paging questions come without a line end; each is answered with a CR at once
    // and is no part of the message, wherever it falls.
    void pagingQuestionsAreAnswered_data() {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<int>("answers");
        const QByteArray question = pagingQuestion;
        QTest::newRow("in the text")
            << QByteArrayList{"R:2612\rLine 1\r" + question, "Line 2\r" + question, "Line 3\r"}
            << 2;
        QTest::newRow("cut over two records")
            << QByteArrayList{"R:2612\rLine 1\r" + question.left(20), question.mid(20),
                              "Line 2\rLine 3\r"}
            << 1;
        QTest::newRow("before the prompt")
            << QByteArrayList{"R:2612\rLine 1\rLine 2\rLine 3\r\rYou have 1 new message.\r" +
                              question}
            << 1;
        QTest::newRow("the listing's question")
            << QByteArrayList{"R:2612\rLine 1\r" + QByteArray(listingPagingQuestion),
                              "Line 2\rLine 3\r"}
            << 1;
    }
    void pagingQuestionsAreAnswered() {
        QFETCH(QByteArrayList, records);
        QFETCH(int, answers);
        FetchFixture f;
        f.start();
        for (const QByteArray &record : records)
            f.response(7, record);
        QCOMPARE(f.send.texts, QByteArrayList{"R 5\r"} + QByteArrayList(answers, "\r"));
        f.answer(bbsPrompt);
        QByteArray text = records.join();
        text.replace(pagingQuestion, "").replace(listingPagingQuestion, "");
        QCOMPARE(f.fetched(5), text.replace("\r", "\r\n"));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
    }

    // A message line with the paging words and its line end is text, and nothing answers it.
    void aLineWithThePagingWordsIsText() {
        FetchFixture f;
        f.start();
        f.answer("R:2612\r" + QByteArray(pagingQuestion) + "\r" + bbsPrompt);
        QCOMPARE(f.send.texts, QByteArrayList{"R 5\r"});
        QCOMPARE(f.fetched(5), "R:2612\r\n" + QByteArray(pagingQuestion) + "\r\n");
    }

    // A disk that takes no more (here a file size limit): no cut file is kept, a copy from an
    // earlier fetch stays as it was, the header stays marked and the user is told.
    void aFullDiskKeepsNoCutFile() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)});
        f.stores.home.write(f.fetchedPath(5), "An earlier copy\r\n");
        f.start();
        {
            const test::FileSizeLimit limit(100);
            f.response(7, "R:2612\r" + QByteArray(300, 'x') + "\r");
        }
        f.verifyEndedOnFileError("5.txt");
        QCOMPARE(f.fetched(5), QByteArray("An earlier copy\r\n"));
        QCOMPARE(QDir(f.stores.home.filePath("mail/ALL")).entryList(QDir::Files),
                 QStringList{"5.txt"});
        QCOMPARE(f.status(0), status::toFetch);
        QCOMPARE(f.status(1), status::toFetch);
        QVERIFY(f.notices().isEmpty());
    }

    // The link goes in the middle of a message: what came of it goes, the copy of an earlier
    // fetch stays as it was, the header stays marked.
    void linkLossKeepsNoPartialFile() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)});
        f.stores.home.write(f.fetchedPath(5), "An earlier copy\r\n");
        f.start();
        QSignalSpy rounds(&f.store, &MessageStore::fetchRoundEnded);
        f.response(7, "R:2612\rPart of the text\rand more of it\r");
        f.linkLost();
        QCOMPARE(f.fetched(5), QByteArray("An earlier copy\r\n"));
        QCOMPARE(QDir(f.stores.home.filePath("mail/ALL")).entryList(QDir::Files),
                 QStringList{"5.txt"});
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
        f.answer("<html>\r</html>\r" + QByteArray(bbsPrompt));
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
