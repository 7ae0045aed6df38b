// The bridge to a BBS's telnet port: the binary login answered and hidden at every split of
// the stream, the bytes after it relayed both ways untouched, either end closing the other; a
// small server on 127.0.0.1 plays the BBS.

#include "StationLink.h"
#include "tncsim/BridgeStation.h"
#include "tncsim/TelnetLogin.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace krx::tncsim;
using krx::test::StationLink;

namespace {

constexpr int waitMs = 5000;

// The login of LinFBB's telnet port as it comes, then the first lines after it.
const QByteArray fbbLogin = "\xff\xfc\x01\r\nQQ2BBS BBS. TELNET Access\r\n\r\nCallsign : ";
const QByteArray fbbPassword = "Password : ";
const QByteArray fbbLogon = "\r\nLogon Ok. Type NP to change password.\r\n\r\n";
// After a binary login the BBS's lines end in CR, as on the air.
const QByteArray fbbGreeting =
    "[FBB-7.0.11-AB1FHMRX$]\rQQ2BBS BBS, QTH JO00AA.\r(1) QQ2BBS BBS (H for help) >\r";

// A BBS's telnet port with one caller at a time, driven by the test.
class TelnetPort {
public:
    TelnetPort() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            caller.reset(server.nextPendingConnection());
            QObject::connect(caller.get(), &QTcpSocket::readyRead,
                             [this] { received += caller->readAll(); });
        });
    }
    bool waitForCaller() {
        return QTest::qWaitFor([this] { return caller != nullptr; }, waitMs);
    }
    bool waitToReceive(const QByteArray &data) {
        return QTest::qWaitFor([&] { return received.contains(data); }, waitMs);
    }
    void say(const QByteArray &data) {
        caller->write(data);
        caller->flush();
    }
    // Plays the login up to the greeting.
    bool logIn() {
        if (!waitForCaller())
            return false;
        say(fbbLogin);
        if (!waitToReceive(".QQ1ZZZ\r"))
            return false;
        say(fbbPassword);
        if (!waitToReceive("password\r"))
            return false;
        say(fbbLogon + fbbGreeting);
        return true;
    }

    QTcpServer server;
    std::unique_ptr<QTcpSocket> caller;
    QByteArray received;
};

struct Bridged {
    Bridged()
        : bridge("QQ2BBS", QHostAddress::LocalHost, port.server.serverPort()),
          radio(bridge, "QQ1ZZZ-3") {}
    bool radioHears(const QByteArray &data) {
        return QTest::qWaitFor([&] { return radio.heard.endsWith(data); }, waitMs);
    }

    TelnetPort port;
    BridgeStation bridge;
    StationLink radio;
};

// Every way of cutting the data in two, and byte by byte.
QList<QByteArrayList> splits(const QByteArray &data) {
    QList<QByteArrayList> result;
    for (qsizetype at = 0; at <= data.size(); ++at)
        result << QByteArrayList{data.left(at), data.mid(at)};
    QByteArrayList bytes;
    for (const char byte : data)
        bytes << QByteArray(1, byte);
    result << bytes;
    return result;
}

} // namespace

class TncBridgeTest : public QObject {
    Q_OBJECT

private slots:
    // However the reads cut it, the answers go out in order and only the text after the
    // login's own lines is passed on.
    void loginAtEverySplit() {
        const QByteArray login = fbbLogin + fbbPassword + fbbLogon + fbbGreeting;
        for (const QByteArrayList &pieces : splits(login)) {
            TelnetLogin session("QQ1ZZZ", "password");
            QByteArray replies;
            QByteArray passed;
            QByteArray seen;
            for (const QByteArray &piece : pieces) {
                seen += piece;
                const TelnetLogin::Step step = session.feed(piece);
                replies += step.reply;
                passed += step.passed;
                // No answer before its prompt is complete.
                QCOMPARE(replies.contains(".QQ1ZZZ\r"), seen.contains("Callsign : "));
                QCOMPARE(replies.contains("password\r"), seen.contains("Password : "));
            }
            QVERIFY(session.isDone());
            QCOMPARE(replies, QByteArray(".QQ1ZZZ\rpassword\r"));
            QCOMPARE(passed, fbbGreeting);
        }
    }

    void aLoginThatNeverComesFails() {
        TelnetLogin session("QQ1ZZZ", "password");
        session.feed(QByteArray(TelnetLogin::maxHidden, 'x'));
        QVERIFY(!session.hasFailed());
        session.feed("x");
        QVERIFY(session.hasFailed());
        QVERIFY(!session.isDone());
    }

    // What the radio side sends before the login is done waits for it.
    void relaysAfterTheHiddenLogin() {
        Bridged b;
        b.radio.say("L\r");
        QVERIFY(b.port.logIn());
        QVERIFY(b.radioHears(fbbGreeting));
        QCOMPARE(b.radio.heard, fbbGreeting);
        QVERIFY(b.port.waitToReceive("password\rL\r"));
        QCOMPARE(b.port.received, QByteArray(".QQ1ZZZ\rpassword\rL\r"));
        QVERIFY(b.radio.isOpen());
    }

    // The binary login leaves nothing to undo: compressed frames and text go both ways as
    // they are, 0xFF, CR LF and what looks like telnet commands included.
    void relaysEveryByteUntouched_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("0xFF, single and twice") << QByteArray("a\xff"
                                                              "b\xff\xff\r");
        QTest::newRow("CR LF inside a frame") << QByteArray("\x02\x04\r\n\n\r\x04\x00");
        QTest::newRow("a telnet option") << QByteArray("\xff\xfb\x01x\xff\xfa\x18\xff\xf0");
        QTest::newRow("all 256 values") << [] {
            QByteArray all;
            for (int value = 0; value < 256; ++value)
                all += char(value);
            return all;
        }();
    }
    void relaysEveryByteUntouched() {
        QFETCH(QByteArray, data);
        Bridged b;
        QVERIFY(b.port.logIn());
        QVERIFY(b.radioHears(fbbGreeting));
        b.port.say(data);
        QVERIFY(b.radioHears(data));
        QCOMPARE(b.radio.heard, fbbGreeting + data);
        b.radio.say(data);
        QVERIFY(b.port.waitToReceive("password\r" + data));
        QCOMPARE(b.port.received, ".QQ1ZZZ\rpassword\r" + data);
    }

    // The BBS's last words reach the radio side before the link goes.
    void theBbsClosingEndsTheLink() {
        Bridged b;
        QVERIFY(b.port.logIn());
        b.port.say("Bye, ???, and welcome back.\r");
        b.port.caller->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return !b.radio.isOpen(); }, waitMs));
        QVERIFY(b.radio.heard.endsWith(fbbGreeting + "Bye, ???, and welcome back.\r"));
    }

    void theRadioSideClosingClosesTcp() {
        Bridged b;
        QVERIFY(b.port.logIn());
        b.radio.disconnect();
        QVERIFY(QTest::qWaitFor(
            [&] { return b.port.caller->state() == QAbstractSocket::UnconnectedState; }, waitMs));
    }

    // A BBS that refuses the caller: its reason is heard, then the link ends.
    void aRefusedLoginEndsTheLinkWithTheReason() {
        Bridged b;
        QVERIFY(b.port.waitForCaller());
        b.port.say(fbbLogin);
        QVERIFY(b.port.waitToReceive(".QQ1ZZZ\r"));
        b.port.say("\r\nUnregistered callsign \"QQ1ZZZ\" !\r\n");
        b.port.caller->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return !b.radio.isOpen(); }, waitMs));
        QCOMPARE(b.radio.heard, QByteArray("Unregistered callsign \"QQ1ZZZ\" !\r"));
    }

    void anUnreachableBbsEndsTheLink() {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        BridgeStation bridge("QQ2BBS", QHostAddress::LocalHost, closedPort);
        StationLink radio(bridge, "QQ1ZZZ");
        QVERIFY(QTest::qWaitFor([&] { return !radio.isOpen(); }, waitMs));
        QVERIFY(radio.heard.isEmpty());
    }

    void descriptions_data() {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<bool>("valid");
        QTest::newRow("call, address and port") << QByteArray("QQ2BBS=127.0.0.1:6300") << true;
        QTest::newRow("call with SSID") << QByteArray("QQ2BBS-1=127.0.0.1:6300") << true;
        QTest::newRow("no port") << QByteArray("QQ2BBS=127.0.0.1") << false;
        QTest::newRow("port out of range") << QByteArray("QQ2BBS=127.0.0.1:65536") << false;
        QTest::newRow("port zero") << QByteArray("QQ2BBS=127.0.0.1:0") << false;
        QTest::newRow("no call") << QByteArray("127.0.0.1:6300") << false;
        QTest::newRow("not a call") << QByteArray("Q_Q=127.0.0.1:6300") << false;
        QTest::newRow("not an address") << QByteArray("QQ2BBS=bbs.example:6300") << false;
    }
    void descriptions() {
        QFETCH(QByteArray, description);
        QFETCH(bool, valid);
        QString error;
        const auto bridge = BridgeStation::create(description, &error);
        QCOMPARE(bridge != nullptr, valid);
        QCOMPARE(error.isEmpty(), valid);
    }
};

QTEST_GUILESS_MAIN(TncBridgeTest)
#include "test_tncsim_bridge.moc"
