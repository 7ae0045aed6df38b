/*
 * Drives the plain-text send procedure against a scripted BBS and checks what reaches the link.
 * SendFixture registers a PlainSend handler on the fixture's engine and walks one message through
 * connect, greeting prompt, send command, title question and text question. After those, the
 * procedure enters its data state and each poll answer sends a chunk. Each test then checks the
 * chunking and flow control, the text conversion, the order of notices, how refusals and paging
 * questions are handled, link loss, and an unreadable text file. The BBS answers are timed with
 * the fixture clock against radioAnswerQuietMs, so a question only counts once the BBS has been
 * quiet after it.
 */
#include "MailFixture.h"
#include "bbs/AnswerReader.h"
#include "bbs/PlainSend.h"

using namespace krx;
using test::bbsPrompt;

namespace {

// Local number of the first stored message; the notices and the "101.txt" file name in the tests
// below depend on it.
constexpr qint32 firstLocal = 101;

// Adds a PlainSend handler and short script steps to MailFixture; the steps must run in order:
// writeOne or write, start, askTitleAndText, sendText.
class SendFixture : public test::MailFixture {
public:
    explicit SendFixture(const Adjust &adjust = {}) : MailFixture(adjust) {
        // The lambda reads addCrlf at each call, so a test may change f.addCrlf after construction
        // and before start, as text() does.
        engine->procedures().registerHandler(
            ProcedureFamily::PlainSend,
            std::make_unique<PlainSend>(*engine, store, settings, [this] { return addCrlf; }));
    }

    // Stores one private message to QQ3ABC, not yet sent, with the given text.
    void writeOne(const QByteArray &text) {
        write({test::header(firstLocal, status::notSent, 'P', "QQ3ABC")}, {text});
    }

    // The script connects; the greeting's prompt starts the first message.
    void start() {
        // The queue has to be built before connecting, or the greeting's prompt finds nothing to
        // send.
        QVERIFY(store.BuildSendQueue());
        connect(procedures::plainSend);
        response(7, "[FBB-7.0.11-AB1FHMRX$]\rHello QQ1ZZZ\r" + QByteArray(bbsPrompt));
    }
    // The BBS asks for the title, then for the text, each time silent after its question.
    void askTitleAndText() {
        answer("Enter the title for this message to QQ3ABC : \r");
        answer("Enter the text for this message, end with Ctrl-Z or /EX on a blank line) : \r");
    }
    // The silence after the response lets the quiet time pass, and only then does the procedure
    // act on the question.
    void answer(const QByteArray &text) {
        response(7, text);
        silence();
    }
    // Polls until the text is out; the chunks sent.
    QByteArrayList sendText() {
        // The 1000-poll cap ends the loop even if the procedure never leaves its data state, so a
        // fault fails a comparison instead of hanging the test.
        for (int polls = 0; polls < 1000 && procedure() == procedures::plainSendData; ++polls)
            poll();
        // Returns every chunk sent since the fixture began, not only those from this loop.
        return send.bytesSent;
    }

    // The answer the handler gets when it asks whether to wrap lines; false leaves lines as
    // stored.
    bool addCrlf = false;
};

// Turns chunks into their sizes so a test can compare them with a row's expected list.
QList<int> sizesOf(const QByteArrayList &chunks) {
    QList<int> sizes;
    for (const QByteArray &chunk : chunks)
        sizes << int(chunk.size());
    return sizes;
}

} // namespace

class PlainSendTest : public QObject {
    Q_OBJECT

private slots:
    // One message: send command with its argument, title, the text in chunks whose last two
    // share the rest, "/EX", status Y, the wrap file gone, the link closed at the last prompt.
    void chunks_data() {
        QTest::addColumn<int>("paclen");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("sizes");
        // 250 bytes is more than twice paclen, so one full 100-byte chunk goes first and the
        // remaining 150 are split as half plus one and half minus one: 76 and 74.
        QTest::newRow("100, 250 bytes") << 100 << 250 << QList<int>{100, 76, 74};
        QTest::newRow("100, 200 bytes") << 100 << 200 << QList<int>{100, 51, 49};
        // A text that fits one frame still goes as two chunks: 250 becomes 126 and 124.
        QTest::newRow("250, 250 bytes") << 250 << 250 << QList<int>{126, 124};
        QTest::newRow("100, 60 bytes") << 100 << 60 << QList<int>{31, 29};
        // With no bytes no chunk goes, yet the test still expects "/EX" and status read.
        QTest::newRow("empty text") << 100 << 0 << QList<int>{};
    }
    void chunks() {
        QFETCH(int, paclen);
        QFETCH(int, length);
        QFETCH(QList<int>, sizes);
        SendFixture f([paclen](Settings &s) { s.paclen = paclen; });
        // The text is built from "" and not from QByteArray(), so writeOne creates a file;
        // anUnreadableText uses the null form to leave the file missing.
        QByteArray text(""); // an empty text is still a file
        for (int i = 0; i < length; ++i)
            text += char('a' + i % 26);
        f.writeOne(text);
        // A leftover wrap file; the send is expected to delete it.
        f.home.write("crlftemp.txt", "wrapped");
        f.start();
        QCOMPARE(f.send.texts, QByteArrayList{"SP QQ3ABC@WW\r"});
        f.askTitleAndText();
        QCOMPARE(f.send.texts.last(), QByteArray("Title\r"));
        QCOMPARE(f.procedure(), int(procedures::plainSendData));
        // The meter is set to the whole text length before the first chunk goes.
        QCOMPARE(f.engine->meter().maximum(), length);
        const QByteArrayList chunks = f.sendText();
        // Checks the split into chunks; the join check after it makes sure no byte was lost or
        // repeated.
        QCOMPARE(sizesOf(chunks), sizes);
        QCOMPARE(chunks.join(), text);
        QCOMPARE(f.send.texts.last(), QByteArray("/EX\r"));
        QCOMPARE(f.sentStatus(0), status::read);
        QVERIFY(!QFile::exists(f.home.filePath("crlftemp.txt")));
        QCOMPARE(f.procedure(), int(procedures::plainSendLastPrompt));
        // The disconnect command must wait until the BBS answers "/EX" with its prompt.
        QVERIFY(f.send.commands.isEmpty());
        // Only this prompt sends "d" and ends the procedure.
        f.response(7, "Message stored.\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
    }

    // How many chunks one poll answer sends, by the room figure and the frames not yet sent.
    void room_data() {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("unsent");
        QTest::addColumn<ReplyKind>("kind");
        QTest::addColumn<int>("chunks");
        // Both the room figure from the poll answer and the unsent frame count from the link
        // status decide how many chunks go; paclen 10 with 200 bytes leaves plenty to send.
        QTest::newRow("q 0") << 0 << 20 << ReplyKind::DataPoll << 1;
        QTest::newRow("q 6") << 6 << 0 << ReplyKind::DataPoll << 1;
        // A room of 7 or more stops sending, whatever the frame count.
        QTest::newRow("q 7: no room") << 7 << 0 << ReplyKind::DataPoll << 0;
        QTest::newRow("q -4, F 7") << -4 << 7 << ReplyKind::DataPoll << 5;
        QTest::newRow("q -4, F 8: full") << -4 << 8 << ReplyKind::DataPoll << 0;
        // The negative figure is halved with truncation toward zero, so -5 behaves exactly like -4
        // in the rows around it.
        QTest::newRow("q -5, F 7: -5/2 is -2") << -5 << 7 << ReplyKind::DataPoll << 5;
        QTest::newRow("q -5, F 8: full") << -5 << 8 << ReplyKind::DataPoll << 0;
        QTest::newRow("q -200, F 9") << -200 << 9 << ReplyKind::DataPoll << 1;
        QTest::newRow("q -200, F 10: full") << -200 << 10 << ReplyKind::DataPoll << 0;
        // An answer to a status poll sends as an answer to a data poll does.
        QTest::newRow("answer to a status poll") << -4 << 0 << ReplyKind::StatusPoll << 5;
        // An answer to an information frame sends nothing, even with room.
        QTest::newRow("answer to data sent") << -4 << 0 << ReplyKind::InformationFrame << 0;
    }
    void room() {
        QFETCH(int, room);
        QFETCH(int, unsent);
        QFETCH(ReplyKind, kind);
        QFETCH(int, chunks);
        SendFixture f([](Settings &s) { s.paclen = 10; });
        f.writeOne(QByteArray(200, 'x'));
        f.send.room = room;
        f.start();
        f.askTitleAndText();
        // Per the column name, the third field of the status line is the number of frames not yet
        // sent.
        f.engine->ShowLinkStatus("0 0 " + QByteArray::number(unsent) + " 0 0 4");
        f.poll(kind);
        QCOMPARE(f.send.bytesSent.size(), chunks);
    }

    // The text as it goes: converted to OEM and wrapped at 80 when asked, unless it has
    // sections, which go byte for byte.
    void text_data() {
        QTest::addColumn<bool>("addCrlf");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("sent");
        // 69 letters, a blank and 15 letters make 85 characters, past the 80-column limit.
        const QByteArray line85 = QByteArray(69, 'a') + ' ' + QByteArray(15, 'b');
        QTest::newRow("short lines unchanged") << true << QByteArray("Line one\r\nLine two\r\n")
                                               << QByteArray("Line one\r\nLine two\r\n");
        // The line is cut after the blank at column 70, which stays at the end of the first line.
        QTest::newRow("85 characters cut after the blank at 70")
            << true << line85 + "\r\n"
            << QByteArray(69, 'a') + " \r\n" + QByteArray(15, 'b') + "\r\n";
        QTest::newRow("not wrapped when not asked") << false << line85 + "\r\n" << line85 + "\r\n";
        // The stored byte 0xE4 goes out as 0x84.
        QTest::newRow("converted to OEM")
            << false << QByteArray("P\xe4iv\xe4\r\n") << QByteArray("P\x84iv\x84\r\n");
        // The text between the go_7+ and stop_7+ markers has a long line and a byte that
        // conversion would change, and the row expects it sent unchanged even with wrapping on.
        const QByteArray sevenPlus =
            " go_7+. 001 of 001 file.zip\r\n" + line85 + "\xe4\r\n" + " stop_7+. (file.zip)\r\n";
        QTest::newRow("7plus: neither converted nor wrapped") << true << sevenPlus << sevenPlus;
    }
    void text() {
        QFETCH(bool, addCrlf);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, sent);
        SendFixture f([](Settings &s) { s.paclen = 250; });
        // Set before start, because the handler asks for the value when it prepares the text.
        f.addCrlf = addCrlf;
        f.writeOne(stored);
        f.start();
        f.askTitleAndText();
        // The meter counts the bytes after conversion and wrapping, not the stored size.
        QCOMPARE(f.engine->meter().maximum(), sent.size());
        QCOMPARE(f.sendText().join(), sent);
    }

    // Two messages: each goes at its prompt, the notice of the first at the second's prompt,
    // the notice of the last at the last prompt, in the language of the settings.
    void twoMessagesAndTheirNotices_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QByteArrayList>("notices");
        QTest::addColumn<QString>("caption");
        // The byte counts are the text sizes: "One\r\n" is 5 bytes, "Two  \r\n" is 7. The speed is
        // 0 because the fixture clock does not move during the sends.
        QTest::newRow("Finnish")
            << Language::Finnish
            << QByteArrayList{"Viesti nro 101 l\xe4hetetty: 5 tavua, nopeus 0 cps",
                              "Viesti nro 102 l\xe4hetetty: 7 tavua, nopeus 0 cps"}
            << QStringLiteral("Viestin nro 101 lähetys menossa");
        QTest::newRow("English") << Language::English
                                 << QByteArrayList{"Message #101 transmitted: 5 bytes, speed 0 cps",
                                                   "Message #102 transmitted: 7 bytes, speed 0 cps"}
                                 << QStringLiteral("Msg #101 transmission in progress");
    }
    void twoMessagesAndTheirNotices() {
        QFETCH(Language, language);
        QFETCH(QByteArrayList, notices);
        QFETCH(QString, caption);
        SendFixture f([language](Settings &s) { s.language = language; });
        // A bulletin to ALL and a private message to QQ3ABC give the two send commands checked
        // below: "S" and "SP".
        f.write({test::header(101, status::notSent, 'B', "ALL"),
                 test::header(102, status::notSent, 'P', "QQ3ABC")},
                {"One\r\n", "Two  \r\n"});
        f.start();
        QCOMPARE(f.send.texts, QByteArrayList{"S ALL@WW\r"});
        f.askTitleAndText();
        QCOMPARE(f.engine->meter().caption(), caption);
        f.sendText();
        QCOMPARE(f.procedure(), int(procedures::plainSend));
        // The first message's notice waits for the BBS's answer to its "/EX".
        QVERIFY(f.notices().isEmpty());
        f.response(7, "Message stored.\r" + QByteArray(bbsPrompt));
        // The prompt that follows the first message brings its notice and the second message's
        // send command.
        QCOMPARE(f.notices(), notices.mid(0, 1));
        QCOMPARE(f.send.texts.last(), QByteArray("SP QQ3ABC@WW\r"));
        f.askTitleAndText();
        f.sendText();
        QCOMPARE(f.procedure(), int(procedures::plainSendLastPrompt));
        f.response(7, "Message stored.\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.notices(), notices);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.sentStatus(1), status::read);
    }

    // The BBS refuses the send command, or cancels the message after its title: neither the
    // title (after a refused command) nor the text goes, the message is unfinished again and a
    // notice quotes the BBS, and the next message goes at the BBS's prompt. Between records the
    // BBS pauses for less than the quiet time; after the last one it is silent.
    void aRefusal_data() {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<bool>("titleSent");
        QTest::addColumn<QString>("quoted");
        const QByteArray prompt = bbsPrompt;
        const QByteArray unread = "\rYou have 2 new (unread) message(s).\r\r";
        // A pause one millisecond shorter than the quiet time, so the next record joins the same
        // answer.
        const int shorter = radioAnswerQuietMs - 1;
        const QByteArray titleQuestion = "Enter the title for this message to QQ3ABC : \r";
        const QByteArray cancelled =
            "Message for QQ3ABC has been cancelled (message has no title).\r";
        // The whole refusal arrives in one record and is followed by a full quiet time.
        QTest::newRow("an address LinFBB refuses")
            << QByteArrayList{"*** Error : The address for QQ9BBS@XX is incorrect.\r" + unread +
                              prompt}
            << QList<int>{radioAnswerQuietMs} << false
            << QStringLiteral("*** Error : The address for QQ9BBS@XX is incorrect.");
        QTest::newRow("an error line, the prompt after a pause")
            << QByteArrayList{"*** Error : The 'To' field is missing.\r", unread + prompt}
            << QList<int>{shorter, radioAnswerQuietMs} << false
            << QStringLiteral("*** Error : The 'To' field is missing.");
        QTest::newRow("an error line, the prompt after the silence")
            << QByteArrayList{"*** Error : The 'To' field is missing.\r", unread + prompt}
            << QList<int>{radioAnswerQuietMs, 0} << false
            << QStringLiteral("*** Error : The 'To' field is missing.");
        // With no error line the notice quotes the prompt line itself.
        QTest::newRow("the prompt alone") << QByteArrayList{prompt} << QList<int>{0} << false
                                          << QStringLiteral("(1) QQ2BBS BBS (H for help) >");
        // The title goes after its question, then the BBS cancels the message, so no text goes.
        QTest::newRow("cancelled after the title")
            << QByteArrayList{titleQuestion, cancelled + unread + prompt}
            << QList<int>{radioAnswerQuietMs, radioAnswerQuietMs} << true
            << QString::fromLatin1(cancelled.chopped(1));
        QTest::newRow("cancelled, the prompt after a pause")
            << QByteArrayList{titleQuestion, cancelled, unread + prompt}
            << QList<int>{radioAnswerQuietMs, shorter, radioAnswerQuietMs} << true
            << QString::fromLatin1(cancelled.chopped(1));
    }
    void aRefusal() {
        QFETCH(QByteArrayList, records);
        QFETCH(QList<int>, pauses);
        QFETCH(bool, titleSent);
        QFETCH(QString, quoted);
        SendFixture f([](Settings &s) { s.language = Language::English; });
        f.write({test::header(firstLocal, status::notSent, 'P', "QQ3ABC"),
                 test::header(firstLocal + 1, status::notSent, 'P', "QQ5XYZ")},
                {"K 1\r\nB\r\n", "Two\r\n"});
        f.start();
        // Each record arrives and then the clock moves by its pause, which lets the quiet time run
        // out or not.
        for (qsizetype i = 0; i < records.size(); ++i) {
            f.response(7, records.at(i));
            f.clock.advance(pauses.at(i));
        }
        QByteArrayList expected{"SP QQ3ABC@WW\r"};
        if (titleSent)
            expected << "Title\r";
        expected << "SP QQ5XYZ@WW\r";
        QCOMPARE(f.send.texts, expected);
        QVERIFY(f.send.bytesSent.isEmpty());
        QCOMPARE(f.sentStatus(0), status::unfinished);
        // The notice is posted and shows only after the posted events run.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        const QString notice = f.prompter.shown.front().text;
        QVERIFY2(notice.startsWith("The BBS did not take message #101. It answered: "),
                 qPrintable(notice));
        QVERIFY2(notice.contains(quoted), qPrintable(notice));
        QVERIFY(notice.endsWith("The message is unfinished now: correct it and send it again."));

        // After the refusal the procedure goes on with the second message, which must complete
        // normally.
        f.askTitleAndText();
        QCOMPARE(f.sendText().join(), QByteArray("Two\r\n"));
        f.response(7, "Message stored.\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.sentStatus(1), status::read);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
    }

    // A line before the title question is no refusal; the title goes only when the BBS has
    // been silent after its question, the text likewise.
    void theTitleWaitsForTheWholeAnswer() {
        SendFixture f;
        f.writeOne("Text\r\n");
        f.start();
        // This line is no question and no refusal, and it comes shortly before the title question,
        // so the two read as one answer.
        f.response(7, "WP has no routing to QQ3ABC. Press ENTER to abort and re-address.\r");
        f.clock.advance(radioAnswerQuietMs - 1);
        f.response(7, "Enter the title for this message to QQ3ABC : \r");
        // One millisecond short of quiet: the title must not go yet.
        f.clock.advance(radioAnswerQuietMs - 1);
        QCOMPARE(f.send.texts, QByteArrayList{"SP QQ3ABC@WW\r"});
        // The quiet time is now complete after the question, so the title goes.
        f.clock.advance(1);
        QCOMPARE(f.send.texts, (QByteArrayList{"SP QQ3ABC@WW\r", "Title\r"}));
        f.response(7,
                   "Enter the text for this message, end with Ctrl-Z or /EX on a blank line) : ");
        // The text question has no trailing carriage return, and it is still handled only after
        // the quiet time.
        f.clock.advance(radioAnswerQuietMs - 1);
        QCOMPARE(f.procedure(), int(procedures::plainSendText));
        f.clock.advance(1);
        QCOMPARE(f.procedure(), int(procedures::plainSendData));
        QCOMPARE(f.sendText().join(), QByteArray("Text\r\n"));
        QCOMPARE(f.sentStatus(0), status::read);
    }

    // LinFBB pages the answer to "/EX" too: the question is answered, then the next message
    // goes at the prompt.
    void aPagingQuestionBeforeThePrompt() {
        SendFixture f;
        f.write({test::header(firstLocal, status::notSent, 'P', "QQ3ABC"),
                 test::header(firstLocal + 1, status::notSent, 'P', "QQ5XYZ")},
                {"One\r\n", "Two\r\n"});
        f.start();
        f.askTitleAndText();
        f.sendText();
        // The answer to "/EX" ends in the paging question, so the procedure must answer it before
        // the prompt.
        f.response(7, "Mid: 105_QQ2BBS  Size: 5 bytes\r\rYou have 2 new (unread) message(s).\r" +
                          QByteArray(pagingQuestion));
        // A bare carriage return answers the paging question.
        QCOMPARE(f.send.texts.last(), QByteArray("\r"));
        f.response(7, bbsPrompt);
        QCOMPARE(f.send.texts.last(), QByteArray("SP QQ5XYZ@WW\r"));
        QCOMPARE(f.sentStatus(0), status::read);
    }

    // The link goes in the middle of the text: the message stays unsent.
    void linkLossKeepsTheMessageUnsent() {
        SendFixture f([](Settings &s) { s.paclen = 10; });
        f.writeOne(QByteArray(200, 'x'));
        f.start();
        f.askTitleAndText();
        // One chunk goes before the link is lost.
        f.poll();
        f.linkLost();
        QCOMPARE(f.sentStatus(0), status::notSent);
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QVERIFY(!f.engine->meter().isOpen());
        // A poll after the loss must send nothing more, so the count stays at one and "/EX" never
        // goes.
        f.poll();
        QCOMPARE(f.send.bytesSent.size(), 1);
        QVERIFY(!f.send.texts.contains("/EX\r"));
    }

    // A text that cannot be read: the user is told, the link closed, the message stays unsent.
    void anUnreadableText() {
        SendFixture f;
        // A null text means no file is written, so reading it fails once the text question is
        // answered.
        f.write({test::header(firstLocal, status::notSent, 'P', "QQ3ABC")}, {QByteArray()});
        f.start();
        f.askTitleAndText();
        QVERIFY(f.send.bytesSent.isEmpty());
        // The fixture helper checks that the user was told about the file named "101.txt" and that
        // the procedure ended.
        f.verifyEndedOnFileError("101.txt");
        QCOMPARE(f.sentStatus(0), status::notSent);
    }
};

QTEST_GUILESS_MAIN(PlainSendTest)
#include "test_plainsend.moc"
