// The simulated DX cluster: its greeting and prompt, spot lines marked with BEL, its commands.

#include "FakeClock.h"
#include "HostLine.h"
#include "tncsim/DxClusterStation.h"

#include <QtTest>

using namespace krx::tncsim;
using krx::test::dataAnswer;
using krx::test::FakeClock;
using krx::test::HostLine;
using krx::test::okAnswer;
using krx::test::textAnswer;

namespace {

// Built from the host's own call, the cluster's call and the date and hour of World's clock, 11
// December 2026 at 14:37 UTC.
const QByteArray clusterPrompt = "QQ1ZZZ de QQ5DX 11-Dec-2026 1437Z dxspider >\r";

// The members are built in declaration order, clock before tnc before host, because each takes the
// one before it; the constructor body runs only after cluster is set.
struct World {
    World() {
        // The TNC takes ownership; cluster stays a plain pointer, valid for as long as tnc lives.
        tnc.addStation(std::unique_ptr<Station>(cluster));
        host.enterHostMode();
        host.command(0, "I QQ1ZZZ");
    }
    // A connect is acknowledged with a bare OK, and the link text then comes on the first G poll
    // with code 3.
    void connect(int channel) {
        QCOMPARE(host.command(channel, "C QQ5DX"), okAnswer(channel));
        QCOMPARE(
            host.command(channel, "G"),
            textAnswer(channel, 3, "(" + QByteArray::number(channel) + ") CONNECTED to QQ5DX"));
    }
    // All connected data waiting on the channel, joined.
    QByteArray received(int channel) {
        QByteArray data;
        for (const QByteArray &answer : host.pollAll(channel)) {
            // Anything but connected data (code 7) ends the read with a hex dump as its result, so
            // the caller's comparison fails and shows it.
            if (answer.at(1) != 7)
                return "unexpected answer " + answer.toHex();
            // Data answers carry one byte between the code and the payload.
            data += answer.mid(3);
        }
        return data;
    }

    FakeClock clock{QDateTime(QDate(2026, 12, 11), QTime(14, 37, 5), Qt::UTC)};
    Tnc tnc{clock};
    HostLine host{tnc};
    DxClusterStation *cluster = new DxClusterStation("QQ5DX", 15000);
};

} // namespace

class TncDxClusterTest : public QObject {
    Q_OBJECT

private slots:
    // The long row shows each cut: the spotter loses its colon and is cut to QQ6ABC-, the DX call
    // is cut to twelve characters, and the comment to twenty-five, each followed by one blank; the
    // time is the given 12:34 written as 1234Z.
    void spotLinesHaveTheClustersColumns_data() {
        QTest::addColumn<QByteArray>("spotter");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<QByteArray>("dxCall");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("usual")
            << QByteArray("QQ6AB") << 14025.0 << QByteArray("QQ0XYZ") << QByteArray("CQ DX")
            << QByteArray("DX de QQ6AB:     14025.0  QQ0XYZ       CQ DX                     1234Z");
        QTest::newRow("low band, odd tenth")
            << QByteArray("QQ2KL") << 7012.5 << QByteArray("QQ0ABC") << QByteArray("up 2")
            << QByteArray("DX de QQ2KL:      7012.5  QQ0ABC       up 2                      1234Z");
        QTest::newRow("long fields are cut")
            << QByteArray("QQ6ABC-15") << 144300.0 << QByteArray("QQ0ABCDEF/PORT")
            << QByteArray("a comment far too long for its column")
            << QByteArray("DX de QQ6ABC-   144300.0  QQ0ABCDEF/PO a comment far too long fo 1234Z");
    }
    void spotLinesHaveTheClustersColumns() {
        QFETCH(QByteArray, spotter);
        QFETCH(double, frequency);
        QFETCH(QByteArray, dxCall);
        QFETCH(QByteArray, comment);
        QFETCH(QByteArray, line);
        QCOMPARE(DxClusterStation::spotLine({spotter, frequency, dxCall, comment}, QTime(12, 34)),
                 line);
    }

    void greetsWithThePrompt() {
        World world;
        world.connect(1);
        QCOMPARE(world.received(1),
                 "Hello QQ1ZZZ, this is QQ5DX, a simulated DX cluster\r" + clusterPrompt);
        QCOMPARE(world.cluster->userCount(), 1);
    }

    void sendsSpotsWithBelWhileConnected() {
        World world;
        world.clock.advance(15000); // a spot nobody hears
        world.connect(2);
        world.received(2);
        // At 29.9 s of clock time the next spot is still 100 ms away.
        world.clock.advance(14900);
        QCOMPARE(world.received(2), QByteArray());
        // At 30 s the second spot of the list arrives, stamped 1437Z and marked with two BELs and
        // a CR; the first spot, which nobody heard, still used up its place in the sequence.
        world.clock.advance(100);
        QCOMPARE(world.received(2), "DX de QQ2KL:      7012.5  QQ0ABC       up 2                "
                                    "      1437Z\a\a\r");
        world.clock.advance(15000);
        QVERIFY(world.received(2).startsWith("DX de QQ8RT:     21074.0  QQ0DEF "));
        QCOMPARE(world.tnc.violationCount(), 0);
    }

    void everyUserHearsEverySpot() {
        World world;
        world.connect(1);
        world.connect(3);
        world.received(1);
        world.received(3);
        // spotNow sends a spot at once, outside the schedule, and returns its line without the BEL
        // ending that each connected user receives.
        const QByteArray spot = world.cluster->spotNow();
        QCOMPARE(world.received(1), spot + "\a\a\r");
        QCOMPARE(world.received(3), spot + "\a\a\r");
    }

    void listsTheLatestSpotsNewestFirst() {
        World world;
        world.connect(1);
        world.received(1);
        world.host.information(1, "sh/dx\r");
        QCOMPARE(world.received(1), "No spots yet\r" + clusterPrompt);
        QByteArrayList spots;
        // Prepending keeps the list newest first; one spot more than spotsListed is sent, so the
        // oldest must be left out of the listing.
        for (int spot = 0; spot < DxClusterStation::spotsListed + 1; ++spot)
            spots.prepend(world.cluster->spotNow());
        world.received(1);
        // The command is matched in any case; the listing's lines carry no BEL and end in CR, and
        // the prompt follows the last of them.
        world.host.information(1, "SH/DX\r");
        QCOMPARE(world.received(1),
                 spots.mid(0, DxClusterStation::spotsListed).join('\r') + '\r' + clusterPrompt);
    }

    void answersOtherLinesWithThePrompt() {
        World world;
        world.connect(1);
        world.received(1);
        world.host.information(1, "\rset/name Matti\r");
        QCOMPARE(world.received(1), clusterPrompt + clusterPrompt);
    }

    void byeEndsTheLink_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("B") << QByteArray("B\r");
        QTest::newRow("bye, lower case") << QByteArray("bye\r");
        // The lines after QUIT go unanswered, so the goodbye comes alone.
        QTest::newRow("QUIT with lines after it") << QByteArray("QUIT\rsh/dx\r");
    }
    void byeEndsTheLink() {
        QFETCH(QByteArray, line);
        World world;
        world.connect(1);
        world.received(1);
        world.host.information(1, line);
        // After the goodbye line the queue holds, in order, the farewell as data, the disconnect's
        // link text with code 3, and then nothing, so G answers a bare OK.
        QCOMPARE(world.host.command(1, "G"), dataAnswer(1, 7, "73 de QQ5DX\r"));
        QCOMPARE(world.host.command(1, "G"), textAnswer(1, 3, "(1) DISCONNECTED fm QQ5DX"));
        QCOMPARE(world.host.command(1, "G"), okAnswer(1));
        QCOMPARE(world.cluster->userCount(), 0);
    }

    void forgetsAUserWhoLeaves() {
        World world;
        world.connect(1);
        // The host's D drops the user at once, and the spot sent afterwards must add no violation.
        world.host.command(1, "D");
        QCOMPARE(world.cluster->userCount(), 0);
        world.cluster->spotNow();
        QCOMPARE(world.tnc.violationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TncDxClusterTest)
#include "test_tncsim_dxcluster.moc"
