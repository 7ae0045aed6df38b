// The simulated mailbox: greeting and prompt, the listing commands in both line forms, the
// sysop challenge checked as FBB checks it.

#include "FakeClock.h"
#include "tncsim/BbsStation.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace krx::tncsim;
using krx::test::FakeClock;

namespace {

class FakeConnection final : public Connection {
public:
    QByteArray localCall() const override { return "QQ2BBS"; }
    QByteArray remoteCall() const override { return "QQ1ZZZ"; }
    bool isOpen() const override { return open; }
    void send(const QByteArray &data) override { sent += data; }
    void disconnect() override { open = false; }

    QByteArray take() { return std::exchange(sent, {}); }
    QByteArray sent;
    bool open = true;
};

class FakeNetwork final : public Network {
public:
    void connect(Station &, const QByteArray &) override {}
    void sendUnproto(Station &, const QByteArray &, const QByteArray &) override {}
    bool transmit(const MonitorFrame &) override { return false; }
    QByteArray tncCall() const override { return "QQ1ZZZ"; }
    QDateTime now() const override { return clock.now(); }
    FakeClock clock;
};

struct Session {
    explicit Session(BbsStation::ListingForm form = BbsStation::ListingForm::Canonical,
                     int messages = 30)
        : bbs("QQ2BBS", form, messages) {
        bbs.attach(network);
        bbs.connected(link);
    }
    QByteArray ask(const QByteArray &line) {
        link.take();
        bbs.received(link, line + '\r');
        return link.take();
    }

    FakeNetwork network;
    BbsStation bbs;
    FakeConnection link;
};

const QByteArray prompt = "(1) QQ2BBS BBS (H for help) >\r";

QByteArrayList listedNumbers(const QByteArray &answer) {
    QByteArrayList numbers;
    for (const QByteArray &line : answer.split('\r'))
        if (!line.isEmpty() && line.front() >= '0' && line.front() <= '9')
            numbers << line.left(line.indexOf(' '));
    return numbers;
}

} // namespace

class TncBbsTest : public QObject {
    Q_OBJECT

private slots:
    void greetsWithItsSidAndPrompt() {
        Session s;
        QVERIFY(s.link.sent.startsWith("[FBB-7.0.11-AB1FHMRX$]\r"));
        QVERIFY(s.link.sent.endsWith(prompt));
    }

    void listingCommands_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArrayList>("numbers");
        QTest::newRow("LR from a number, oldest first")
            << QByteArray("LR 261527-") << QByteArrayList{"261527", "261528", "261529"};
        QTest::newRow("LL 2, the newest first")
            << QByteArray("LL 2") << QByteArrayList{"261529", "261528"};
        QTest::newRow("ll 1, as the probe asks") << QByteArray("ll 1") << QByteArrayList{"261529"};
        QTest::newRow("nothing above the newest") << QByteArray("LR 261530-") << QByteArrayList{};
    }
    void listingCommands() {
        QFETCH(QByteArray, command);
        QFETCH(QByteArrayList, numbers);
        Session s;
        const QByteArray answer = s.ask(command);
        QCOMPARE(listedNumbers(answer), numbers);
        QVERIFY(answer.endsWith(prompt));
    }

    // The program's own form, FBB's form, a size over 99999 moving the fields after it, a
    // private message without a route and one whose addressee runs into its route.
    void listingLineForms_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        const int canonical = int(BbsStation::ListingForm::Canonical);
        const int fbb = int(BbsStation::ListingForm::Fbb);
        QTest::newRow("canonical bulletin")
            << canonical << 1
            << QByteArray("261501 BF    1037 KRX   @WW     QQ3ABC 1211/1401 Message 261501\r");
        QTest::newRow("canonical, wide size")
            << canonical << 7
            << QByteArray("261507 BF   123456 SALE  @WW     QQ3ABC 1211/1407 Message 261507\r");
        QTest::newRow("canonical private, no route")
            << canonical << 0
            << QByteArray("261500 PF    1000 QQ1ZZZ        QQ4DEF 1211/1400 Message 261500\r");
        QTest::newRow("fbb, run into the route")
            << fbb << 5
            << QByteArray("106    PNL   1185 QQ5XYZ@QQ9BBS QQ3ABC 1211/1405 Message 106\r");
        QTest::newRow("fbb bulletin")
            << fbb << 2
            << QByteArray("103    B$L   1074 DX    @WW     QQ3ABC 1211/1402 Message 103\r");
    }
    void listingLineForms() {
        QFETCH(int, form);
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        const BbsStation bbs("QQ2BBS", BbsStation::ListingForm(form), 10);
        QCOMPARE(bbs.listingLine(bbs.messages().at(std::size_t(index))), line);
    }

    // The five characters must come first; MD5 over the number and the password and the
    // password itself also open the door; anything else gets just the prompt.
    void sysopChallenge_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the five characters") << 0 << true;
        QTest::newRow("the five characters, filler after") << 1 << true;
        QTest::newRow("filler before the five") << 2 << false;
        QTest::newRow("MD5 of number and password") << 3 << true;
        QTest::newRow("the password in clear") << 4 << true;
        QTest::newRow("wrong") << 5 << false;
    }
    void sysopChallenge() {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        Session s;
        const QByteArray challenge = s.ask("SYS");
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(^QQ2BBS-0> ((?: \d+){5}) \[(\d{10})\]\r$)"))
                .match(QString::fromLatin1(challenge));
        QVERIFY2(match.hasMatch(), challenge.constData());
        const QByteArray password = BbsStation::sysopPassword;
        QByteArray five;
        for (const QString &position : match.captured(1).split(' ', Qt::SkipEmptyParts))
            five += password.at(position.toInt() - 1);
        const QByteArray number = match.captured(2).toLatin1();
        const QByteArrayList answers{
            five,
            five.toUpper() + "xyzzy",
            "ab" + five,
            QCryptographicHash::hash(number + password, QCryptographicHash::Md5).toHex(),
            password,
            "nonsense"};
        const QByteArray reply = s.ask(answers.at(kind));
        QCOMPARE(reply, (accepted ? QByteArray("Ok\r") : QByteArray()) + prompt);
    }

    void leavesOnBye() {
        Session s;
        QVERIFY(s.ask("B").startsWith("73 de QQ2BBS"));
        QVERIFY(!s.link.open);
    }
};

QTEST_GUILESS_MAIN(TncBbsTest)
#include "test_tncsim_bbs.moc"
