#include "FbbVectors.h"
#include "MailFixture.h"
#include "bbs/CompressedFetch.h"
#include "sevenplus/FbbBlock.h"
#include "tncsim/BlockFault.h"

#include <QDir>

using namespace krx;
using test::bbsPrompt;
using tncsim::BlockFault;

namespace {

// The message as FBB compresses it: its routing line, the header lines and the body, CR LF.
QByteArray messageText(qint32 number) {
    return "R:261211/1400Z @:QQ2BBS.#QQ.FIN #:" + QByteArray::number(number) +
           "\r\n\r\nFrom: QQ3ABC\r\nTo  : ALL\r\n\r\nText of message " +
           QByteArray::number(number) + "\r\n";
}

// A text that does not compress well, so that its block has several data blocks.
QByteArray longText() {
    QByteArray text;
    quint32 x = 12345;
    for (int i = 0; i < 1500; ++i) {
        x = x * 1103515245 + 12345;
        text += char(' ' + (x >> 16) % 90);
    }
    return text;
}

// A block that never ends: its header, then full data blocks for `size` bytes in all.
QByteArray endlessBlock(qsizetype size) {
    QByteArray block = QByteArray("\x01\x0dTitle\0     0\0", 15);
    while (block.size() < size)
        block += QByteArray("\x02\x00", 2) + QByteArray(256, 'x');
    return block;
}

QByteArray blockOf(qint32 number) {
    return fbb::pack(messageText(number), "Subject " + QByteArray::number(number),
                     lzhuf::Variant::v0);
}

HeaderRecord sized(qint32 number, qint32 size) {
    HeaderRecord record = test::header(number, status::toFetch);
    record.size = size;
    return record;
}

class FetchFixture : public test::MailFixture {
public:
    explicit FetchFixture(const std::vector<HeaderRecord> &all = {test::header(5, status::toFetch)},
                          const Adjust &adjust = {})
        : MailFixture(adjust) {
        queueFetch(all);
        engine->procedures().registerHandler(
            ProcedureFamily::CompressedFetch,
            std::make_unique<CompressedFetch>(*engine, store, settings));
    }

    // The script connects; the greeting's prompt brings the identifier, the answer ">" the
    // first request.
    void start() {
        connect(procedures::compressedFetch);
        response(7, "[FBB-7.0.11-AB1FHMRX$]\rHello QQ1ZZZ\r" + QByteArray(bbsPrompt));
        QCOMPARE(send.texts, QByteArrayList{"[prbykrx-1.0]\r"});
        QCOMPARE(procedure(), int(procedures::compressedFetchIdentified));
        response(7, ">\r\n");
        QCOMPARE(procedure(), int(procedures::compressedFetchData));
    }
    // The bytes in records of at most `size` bytes.
    void deliver(const QByteArray &bytes, qsizetype size = 1000) {
        for (qsizetype at = 0; at < bytes.size(); at += size)
            response(7, bytes.mid(at, size));
    }

    HeaderRecord record(int index) const { return stores.readList("ALL").at(std::size_t(index)); }
    // The fetch ended at once: link closed, header failed, nothing written, nobody waited for.
    void verifyFailed(qint32 number, const QStringList &texts) {
        QCOMPARE(send.commands, QByteArrayList{"d"});
        QCOMPARE(ended.size(), 1);
        QCOMPARE(procedure(), int(procedures::none));
        QCOMPARE(record(0).status, status::fetchFailed);
        QVERIFY(!fetchedExists(number));
        QVERIFY(!engine->tauko().isActive());
        QVERIFY(!engine->meter().isOpen());
        QCOMPARE(shownTexts(), texts);
    }
};

} // namespace

class CompressedFetchTest : public QObject {
    Q_OBJECT

private slots:
    // The receive buffer by the header's size; the meter runs up to it.
    void bufferSize_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("buffer");
        QTest::newRow("0") << 0 << 500;
        QTest::newRow("100") << 100 << 800;
        QTest::newRow("499") << 499 << 1997;
        QTest::newRow("500") << 500 << 1500;
        QTest::newRow("1000") << 1000 << 2500;
        QTest::newRow("1500") << 1500 << 3500;
        QTest::newRow("1501") << 1501 << 1501 + 10 + 200;
        QTest::newRow("2000") << 2000 << 2214;
        QTest::newRow("1000000") << 1000000 << 1000000 + 2 * 3906 + 200;
        QTest::newRow("negative") << -5 << 500;
        QTest::newRow("past the cap") << 3000000 << CompressedFetch::maxBlockBytes;
        QTest::newRow("largest") << 2147483647 << CompressedFetch::maxBlockBytes;
    }
    void bufferSize() {
        QFETCH(int, size);
        QFETCH(int, buffer);
        QCOMPARE(CompressedFetch::bufferSize(size), buffer);
        FetchFixture f({sized(5, size)});
        f.start();
        QCOMPARE(f.engine->meter().maximum(), buffer);
    }

    // Each block arrives in records of a few bytes, the mailbox's prompt after it; the file
    // appears only when the block is whole, with the text and title it carried.
    void aBlockInSmallRecords_data() {
        QTest::addColumn<int>("recordSize");
        QTest::newRow("1 byte") << 1;
        QTest::newRow("7 bytes") << 7;
        QTest::newRow("whole") << 10000;
    }
    void aBlockInSmallRecords() {
        QFETCH(int, recordSize);
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::fresh),
                        test::header(7, status::toFetch)});
        f.start();
        for (const qint32 number : {5, 7}) {
            QCOMPARE(f.send.texts.last(), "F<" + QByteArray::number(number) + "\r");
            const QByteArray block = blockOf(number);
            f.deliver(block.chopped(1), recordSize);
            QVERIFY(!f.fetchedExists(number));
            QCOMPARE(f.send.texts.last(), "F<" + QByteArray::number(number) + "\r");
            f.deliver(block.right(1) + bbsPrompt, recordSize);
            QCOMPARE(f.fetched(number), messageText(number));
        }
        QCOMPARE(f.send.texts, (QByteArrayList{"[prbykrx-1.0]\r", "F<5\r", "F<7\r"}));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.record(0).status, status::unread);
        QCOMPARE(f.record(0).title.text(), QByteArray("Subject 5"));
        QCOMPARE(f.record(1).status, status::fresh);
        QCOMPARE(f.record(2).status, status::unread);
        QCOMPARE(f.notices().size(), 2);
        QCOMPARE(f.ended.size(), 1);
        QVERIFY(f.shownTexts().isEmpty());
    }

    // What comes before the block (the LF of the prompt's line end, an empty line, a line of
    // other text) is no error; a block whose header breaks after it has begun is.
    void aBadStartBeforeAndAfterTheFirstResult() {
        FetchFixture f;
        f.start();
        f.response(7, "\n\r\nSending\r\n");
        QVERIFY(f.send.commands.isEmpty());
        f.deliver(blockOf(5));
        QCOMPARE(f.fetched(5), messageText(5));

        FetchFixture g;
        g.start();
        g.response(7, "\x01");
        QVERIFY(g.send.commands.isEmpty());
        g.response(7, "\x02xx");
        g.verifyFailed(5, {"VIRHE SOH KOODISSA"});
    }

    // Each fault of a block ends the fetch with its text, in either language.
    void faults_data() {
        QTest::addColumn<BlockFault>("fault");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("SOH") << BlockFault::badSoh << Language::English << "Error SOH code";
        QTest::newRow("SOH fi") << BlockFault::badSoh << Language::Finnish << "VIRHE SOH KOODISSA";
        QTest::newRow("STX 1") << BlockFault::badFirstStx << Language::English
                               << "Error STX_1 code";
        QTest::newRow("STX 1 fi") << BlockFault::badFirstStx << Language::Finnish
                                  << "VIRHE_STX_1_KOODISSA";
        QTest::newRow("STX 2") << BlockFault::badSecondStx << Language::English
                               << "Errror STX_2 code";
        QTest::newRow("STX 2 fi") << BlockFault::badSecondStx << Language::Finnish
                                  << "VIRHE_STX_2_KOODISSA";
        QTest::newRow("EOT") << BlockFault::badEot << Language::English << "Error EOT code";
        QTest::newRow("EOT fi") << BlockFault::badEot << Language::Finnish << "VIRHE_EOT_KOODISSA";
        QTest::newRow("checksum") << BlockFault::checksum << Language::English << "CHECKSUM_ERROR";
        QTest::newRow("checksum fi")
            << BlockFault::checksum << Language::Finnish << "CHECKSUM virhe";
    }
    void faults() {
        QFETCH(BlockFault, fault);
        QFETCH(Language, language);
        QFETCH(QString, text);
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)},
                       [language](Settings &s) { s.language = language; });
        f.start();
        const QByteArray block = fbb::pack(longText(), "Long", lzhuf::Variant::v0);
        const QByteArray faulty = tncsim::withFault(block, fault);
        QVERIFY(faulty != block);
        f.deliver(faulty, 100);
        f.verifyFailed(5, {text});
        QCOMPARE(f.record(1).status, status::toFetch);
        QCOMPARE(f.send.texts.size(), 2);
    }

    // The BBS does not have the message: its cancel frame, even split, marks that header
    // failed and the next is asked for.
    void aMessageTheBbsDoesNotHave() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)});
        f.start();
        f.response(7, "\x18");
        f.response(7, "\x19Msg #5 does not exist !");
        QCOMPARE(f.send.texts.last(), QByteArray("F<5\r"));
        f.response(7, "\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.send.texts.last(), QByteArray("F<6\r"));
        QCOMPARE(f.record(0).status, status::fetchFailed);
        f.deliver(blockOf(6) + bbsPrompt);
        QCOMPARE(f.fetched(6), messageText(6));
        QCOMPARE(f.record(1).status, status::unread);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QVERIFY(!f.fetchedExists(5));
    }

    // An error line or a prompt before any block is the BBS refusing: the header asked for is
    // failed, the others stay marked, the round ends at once and one notice quotes the BBS.
    // A refused identifier fails the header that would have been asked for, and no "F<" goes.
    void aRefusalEndsTheRound_data() {
        QTest::addColumn<bool>("atIdentifier");
        QTest::addColumn<QByteArrayList>("answer");
        QTest::addColumn<QString>("quoted");
        const QByteArray error = "*** Error : [F<5] is not a valid command.";
        QTest::newRow("error and prompt")
            << false << QByteArrayList{error + "\r" + bbsPrompt} << QString::fromLatin1(error);
        QTest::newRow("error in pieces, CR LF")
            << false << QByteArrayList{"\n*** Error : [F<5] is not a", " valid command.\r", "\n"}
            << QString::fromLatin1(error);
        QTest::newRow("prompt alone")
            << false << QByteArrayList{bbsPrompt} << "(1) QQ2BBS BBS (H for help) >";
        QTest::newRow("short prompt") << false << QByteArrayList{">\r\n"} << ">";
        QTest::newRow("identifier refused")
            << true
            << QByteArrayList{"*** Error : [[prbykrx-1.0]] is not a valid command.\r",
                              QByteArray(bbsPrompt)}
            << "*** Error : [[prbykrx-1.0]] is not a valid command.";
    }
    void aRefusalEndsTheRound() {
        QFETCH(bool, atIdentifier);
        QFETCH(QByteArrayList, answer);
        QFETCH(QString, quoted);
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch)},
                       [](Settings &s) {
                           s.language = Language::English;
                           s.receptionWatchdogMs = 60000;
                       });
        QSignalSpy rounds(&f.store, &MessageStore::fetchRoundEnded);
        if (atIdentifier) {
            f.connect(procedures::compressedFetch);
            f.response(7, "Hello QQ1ZZZ\r" + QByteArray(bbsPrompt));
        } else {
            f.start();
        }
        for (const QByteArray &piece : answer)
            f.response(7, piece);
        f.verifyFailed(5, {"Message #5 was not fetched. The BBS answered:\n" + quoted +
                           "\nThis BBS does not give you compressed messages. Turn RX compressed "
                           "off, or ask the sysop."});
        QCOMPARE(f.record(1).status, status::toFetch);
        QCOMPARE(rounds.size(), 1);
        const QByteArrayList sent = atIdentifier ? QByteArrayList{"[prbykrx-1.0]\r"}
                                                 : QByteArrayList{"[prbykrx-1.0]\r", "F<5\r"};
        QCOMPARE(f.send.texts, sent);
        f.clock.advance(QsoChannel::procedureSilenceMs);
        QCOMPARE(f.send.commands.size(), 1);
    }

    // Text without a line end where the block should start is no answer: past a line's
    // length it fails as a block that starts wrong, so it never piles up.
    void endlessTextBeforeTheBlock() {
        FetchFixture f;
        f.start();
        f.deliver(QByteArray(1024, 'x'), 100);
        QVERIFY(f.send.commands.isEmpty());
        f.deliver("x");
        f.verifyFailed(5, {"VIRHE SOH KOODISSA"});
    }

    // The notice in Finnish.
    void aRefusalInFinnish() {
        FetchFixture f;
        f.start();
        f.response(7, "*** Error : [F<5] is not a valid command.\r");
        f.verifyFailed(5,
                       {QString("Viestiä nro 5 ei saatu. BBS vastasi:\n*** Error : [F<5] is not a "
                                "valid command.\nTämä BBS ei anna sinulle pakattuja viestejä. "
                                "Ota RX pakattu pois käytöstä tai kysy asiaa BBS:n "
                                "ylläpitäjältä.")});
    }

    // The next message is asked for at the prompt after the block, so a refusal of it is told
    // from that prompt; the message fetched before it stays fetched.
    void aRefusalAfterAFetchedMessage() {
        FetchFixture f({test::header(5, status::toFetch), test::header(6, status::toFetch),
                        test::header(7, status::toFetch)});
        f.start();
        f.deliver(blockOf(5));
        QCOMPARE(f.fetched(5), messageText(5));
        QCOMPARE(f.send.texts.last(), QByteArray("F<5\r"));
        f.response(7, bbsPrompt);
        QCOMPARE(f.send.texts.last(), QByteArray("F<6\r"));
        f.response(7, "*** Error : [F<6] is not a valid command.\r" + QByteArray(bbsPrompt));
        QCOMPARE(f.record(0).status, status::unread);
        QCOMPARE(f.record(1).status, status::fetchFailed);
        QCOMPARE(f.record(2).status, status::toFetch);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.shownTexts().size(), 1);
        QVERIFY(f.shownTexts().front().contains("[F<6]"));
    }

    // The BBS's prompts that only answer our timed CR are no sign of life: a session that gets
    // nothing else ends after the silence time, the header still marked.
    void promptsDrawnByOurCrsAreNoProgress() {
        FetchFixture f({test::header(5, status::toFetch)},
                       [](Settings &s) { s.receptionWatchdogMs = 60000; });
        f.start();
        f.deliver(blockOf(5).left(20));
        const qsizetype sent = f.send.texts.size();
        for (int minute = 1; minute < QsoChannel::procedureSilenceMs / 60000; ++minute) {
            f.clock.advance(60000);
            QCOMPARE(f.send.texts.size(), sent + minute);
            QCOMPARE(f.send.texts.last(), QByteArray("\r"));
            f.response(7, ">\r");
        }
        f.clock.advance(59999);
        QVERIFY(f.send.commands.isEmpty());
        f.clock.advance(1);
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QCOMPARE(f.record(0).status, status::toFetch);
        QVERIFY(!f.engine->tauko().isActive());
    }

    // The message file cannot be written: the user is told and the fetch ends.
    void aFileThatCannotBeWritten() {
        FetchFixture f;
        QVERIFY(QDir(f.stores.home.path()).mkpath("mail/ALL/5.txt"));
        f.start();
        f.deliver(blockOf(5));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(f.record(0).status, status::fetchFailed);
        const QStringList texts = f.shownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts.front().contains("5.txt"));
    }

    // With "max odotus" a CR goes after each such silence; data puts it off; the end stops it.
    void silenceSendsACr() {
        FetchFixture f({test::header(5, status::toFetch)},
                       [](Settings &s) { s.receptionWatchdogMs = 60000; });
        f.start();
        const QByteArray block = blockOf(5);
        f.clock.advance(59999);
        QCOMPARE(f.send.texts.size(), 2);
        f.clock.advance(1);
        QCOMPARE(f.send.texts.last(), QByteArray("\r"));
        f.clock.advance(60000);
        QCOMPARE(f.send.texts.size(), 4);
        f.clock.advance(30000);
        f.deliver(block.left(10));
        f.clock.advance(59999);
        QCOMPARE(f.send.texts.size(), 4);
        f.deliver(block.mid(10));
        QCOMPARE(f.send.commands, QByteArrayList{"d"});
        f.clock.advance(600000);
        QCOMPARE(f.send.texts.size(), 4);
    }

    // A block bigger than its buffer (a size listed too small, a text that does not compress)
    // completes: the buffer grows as the block arrives.
    void aBlockBiggerThanItsBufferCompletes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("recordSize");
        QTest::newRow("listed as 0") << 0 << longText() << 256;
        // As FBB keeps it: its routing and address lines, then 20000 bytes of body.
        const QByteArray noise = "R:261211/1413Z @:QQ2BBS.QQ.EU #:5 [Testville] $:5_QQ2BBS\r\n\r\n"
                                 "From: QQ3ABC@QQ2BBS.QQ.EU\r\nTo  : ALL@WW\r\n\r\n" +
                                 test::incompressibleText(20000);
        QTest::newRow("20000 bytes that do not compress") << 20000 << noise << 256;
        QTest::newRow("the same in one record") << 20000 << noise << 100000;
    }
    void aBlockBiggerThanItsBufferCompletes() {
        QFETCH(int, size);
        QFETCH(QByteArray, text);
        QFETCH(int, recordSize);
        FetchFixture f({sized(5, size), test::header(6, status::toFetch)});
        f.stores.oem.setEnabled(false);
        f.start();
        const QByteArray block = fbb::pack(text, "Long", lzhuf::Variant::v0);
        QVERIFY(block.size() > CompressedFetch::bufferSize(size));
        f.deliver(block, recordSize);
        QCOMPARE(f.fetched(5), text);
        QCOMPARE(f.record(0).status, status::unread);
        QCOMPARE(f.engine->meter().position(), block.size());
        f.response(7, bbsPrompt);
        QCOMPARE(f.send.texts.last(), QByteArray("F<6\r"));
        QVERIFY(f.send.commands.isEmpty());
        QVERIFY(f.shownTexts().isEmpty());
    }

    // A block that grows past the cap fails as a broken block does, at once, in either
    // language; the next header stays marked.
    void aBlockPastTheCapFails_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << Language::English
                                 << "The compressed block of message #5 grew past 2097152 bytes: "
                                    "the message was not taken.";
        QTest::newRow("Finnish")
            << Language::Finnish
            << QString("Viestin nro 5 pakattu lohko kasvoi yli 2097152 tavun: viestiä ei otettu "
                       "vastaan.");
    }
    void aBlockPastTheCapFails() {
        QFETCH(Language, language);
        QFETCH(QString, text);
        FetchFixture f({sized(5, 100000), test::header(6, status::toFetch)},
                       [language](Settings &s) { s.language = language; });
        f.start();
        const QByteArray block = endlessBlock(CompressedFetch::maxBlockBytes + 1000);
        f.deliver(block.left(CompressedFetch::maxBlockBytes), 65536);
        QVERIFY(f.send.commands.isEmpty());
        f.deliver(block.mid(CompressedFetch::maxBlockBytes), 65536);
        f.verifyFailed(5, {text});
        QCOMPARE(f.record(1).status, status::toFetch);
    }

    // The link goes in the middle of a block: no file, the header stays marked.
    void linkLoss() {
        FetchFixture f({test::header(5, status::toFetch)},
                       [](Settings &s) { s.receptionWatchdogMs = 60000; });
        f.start();
        QSignalSpy rounds(&f.store, &MessageStore::fetchRoundEnded);
        f.deliver(blockOf(5).left(20));
        f.linkLost();
        QVERIFY(!f.fetchedExists(5));
        QCOMPARE(f.record(0).status, status::toFetch);
        QCOMPARE(f.ended.size(), 1);
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(f.procedure(), int(procedures::none));
        QVERIFY(!f.engine->tauko().isActive());
        QVERIFY(!f.engine->meter().isOpen());
    }
};

QTEST_GUILESS_MAIN(CompressedFetchTest)
#include "test_compressedfetch.moc"
