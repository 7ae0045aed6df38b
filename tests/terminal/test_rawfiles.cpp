// Receiving everything of a channel into a file, and sending a file as it is.

#include "FileSizeLimit.h"
#include "TransferFixture.h"
#include "terminal/ProcedureCodes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace krx;
using test::TransferFixture;

class RawFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Capture takes every record's text whatever its code. A final CR is dropped, but the 4-byte
    // binary record ending in CR LF is kept whole, while "INVALID COMMAND" loses its CR.
    void receivingTakesEveryRecordOfTheChannel() {
        TransferFixture f;
        QSignalSpy changed(&f.files, &FileTransfers::changed);
        f.prompter.fileNext(f.homePath("capture.bin"));
        f.files.TiedostoRX1Click();
        QVERIFY(f.files.rawReceiving());
        QCOMPARE(f.prompter.fileDialogs.back().caption, QString("Receiving to file as is"));
        f.response(7, QByteArray("\x00\xff\r\n", 4));
        f.response(1, "INVALID COMMAND\r");
        f.response(3, "(1) LINK RESET fm QQ5KRX\r");
        // A code 0 record with no text adds nothing to the file.
        f.response(0, {});
        f.files.TiedostoRX1Click(); // a second click ends it
        QVERIFY(!f.files.rawReceiving());
        // Arrives after the second click, so it must not reach the file.
        f.response(7, "after\r");
        QCOMPARE(TransferFixture::contentOf(f.homePath("capture.bin")),
                 QByteArray("\x00\xff\r\n", 4) + "INVALID COMMAND" + "(1) LINK RESET fm QQ5KRX");
        // One changed signal when the capture starts and one when it ends.
        QCOMPARE(changed.count(), 2);
    }

    // The disconnect line is still written to the file before the capture closes, and later text
    // is not.
    void aDisconnectEndsTheCapture() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("capture.bin"));
        f.files.TiedostoRX1Click();
        f.linkStatus("(1) DISCONNECTED fm QQ5KRX");
        QVERIFY(!f.files.rawReceiving());
        f.response(7, "later\r");
        QCOMPARE(TransferFixture::contentOf(f.homePath("capture.bin")),
                 QByteArray("(1) DISCONNECTED fm QQ5KRX"));
    }

    // Within the limit's scope, writes past 1000 bytes are expected to fail. The loop stops as
    // soon as capture ends, and the failure must end it with exactly one message box.
    void aFullDiskEndsTheCaptureWithABox() {
        TransferFixture f;
        f.prompter.fileNext(f.homePath("capture.bin"));
        f.files.TiedostoRX1Click();
        {
            test::FileSizeLimit limit(1000);
            for (int i = 0; i < 10 && f.files.rawReceiving(); ++i)
                f.response(7, QByteArray(200, 'x'));
        }
        QVERIFY(!f.files.rawReceiving());
        QCOMPARE(f.boxTexts().size(), 1);
        QVERIFY(f.boxTexts().front().startsWith("The file cannot be used: "));
    }

    // With paclen 100, 250 bytes go out in pieces of at most 100, and only on poll answers.
    // Nothing is sent at the start. The procedure is rawFileSend while sending and returns to 0 at
    // the end.
    void sendingGoesAsTheRoomAllows() {
        TransferFixture f([](Settings &s) { s.paclen = 100; });
        const QByteArray data = TransferFixture::binary(250);
        f.home.write("pub/raw.bin", data);
        f.prompter.fileNext(f.pubPath("raw.bin"));
        f.files.TiedostoTX1Click();
        QVERIFY(f.files.rawSending());
        QCOMPARE(f.engine->procedureState().Procedure, procedures::rawFileSend);
        QVERIFY(f.send.bytesSent.isEmpty());
        // The answer to the data just sent paces nothing.
        f.engine->ProcessResponse({1, 0, 0, ReplyKind::InformationFrame, {}});
        QVERIFY(f.send.bytesSent.isEmpty());
        f.polls(5);
        QCOMPARE(f.send.bytesSent.join(), data);
        for (const QByteArray &chunk : f.send.bytesSent)
            QVERIFY(chunk.size() <= 100);
        QVERIFY(!f.files.rawSending());
        QCOMPARE(f.engine->procedureState().Procedure, 0);
        // Each piece is shown too.
        QVERIFY(f.engine->rx().text().contains("#OK#\r\n#ABORT#"));
    }

    void aSecondClickOrALinkLossEndsASend_data() {
        QTest::addColumn<bool>("linkLoss");
        QTest::newRow("click") << false;
        QTest::newRow("link loss") << true;
    }
    // Whichever way the send stops, later polls on a restored link send nothing more. The source
    // file is only read and stays unchanged.
    void aSecondClickOrALinkLossEndsASend() {
        QFETCH(bool, linkLoss);
        TransferFixture f([](Settings &s) { s.paclen = 100; });
        f.home.write("raw.bin", TransferFixture::binary(1000));
        f.prompter.fileNext(f.homePath("raw.bin"));
        f.files.TiedostoTX1Click();
        f.polls(1);
        if (linkLoss)
            f.linkStatus("(1) LINK FAILURE with QQ5KRX");
        else
            f.files.TiedostoTX1Click();
        QVERIFY(!f.files.rawSending());
        QCOMPARE(f.engine->procedureState().Procedure, 0);
        const qsizetype sent = f.send.bytesSent.size();
        f.setLinkState(LinkState::Connected);
        f.polls(3);
        QCOMPARE(f.send.bytesSent.size(), sent);
        QCOMPARE(TransferFixture::contentOf(f.homePath("raw.bin")), TransferFixture::binary(1000));
    }

    // A send needs a link and a channel with no procedure running. A refused send leaves the
    // procedure as it was and shows exactly one box with the reason.
    void aSendNeedsAFreeLinkedChannel_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("procedure");
        QTest::addColumn<QString>("box");
        QTest::newRow("no link") << false << 0 << "No connection exists";
        QTest::newRow("a procedure runs")
            << true << procedures::plainSendData
            << "One of automatic function in action. Select other channel.";
    }
    void aSendNeedsAFreeLinkedChannel() {
        QFETCH(bool, connected);
        QFETCH(int, procedure);
        QFETCH(QString, box);
        TransferFixture f;
        f.setLinkState(connected ? LinkState::Connected : LinkState::Disconnected);
        f.engine->procedureState().Procedure = procedure;
        f.home.write("raw.bin", "x");
        f.prompter.fileNext(f.homePath("raw.bin"));
        f.files.TiedostoTX1Click();
        QVERIFY(!f.files.rawSending());
        QCOMPARE(f.engine->procedureState().Procedure, procedure);
        QCOMPARE(f.boxTexts(), QStringList{box});
    }
};

QTEST_GUILESS_MAIN(RawFilesTest)
#include "test_rawfiles.moc"
