#include "MailFixture.h"
#include "bbs/CompressedSend.h"
#include "sevenplus/FbbBlock.h"
#include "sevenplus/FbbFrames.h"

#include <QDir>

using namespace krx;
using test::bbsPrompt;

namespace {

HeaderRecord written(qint32 number, char kind, const QByteArray &to) {
    HeaderRecord record = test::header(number, status::notSent, kind, to);
    record.via = "ww";
    record.bid = QByteArray::number(number) + "_qq1zzz";
    return record;
}

class SendFixture : public test::MailFixture {
public:
    explicit SendFixture(const Adjust &adjust = {}) : MailFixture(adjust) {
        engine->procedures().registerHandler(
            ProcedureFamily::CompressedSend,
            std::make_unique<CompressedSend>(*engine, store, [this] { return addCrlf; }));
    }

    // The script connects; the greeting's prompt brings the identifier and the first proposal.
    // With `throughNode` the script has two steps: the node, then the BBS.
    void start(bool throughNode = false) {
        QVERIFY(store.BuildSendQueue());
        if (throughNode)
            home.write("autocon/bbs.txt", "c QQ3NOD\r\nc QQ2BBS\r\n");
        connect(procedures::compressedSend);
        if (throughNode) {
            response(7, "*** CONNECTED to QQ2BBS\r");
            send.clear();
        }
        response(7, "[FBB-7.0.11-AB1FHMRX$]\rHello QQ1ZZZ\r" + QByteArray(bbsPrompt));
    }
    // Polls until the block is out; the bytes sent.
    QByteArray sendBlock() {
        for (int polls = 0; polls < 1000 && procedure() == procedures::compressedSendData; ++polls)
            poll();
        return send.bytesSent.join();
    }

    bool addCrlf = false;
};

} // namespace

class CompressedSendTest : public QObject {
    Q_OBJECT

private slots:
    // One message: identifier, proposal in upper case, "F>", the block after "FS +", marked
    // sent and announced at the BBS's "FF", then "FQ", and the link closed at the prompt.
    void oneMessage_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QByteArray>("notice");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Finnish") << Language::Finnish << QByteArray("Viesti 101 l\xe4hetetty: ")
                                 << QStringLiteral("Viestin nro 101 lähetys menossa");
        QTest::newRow("English") << Language::English << QByteArray("Message #101 transmited: ")
                                 << QStringLiteral("Msg #101 transmission in progress");
    }
    void oneMessage() {
        QFETCH(Language, language);
        QFETCH(QByteArray, notice);
        QFETCH(QString, caption);
        SendFixture f([language](Settings &s) {
            s.language = language;
            s.paclen = 60;
        });
        const QByteArray text = "P\xe4iv\xe4\xe4 kaikille.\r\nSecond line.\r\n";
        f.write({written(101, 'B', "all")}, {text});
        f.start();
        QCOMPARE(f.send.texts, (QByteArrayList{"[prbykrx-1.0-ABFHM]\r",
                                               "FA B QQ3ABC WW ALL 101_QQ1ZZZ 1101\r", "F>\r"}));
        QCOMPARE(f.procedure(), int(procedures::compressedSendProposed));
        f.response(7, "FS +\r");
        QCOMPARE(f.procedure(), int(procedures::compressedSendData));
        QCOMPARE(f.engine->meter().caption(), caption);
        const QByteArray block = f.sendBlock();
        QCOMPARE(f.engine->meter().maximum(), block.size());
        const fbb::Unpacked unpacked = fbb::unpack(block, lzhuf::Variant::v0);
        QCOMPARE(unpacked.status, fbb::blockstatus::complete);
        QCOMPARE(unpacked.title, QByteArray("Title"));
        QCOMPARE(unpacked.text, QByteArray("P\x84iv\x84\x84 kaikille.\r\nSecond line.\r\n"));
        QVERIFY(f.send.bytesSent.size() > 1);
        QCOMPARE(f.procedure(), int(procedures::compressedSendLast));
        QCOMPARE(f.sentStatus(0), status::notSent);
        f.response(7, "FF\r");
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.notices().size(), 1);
        QVERIFY(f.notices().front().startsWith(notice));
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
        QCOMPARE(f.procedure(), int(procedures::compressedSendQuit));
        QVERIFY(f.send.commands.isEmpty());
        f.response(7, ">\r");
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QVERIFY(!f.engine->meter().isOpen());
    }

    // After "FQ" the link is closed at the BBS's prompt or after 2 s per script step, first
    // come; the timer does nothing once the procedure has ended.
    void quitEnds_data() {
        QTest::addColumn<bool>("throughNode");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("commands");
        QTest::newRow("prompt") << false << QByteArray(">\r") << 0 << 1;
        QTest::newRow("nothing, just before the time") << false << QByteArray() << 1999 << 0;
        QTest::newRow("nothing, the time") << false << QByteArray() << 2000 << 1;
        QTest::newRow("other text") << false << QByteArray("Bye\r") << 2000 << 1;
        QTest::newRow("two steps, just before") << true << QByteArray() << 3999 << 0;
        QTest::newRow("two steps, the time") << true << QByteArray() << 4000 << 1;
    }
    void quitEnds() {
        QFETCH(bool, throughNode);
        QFETCH(QByteArray, answer);
        QFETCH(int, waitMs);
        QFETCH(int, commands);
        SendFixture f;
        f.write({written(101, 'P', "QQ3ABC")}, {"Text\r\n"});
        f.start(throughNode);
        QCOMPARE(f.send.texts.size(), 3);
        f.response(7, "FS -\rFF\r");
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
        if (!answer.isEmpty())
            f.response(7, answer);
        f.clock.advance(waitMs);
        QCOMPARE(f.send.commands.size(), commands);
        QCOMPARE(f.ended.size(), commands);
        f.clock.advance(10000);
        QCOMPARE(f.send.commands.size(), 1);
    }

    // A message the BBS already has is marked sent once, with a notice that names it and its
    // BID (no transmitted notice), and the next one is proposed at the "FF" that follows,
    // without the identifier again.
    void aRejectedProposalIsMarkedOnce() {
        SendFixture f([](Settings &s) { s.language = Language::English; });
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        QSignalSpy changes(&f.store, &MessageStore::headerChanged);
        f.response(7, "FS -\r");
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.procedure(), int(procedures::compressedSendMore));
        QVERIFY(f.send.bytesSent.isEmpty());
        QCOMPARE(f.shownTexts(),
                 QStringList{"The BBS already has a message with BID 101_QQ1ZZZ, so message #101 "
                             "is marked sent. If you did not send it before, that BID was in use "
                             "already."});
        QCOMPARE(f.prompter.shown.front().icon, MessageIcon::Information);
        const qsizetype changesAfterReject = changes.size();
        f.response(7, "FF\r");
        QCOMPARE(changes.size(), changesAfterReject);
        QVERIFY(f.notices().isEmpty());
        QCOMPARE(f.send.texts.mid(3),
                 (QByteArrayList{"FA B QQ3ABC WW ALL 102_QQ1ZZZ 1102\r", "F>\r"}));
        f.response(7, "FS +\r");
        f.sendBlock();
        f.response(7, "FF\r");
        QCOMPARE(f.notices().size(), 1);
        QVERIFY(f.notices().front().startsWith("Message #102 "));
        QCOMPARE(f.sentStatus(1), status::read);
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
    }

    // "Later" (or an answer not known) keeps the message unsent, quietly; the BBS takes its
    // turn at once, and its "FF" brings the next proposal, or "FQ" after the last.
    void aDeferredProposalStaysUnsent_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("later") << QByteArray("=");
        QTest::newRow("later, B1") << QByteArray("L");
        QTest::newRow("unknown") << QByteArray("X");
    }
    void aDeferredProposalStaysUnsent() {
        QFETCH(QByteArray, answer);
        SendFixture f;
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        f.response(7, "FS " + answer + "\rFF\r");
        QCOMPARE(f.sentStatus(0), status::notSent);
        QVERIFY(f.send.bytesSent.isEmpty());
        QCOMPARE(f.send.texts.mid(3),
                 (QByteArrayList{"FA B QQ3ABC WW ALL 102_QQ1ZZZ 1102\r", "F>\r"}));
        f.response(7, "FS " + answer + "\rFF\r");
        QCOMPARE(f.sentStatus(1), status::notSent);
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
        QVERIFY(f.notices().isEmpty());
        QVERIFY(f.shownTexts().isEmpty());
    }

    // A message the BBS rejects, or whose proposal it finds faulty, goes back to unfinished with
    // a notice naming it: out of the send queue (the not-sent count one less), never proposed
    // again this session nor in a later round until the user sends it again.
    void aRefusedProposalGoesBackToUnfinished_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("rejected") << QByteArray("R") << Language::English
                                  << "The BBS rejected message #101 (BID 101_QQ1ZZZ). It is "
                                     "unfinished again: correct it and send it again.";
        QTest::newRow("rejected fi")
            << QByteArray("R") << Language::Finnish
            << QString("BBS hylkäsi viestin nro 101 (BID 101_QQ1ZZZ). Viesti on taas "
                       "keskeneräinen: korjaa se ja lähetä uudelleen.");
        QTest::newRow("error in the proposal")
            << QByteArray("E") << Language::English
            << "The BBS found an error in the proposal of message #101 (BID 101_QQ1ZZZ). It is "
               "unfinished again: correct it and send it again.";
    }
    void aRefusedProposalGoesBackToUnfinished() {
        QFETCH(QByteArray, answer);
        QFETCH(Language, language);
        QFETCH(QString, notice);
        SendFixture f([language](Settings &s) { s.language = language; });
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        const int notSent = f.store.catalog().list(0).counters[CounterColumn::NotSent];
        f.response(7, "FS " + answer + "\rFF\r");
        QCOMPARE(f.sentStatus(0), status::unfinished);
        QCOMPARE(f.store.catalog().list(0).counters[CounterColumn::NotSent], notSent - 1);
        QVERIFY(f.send.bytesSent.isEmpty());
        QCOMPARE(f.send.texts.mid(3),
                 (QByteArrayList{"FA B QQ3ABC WW ALL 102_QQ1ZZZ 1102\r", "F>\r"}));
        QCOMPARE(f.shownTexts(), QStringList{notice});
        f.response(7, "FS +\r");
        f.sendBlock();
        f.response(7, "FF\r");
        QCOMPARE(f.sentStatus(1), status::read);
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
        QCOMPARE(f.sentStatus(0), status::unfinished);
        QVERIFY(!f.store.BuildSendQueue());
    }

    // Every answer that takes the message sends its block: yes in either column, a resume
    // (the block from its start, which the BBS takes whole) and held, which is told.
    void anAcceptingAnswerSendsTheBlock_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("notices");
        QTest::newRow("+") << QByteArray("+") << 0;
        QTest::newRow("Y") << QByteArray("Y") << 0;
        QTest::newRow("resume") << QByteArray("!350") << 0;
        QTest::newRow("resume, B1") << QByteArray("A350") << 0;
        QTest::newRow("held") << QByteArray("H") << 1;
    }
    void anAcceptingAnswerSendsTheBlock() {
        QFETCH(QByteArray, answer);
        QFETCH(int, notices);
        SendFixture f([](Settings &s) { s.language = Language::English; });
        f.write({written(101, 'P', "QQ3ABC")}, {"One\r\n"});
        f.start();
        f.response(7, "FS " + answer + "\r");
        QCOMPARE(f.procedure(), int(procedures::compressedSendData));
        const fbb::Unpacked unpacked = fbb::unpack(f.sendBlock(), lzhuf::Variant::v0);
        QCOMPARE(unpacked.text, QByteArray("One\r\n"));
        f.response(7, "FF\r");
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.notices().size(), 1);
        const QStringList shown = f.shownTexts();
        QCOMPARE(shown.size(), notices);
        if (notices > 0)
            QCOMPARE(shown.front(), "The BBS takes message #101 (BID 101_QQ1ZZZ) but holds it "
                                    "for its sysop to check.");
    }

    // A prompt or an error line where "FS" should be: the BBS did not take the forwarding
    // identifier. The session ends at once with a notice; every message stays unsent.
    void theIdentifierNotTaken_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("FBB's refusal")
            << QByteArray("*** Error : [[prbykrx-1.0-ABFHM]] is not a valid command.\r") +
                   bbsPrompt + "*** Error : [FA] is not a valid command.\r"
            << "*** Error : [[prbykrx-1.0-ABFHM]] is not a valid command.";
        QTest::newRow("prompt alone") << QByteArray(bbsPrompt) << "(1) QQ2BBS BBS (H for help) >";
        QTest::newRow("short prompt, CR LF") << QByteArray("\r\n>\r\n") << ">";
    }
    void theIdentifierNotTaken() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, quoted);
        SendFixture f([](Settings &s) { s.language = Language::English; });
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        f.response(7, answer);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QCOMPARE(f.send.texts.size(), 3);
        QCOMPARE(f.sentStatus(0), status::notSent);
        QCOMPARE(f.sentStatus(1), status::notSent);
        QCOMPARE(f.shownTexts(),
                 QStringList{"The BBS did not take the forwarding identifier; it answered:\n" +
                             quoted +
                             "\nNo message was sent. Turn TX compressed off, or ask the "
                             "sysop."});
        f.clock.advance(QsoChannel::procedureSilenceMs);
        QCOMPARE(f.send.commands.size(), 1);
    }

    // After the block an error line (or a prompt) instead of "FF" or proposals: the BBS did not
    // take the block. The session ends at once; the message stays unsent.
    void anErrorAfterTheBlock_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("checksum error")
            << QByteArray("*** Checksum error (Message could not be uncompressed.)\r");
        QTest::newRow("prompt") << QByteArray(bbsPrompt);
    }
    void anErrorAfterTheBlock() {
        QFETCH(QByteArray, answer);
        SendFixture f([](Settings &s) { s.language = Language::English; });
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        f.response(7, "FS +\r");
        f.sendBlock();
        f.response(7, answer);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.sentStatus(0), status::notSent);
        QCOMPARE(f.sentStatus(1), status::notSent);
        QVERIFY(f.notices().isEmpty());
        const QStringList shown = f.shownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.front().startsWith("The BBS answered:\n" +
                                         QString::fromLatin1(answer.trimmed()) +
                                         "\nThe forwarding ended"));
    }

    // Messages the BBS offers in its turn are answered "later" (it keeps them for a fetch) and
    // end its turn like "FF": the sent message is marked, then the next proposal or "FQ".
    void theBbsOffersAreDeferred_data() {
        QTest::addColumn<QByteArray>("offers");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("one") << QByteArray("FA P QQ1ZZZ QQ4PMS QQ4PMS 104_QQ2BBS 58\rF> E3\r")
                             << QByteArray("FS =\r");
        QTest::newRow("two, split")
            << QByteArray("FA P A B C 1_B 5\rFB P A B C 2_B 6\r\rF> 00\r") << QByteArray("FS ==\r");
    }
    void theBbsOffersAreDeferred() {
        QFETCH(QByteArray, offers);
        QFETCH(QByteArray, answer);
        SendFixture f;
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        f.response(7, "FS +\r");
        f.sendBlock();
        f.response(7, offers);
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.send.texts.mid(3),
                 (QByteArrayList{answer, "FA B QQ3ABC WW ALL 102_QQ1ZZZ 1102\r", "F>\r"}));
        f.response(7, "FS +\r");
        f.sendBlock();
        f.response(7, offers);
        QCOMPARE(f.sentStatus(1), status::read);
        QCOMPARE(f.send.texts.mid(6), (QByteArrayList{answer, "FQ\r"}));
        QCOMPARE(f.notices().size(), 2);
    }

    // The link goes in the middle of the block: the message stays unsent, nothing more goes.
    void linkLossKeepsTheMessageUnsent() {
        SendFixture f([](Settings &s) { s.paclen = 10; });
        f.write({written(101, 'P', "QQ3ABC")}, {QByteArray(300, 'x') + "\r\n"});
        f.start();
        f.response(7, "FS +\r");
        f.poll();
        const qsizetype sent = f.send.bytesSent.size();
        f.linkLost();
        QCOMPARE(f.sentStatus(0), status::notSent);
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QVERIFY(!f.engine->meter().isOpen());
        f.poll();
        f.response(7, "FF\r");
        QCOMPARE(f.send.bytesSent.size(), sent);
        QCOMPARE(f.sentStatus(0), status::notSent);
    }

    // A text that cannot be read: the user is told, the link closed, the message stays unsent.
    void anUnreadableText() {
        SendFixture f;
        f.write({written(101, 'P', "QQ3ABC")}, {QByteArray()});
        f.start();
        f.response(7, "FS +\r");
        QVERIFY(f.send.bytesSent.isEmpty());
        f.verifyEndedOnFileError("101.txt");
        QCOMPARE(f.sentStatus(0), status::notSent);
    }
};

QTEST_GUILESS_MAIN(CompressedSendTest)
#include "test_compressedsend.moc"
