// Two simulated TNCs on one air: a channel of one links to a channel of the other, so two
// hosts talk as two stations; and the mailbox's files moved with autobin.

#include "FakeClock.h"
#include "HostLine.h"
#include "SocketLine.h"
#include "StationLink.h"
#include "foundation/SystemClock.h"
#include "tncsim/BbsStation.h"
#include "tncsim/MailboxFiles.h"
#include "tncsim/SharedAir.h"
#include "tncsim/TncServer.h"

#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace krx::tncsim;
using krx::test::dataAnswer;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::okAnswer;
using krx::test::StationLink;
using krx::test::textAnswer;

namespace {

// A TNC in host mode with its own call, joined to the air.
struct Host {
    // tnc is declared before line and so is constructed first, which HostLine needs because it
    // binds to it. The TNC joins the air before entering host mode and taking its call.
    Host(FakeClock &clock, SharedAir &air, const QByteArray &call) : tnc(clock), line(tnc) {
        tnc.joinAir(air);
        line.enterHostMode();
        line.command(0, "I " + call);
    }
    Tnc tnc;
    HostLine line;
};

// The BBS prompt that follows each finished command or refusal on the station link.
const QByteArray prompt = "(1) QQ2BBS BBS (H for help) >\r";

} // namespace

class SharedAirTest : public QObject {
    Q_OBJECT

private slots:
    void twoHostsTalkAsTwoStations() {
        FakeClock clock;
        SharedAir air;
        Host a(clock, air, "QQ1AAA");
        Host b(clock, air, "QQ1BBB");
        // a calls out on channel 2, while b takes the call on its first free channel, 1.
        QCOMPARE(a.line.command(2, "C QQ1BBB"), okAnswer(2));
        QCOMPARE(a.line.pollAll(2), QByteArrayList{textAnswer(2, 3, "(2) CONNECTED to QQ1BBB")});
        // The called host hears the call on its first free channel.
        QCOMPARE(b.line.pollAll(1), QByteArrayList{textAnswer(1, 3, "(1) CONNECTED to QQ1AAA")});
        QCOMPARE(b.tnc.linkedCall(1), QByteArray("QQ1AAA"));

        // The payload holds a zero byte, 0xff, CR and text shaped like an autobin header. Its
        // length of 10 is given explicitly because of the zero byte, and it must arrive unchanged.
        const QByteArray binary("\x00\xff\r#BIN#1\r", 10);
        QCOMPARE(a.line.information(2, binary), okAnswer(2));
        QCOMPARE(b.line.pollAll(1), QByteArrayList{dataAnswer(1, 7, binary)});
        QCOMPARE(b.line.information(1, "73\r"), okAnswer(1));
        QCOMPARE(a.line.pollAll(2), QByteArrayList{dataAnswer(2, 7, "73\r")});

        // A disconnect by one side is reported on both.
        QCOMPARE(b.line.command(1, "D"), okAnswer(1));
        QCOMPARE(b.line.pollAll(1), QByteArrayList{textAnswer(1, 3, "(1) DISCONNECTED fm QQ1AAA")});
        QCOMPARE(a.line.pollAll(2), QByteArrayList{textAnswer(2, 3, "(2) DISCONNECTED fm QQ1BBB")});
        QCOMPARE(a.tnc.violationCount() + b.tnc.violationCount(), 0);

        // The air holds no trace of the link: the two connect again.
        QCOMPARE(b.line.command(3, "C QQ1AAA"), okAnswer(3));
        QCOMPARE(b.line.pollAll(3), QByteArrayList{textAnswer(3, 3, "(3) CONNECTED to QQ1AAA")});
        QCOMPARE(a.line.pollAll(1), QByteArrayList{textAnswer(1, 3, "(1) CONNECTED to QQ1BBB")});
    }

    void aHostWithoutAFreeChannelIsBusy() {
        FakeClock clock;
        SharedAir air;
        Host a(clock, air, "QQ1AAA");
        Host b(clock, air, "QQ1BBB");
        // After Y 0, b has no channel to take a call, so a hears BUSY instead of a connect.
        b.line.command(0, "Y 0");
        QCOMPARE(a.line.command(1, "C QQ1BBB"), okAnswer(1));
        QCOMPARE(a.line.pollAll(1), QByteArrayList{textAnswer(1, 3, "(1) BUSY fm QQ1BBB")});
    }

    void aTncThatGoesAwayEndsItsLinks() {
        FakeClock clock;
        SharedAir air;
        Host a(clock, air, "QQ1AAA");
        // Held by unique_ptr so that b's TNC can be destroyed in the middle of the test.
        auto b = std::make_unique<Host>(clock, air, "QQ1BBB");
        a.line.command(1, "C QQ1BBB");
        a.line.pollAll(1);
        // Destroying b's TNC ends a's link with a DISCONNECTED status. A later call to QQ1BBB
        // finds nobody on the air and fails.
        b.reset();
        QCOMPARE(a.line.pollAll(1), QByteArrayList{textAnswer(1, 3, "(1) DISCONNECTED fm QQ1BBB")});
        QCOMPARE(a.line.command(1, "C QQ1BBB"), okAnswer(1));
        QCOMPARE(a.line.pollAll(1),
                 QByteArrayList{textAnswer(1, 3, "(1) LINK FAILURE with QQ1BBB")});
    }

    void aStationBehindTheTncIsStillFoundFirst() {
        FakeClock clock;
        SharedAir air;
        Host a(clock, air, "QQ1AAA");
        Host b(clock, air, "QQ2BBS");
        // a's own BbsStation and b's TNC carry the same call. The connect reaches the station, so
        // b hears nothing.
        a.tnc.addStation(std::make_unique<BbsStation>("QQ2BBS"));
        a.line.command(1, "C QQ2BBS");
        a.line.pollAll(1);
        QCOMPARE(b.line.pollAll(1).size(), 0);
    }

    // The server's connections share the air: two programs on one simulator reach each other.
    void theServersConnectionsShareTheAir() {
        krx::SystemClock clock;
        // An empty setup function leaves each connection's TNC with no stations.
        TncServer server(clock, {});
        QVERIFY2(server.listen(0), qPrintable(server.errorString()));
        QTcpSocket first;
        QTcpSocket second;
        for (QTcpSocket *socket : {&first, &second}) {
            socket->connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(socket->waitForConnected(5000));
            QVERIFY(!krx::test::exchange(*socket, "\x18\x1bjhost1\r", 10).isEmpty());
        }
        using krx::test::commandFrame;
        using krx::test::exchange;
        QCOMPARE(exchange(first, commandFrame(0, "I QQ1AAA"), 2), okAnswer(0));
        QCOMPARE(exchange(second, commandFrame(0, "I QQ1BBB"), 2), okAnswer(0));
        QCOMPARE(exchange(first, commandFrame(1, "C QQ1BBB"), 2), okAnswer(1));
        // second hears the call on channel 1, its first free channel.
        const QByteArray connected = textAnswer(1, 3, "(1) CONNECTED to QQ1AAA");
        QCOMPARE(exchange(second, commandFrame(1, "G"), connected.size()), connected);
        QCOMPARE(server.violationCount(), 0);
    }

    void autobinChecksumBitByBit() {
        // A single "A" gives 65 and empty input gives 0.
        QCOMPARE(MailboxFiles::checksum("123456789"), quint16(0xBEEF));
        QCOMPARE(MailboxFiles::checksum("A"), quint16(65));
        QCOMPARE(MailboxFiles::checksum({}), quint16(0));
    }

    void mailboxSendsAFile_data() {
        QTest::addColumn<bool>("extended");
        QTest::newRow("extended header") << true;
        QTest::newRow("plain header") << false;
    }
    void mailboxSendsAFile() {
        QFETCH(bool, extended);
        BbsStation bbs("QQ2BBS");
        const QByteArray content("\x00\x01#OK#\r\xff", 8);
        // The checksum appears in the mailbox's text as a decimal number.
        const QByteArray crc = QByteArray::number(MailboxFiles::checksum(content));
        // The file is stored as FILE.BIN and requested below as file.bin, so the lookup ignores
        // case.
        bbs.files().add("FILE.BIN", content);
        bbs.files().setExtendedHeader(extended);
        // The header first sent tells the two cases apart. With the extended header, the content
        // and BIN-TX OK follow the first #OK# and only the prompt follows the second. With the
        // plain header, the content follows the first #OK# and BIN-TX OK with the prompt comes
        // only after the second.
        StationLink link(bbs, "QQ1ZZZ");
        // Drops whatever the link heard on connect, so only the reply to the command is compared.
        link.heard.clear();
        link.say("BGET file.bin\r");
        QCOMPARE(link.heard, extended ? "#BIN#8#|" + crc + "#file.bin\r" : QByteArray("#BIN#8\r"));
        link.heard.clear();
        link.say("#OK#\r");
        QCOMPARE(link.heard, extended ? content + "BIN-TX OK #" + crc + "\r" : content);
        link.heard.clear();
        link.say("#OK#\r");
        QCOMPARE(link.heard, (extended ? QByteArray() : "BIN-TX OK #" + crc + "\r") + prompt);
    }

    void mailboxTakesAFile() {
        BbsStation bbs("QQ2BBS");
        StationLink link(bbs, "QQ1ZZZ");
        link.heard.clear();
        link.say("BPUT NEW.BIN\r");
        // BPUT says nothing until the host's #BIN# header gives the length.
        QCOMPARE(link.heard, QByteArray());
        link.say("#BIN#5\r");
        QCOMPARE(link.heard, QByteArray("#OK#\r"));
        link.heard.clear();
        // The five bytes come in two pieces, 2 + 3, matching #BIN#5. Nothing is said until the
        // closing #OK#.
        link.say("12");
        link.say("345");
        QCOMPARE(link.heard, QByteArray());
        link.say("#OK#\r");
        QCOMPARE(link.heard, "BIN-RX OK #" + QByteArray::number(MailboxFiles::checksum("12345")) +
                                 "\r" + prompt);
        // The file sent as NEW.BIN is found again as new.bin.
        QCOMPARE(bbs.files().file("new.bin"), QByteArray("12345"));
    }

    void mailboxRefusals_data() {
        QTest::addColumn<QByteArrayList>("said");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("missing file")
            << QByteArrayList{"BGET none.bin\r"} << "*** Error : Not found !\r" + prompt;
        QTest::newRow("no name") << QByteArrayList{"BPUT\r"}
                                 << "*** Error : The filename is missing.\r" + prompt;
        // OLD.BIN is added before each row runs, so a BPUT of old.bin is refused.
        QTest::newRow("name taken")
            << QByteArrayList{"BPUT old.bin\r"}
            << "*** Error : It is impossible to create the file old.bin.\r" + prompt;
        // The download header, carrying the checksum of "old", has already gone out when #ABORT#
        // ends the transfer.
        QTest::newRow("aborted download")
            << QByteArrayList{"BGET old.bin\r", "#ABORT#\r"}
            << "#BIN#3#|" + QByteArray::number(MailboxFiles::checksum("old")) +
                   "#old.bin\rDownload of old.bin was aborted.\r" + prompt;
    }
    void mailboxRefusals() {
        QFETCH(QByteArrayList, said);
        QFETCH(QByteArray, answer);
        BbsStation bbs("QQ2BBS");
        bbs.files().add("OLD.BIN", "old");
        StationLink link(bbs, "QQ1ZZZ");
        link.heard.clear();
        // The lines of each row are said in order on the one link.
        for (const QByteArray &line : said)
            link.say(line);
        QCOMPARE(link.heard, answer);
        // Back at its prompt: the next command is a command again.
        link.heard.clear();
        link.say("L\r");
        QVERIFY(link.heard.endsWith(prompt));
    }
};

QTEST_GUILESS_MAIN(SharedAirTest)
#include "test_tncsim_sharedair.moc"
