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

    // A message the BBS already has is marked sent once, never announced, and the next one is
    // proposed at the "FF" that follows, without the identifier again.
    void aRejectedProposalIsMarkedOnce() {
        SendFixture f;
        f.write({written(101, 'P', "QQ3ABC"), written(102, 'B', "ALL")}, {"One\r\n", "Two\r\n"});
        f.start();
        QSignalSpy changes(&f.store, &MessageStore::headerChanged);
        f.response(7, "FS -\r");
        QCOMPARE(f.sentStatus(0), status::read);
        QCOMPARE(f.procedure(), int(procedures::compressedSendMore));
        QVERIFY(f.send.bytesSent.isEmpty());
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
        QVERIFY(f.notices().front().startsWith("Viesti 102 "));
        QCOMPARE(f.sentStatus(1), status::read);
        QCOMPARE(f.send.texts.last(), QByteArray("FQ\r"));
    }

    // An answer that is neither yes nor no keeps the message unsent; the BBS takes its turn
    // at once, and its "FF" brings the next proposal, or "FQ" after the last.
    void aDeferredProposalStaysUnsent_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("later") << QByteArray("=");
        QTest::newRow("later, B1") << QByteArray("L");
        QTest::newRow("rejected") << QByteArray("R");
        QTest::newRow("error in the proposal") << QByteArray("E");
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
