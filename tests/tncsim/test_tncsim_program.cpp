// The krx-tncsim program: what it prints, what it serves, how it ends.

#include "HostLine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using krx::test::commandFrame;
using krx::test::dataAnswer;
using krx::test::okAnswer;
using krx::test::textAnswer;

namespace {

// Bounds every wait on the child process or a socket, so a program that stays silent fails the
// test after 10 s instead of hanging it.
constexpr int waitMs = 10000;

// Keeps reading until at least count bytes have come or waitMs has passed. It may return more than
// count when more was already buffered, or fewer on a timeout, and either way the caller's
// comparison fails. It blocks only while nothing is buffered, and then for at most 100 ms at a
// time.
QByteArray readSocket(QTcpSocket &socket, int count) {
    QByteArray data;
    QElapsedTimer waited;
    waited.start();
    while (data.size() < count && waited.elapsed() < waitMs) {
        if (socket.bytesAvailable() == 0)
            socket.waitForReadyRead(100);
        data += socket.readAll();
    }
    return data;
}

// The flush pushes the request out before the blocking read. answerSize only sets how many bytes
// to wait for, so a size that is too small can cut an answer short.
QByteArray exchange(QTcpSocket &socket, const QByteArray &request, int answerSize) {
    socket.write(request);
    socket.flush();
    return readSocket(socket, answerSize);
}

// Waits for one whole line of the program's standard output and returns it trimmed. After waitMs
// without a line it returns whatever readLine gives, which may be empty.
QByteArray readLine(QProcess &process) {
    QElapsedTimer waited;
    waited.start();
    while (!process.canReadLine() && waited.elapsed() < waitMs)
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

// Starts the program on a free TCP port with these options and brings its TNC into host mode
// with the call QQ1ZZZ, the host on the socket.
void startInHostMode(QProcess &program, QTcpSocket &host, const QStringList &options) {
    // Port 0 lets the program pick a free port. The first line it prints is the address it listens
    // on.
    program.start(KRX_TNCSIM_PROGRAM, QStringList{"--tcp", "0"} + options);
    // A QVERIFY here leaves only this helper and not the test, so each caller checks
    // QTest::currentTestFailed() afterwards.
    QVERIFY(program.waitForStarted(waitMs));
    const QByteArray address = readLine(program);
    QVERIFY2(address.startsWith("127.0.0.1:"), address.constData());
    host.connectToHost(QHostAddress::LocalHost, address.mid(10).toUShort());
    QVERIFY(host.waitForConnected(waitMs));
    QCOMPARE(exchange(host, "\x18\x1bjhost1\r", 10), QByteArray("* jhost1\r\n"));
    QCOMPARE(exchange(host, commandFrame(0, "I QQ1ZZZ"), 2), okAnswer(0));
}

} // namespace

class TncProgramTest : public QObject {
    Q_OBJECT

private slots:
    void servesAndReportsViolationsAtTheEnd() {
        QProcess program;
        // The --reject option makes the TNC answer the command X 1 with an error. --connect-delay
        // 0 lets the connect status arrive on the first G that follows.
        program.start(KRX_TNCSIM_PROGRAM, {"--tcp", "0", "--pty", "--station", "echo:QQ7ECH",
                                           "--connect-delay", "0", "--reject", "X 1"});
        QVERIFY(program.waitForStarted(waitMs));
        const QByteArray address = readLine(program);
        QVERIFY2(address.startsWith("127.0.0.1:"), address.constData());
        // Because of --pty, the second line printed is the slave path of the pseudo-terminal.
        const QByteArray ptyPath = readLine(program);
        QVERIFY2(QFileInfo::exists(QString::fromLocal8Bit(ptyPath)), ptyPath.constData());

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, address.mid(10).toUShort());
        QVERIFY(socket.waitForConnected(waitMs));
        QCOMPARE(exchange(socket, "\x18\x1bjhost1\r", 10), QByteArray("* jhost1\r\n"));
        const QByteArray rejected = textAnswer(0, 2, "INVALID PARAMETER");
        QCOMPARE(exchange(socket, commandFrame(0, "X 1"), rejected.size()), rejected);
        QCOMPARE(exchange(socket, commandFrame(0, "I QQ1ZZZ"), 2), okAnswer(0));
        QCOMPARE(exchange(socket, commandFrame(1, "C QQ7ECH"), 2), okAnswer(1));
        const QByteArray connected = textAnswer(1, 3, "(1) CONNECTED to QQ7ECH");
        QCOMPARE(exchange(socket, commandFrame(1, "G"), connected.size()), connected);
        // Both frames go in one write, so the second comes before the first is answered. That is
        // the single violation the summary reports.
        QCOMPARE(exchange(socket, commandFrame(0, "G") + commandFrame(0, "G"), 4),
                 okAnswer(0) + okAnswer(0));
        socket.disconnectFromHost();

        // terminate asks the program to end, so the code and summary below come from its own
        // orderly exit rather than a kill.
        program.terminate();
        QVERIFY(program.waitForFinished(waitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Standard output holds only these two lines, while each violation is described on
        // standard error.
        QCOMPARE(program.readAllStandardOutput().trimmed(),
                 QByteArray("host mode on\nviolations: 1"));
        QVERIFY(program.readAllStandardError().contains("violation: "));
    }

    // The TNC's own frame on channel 0, its header in the style the option chose.
    void writesMonitorHeadersInTheChosenStyle() {
        QProcess program;
        QTcpSocket socket;
        startInHostMode(program, socket, {"--station", "echo:QQ7ECH", "--monitor-style", "agwpe"});
        // Stops here when startInHostMode failed, since its QVERIFY could not end the test itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exchange(socket, commandFrame(0, "M UISC"), 2), okAnswer(0));
        QCOMPARE(exchange(socket, krx::test::informationFrame(0, "hi\r"), 2), okAnswer(0));
        const QByteArray header =
            textAnswer(0, 5, "1:Fm QQ1ZZZ To CQ <UI pid=F0 Len=3 >[00:00:00]");
        const QByteArray answer = exchange(socket, commandFrame(0, "G"), header.size());
        // The time of day has run on for a few seconds at most.
        QCOMPARE(answer.left(header.size() - 4), header.left(header.size() - 4));
        QCOMPARE(answer.size(), header.size());
        socket.disconnectFromHost();
        program.terminate();
        QVERIFY(program.waitForFinished(waitMs));
    }

    void refusesAnUnknownMonitorStyle() {
        QProcess program;
        program.start(KRX_TNCSIM_PROGRAM, {"--tcp", "0", "--monitor-style", "kiss"});
        // With an unknown style the program exits by itself with code 2, so no terminate is
        // needed.
        QVERIFY(program.waitForFinished(waitMs));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("--monitor-style"));
    }

    // Each row holds one malformed station or bridge description. Every one must end the program
    // with code 2 and a message prefixed with the program's name.
    void refusesABadDescription_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("description");
        QTest::newRow("unknown kind") << "--station"
                                      << "dx:QQ7ECH";
        QTest::newRow("bad call") << "--station"
                                  << "echo:QQ7ECHOO";
        QTest::newRow("missing call") << "--station"
                                      << "echo";
        QTest::newRow("caller with a word for seconds") << "--station"
                                                        << "caller:QQ5CAL:soon";
        QTest::newRow("echo with an argument") << "--station"
                                               << "echo:QQ7ECH:5";
        QTest::newRow("dx cluster with no time between spots") << "--station"
                                                               << "dxcluster:QQ5DX:0";
        QTest::newRow("bridge without a port") << "--bridge"
                                               << "QQ2BBS=127.0.0.1";
        QTest::newRow("bridge to a host name") << "--bridge"
                                               << "QQ2BBS=bbs.example:6300";
    }
    void refusesABadDescription() {
        QFETCH(QString, option);
        QFETCH(QString, description);
        QProcess program;
        program.start(KRX_TNCSIM_PROGRAM, {"--tcp", "0", option, description});
        QVERIFY(program.waitForFinished(waitMs));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("krx-tncsim: "));
    }

    // A bridged call replaces the demo's station of that call: the connect reaches the BBS's
    // telnet port, played here, and the host hears the BBS after the login.
    void bridgesACallToATelnetPort() {
        // This listener plays the BBS on a free loopback port, and the bridge option below points
        // the call QQ2BBS at it.
        QTcpServer bbs;
        QVERIFY(bbs.listen(QHostAddress::LocalHost));
        QProcess program;
        QTcpSocket host;
        startInHostMode(program, host,
                        {"--connect-delay", "0", "--bridge",
                         QStringLiteral("QQ2BBS=127.0.0.1:%1").arg(bbs.serverPort())});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exchange(host, commandFrame(1, "C QQ2BBS"), 2), okAnswer(1));

        QVERIFY(bbs.waitForNewConnection(waitMs));
        std::unique_ptr<QTcpSocket> caller(bbs.nextPendingConnection());
        // The BBS opens with three bytes and then the call prompt. The simulator must answer with
        // the host's call.
        caller->write("\xff\xfc\x01"
                      "Callsign : ");
        QCOMPARE(readSocket(*caller, 8), QByteArray(".QQ1ZZZ\r")); // the binary login
        caller->write("Password : ");
        QCOMPARE(readSocket(*caller, 9), QByteArray("password\r"));
        // Everything after the logon text that the host should hear is the final Hello line.
        caller->write("\r\nLogon Ok. Type NP to change password.\r\n\r\nHello\r");
        caller->flush();

        QByteArray heard;
        const QByteArray hello = dataAnswer(1, 7, "Hello\r");
        // Each G poll waits for at least two bytes and keeps whatever came. Up to 100 polls are
        // made until the Hello data answer has been gathered.
        for (int polls = 0; polls < 100 && !heard.contains(hello); ++polls)
            heard += exchange(host, commandFrame(1, "G"), 2);
        QVERIFY2(heard.startsWith(textAnswer(1, 3, "(1) CONNECTED to QQ2BBS")), heard.constData());
        QVERIFY2(heard.endsWith(hello), heard.constData());
        host.disconnectFromHost();
        program.terminate();
        QVERIFY(program.waitForFinished(waitMs));
    }
};

QTEST_GUILESS_MAIN(TncProgramTest)
#include "test_tncsim_program.moc"
