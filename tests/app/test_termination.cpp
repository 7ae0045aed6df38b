// The program as main() builds it, ended by a signal: the TNC leaves host mode, the positions
// are written, the exit status is 0; a second signal ends it at once. Against the simulator
// on a pseudo-terminal.

#include "ProgramRun.h"

using krx::test::endMs;
using krx::test::Run;
using krx::test::waitFor;

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheRunInOrder_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalEndsTheRunInOrder() {
        QFETCH(int, number);
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.program, number);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY(waitFor([&run] { return run.simulatorSaid("host mode off"); }, endMs));
        QVERIFY(run.positionsWritten());
    }

    // A TNC that stops answering holds the end up for 2 s at most; host mode cannot be left.
    void silentTncDoesNotHoldTheEndUp() {
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.simulator, SIGSTOP);
        QTest::qWait(500); // the answers already on their way are read
        run.signal(run.program, SIGTERM);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY(run.positionsWritten());
        run.signal(run.simulator, SIGCONT);
        QTest::qWait(500);
        QVERIFY(!run.simulatorSaid("host mode off"));
    }

    void secondSignalEndsAtOnce() {
        Run run;
        QVERIFY(run.ready);
        QVERIFY(run.polling());
        run.signal(run.simulator, SIGSTOP); // the orderly end now waits for the TNC
        QTest::qWait(500);
        run.signal(run.program, SIGTERM);
        QTest::qWait(200);
        QCOMPARE(run.program.state(), QProcess::Running); // waiting for the TNC
        run.signal(run.program, SIGTERM);
        QVERIFY(run.ended());
        QCOMPARE(run.program.exitCode(), 128 + SIGTERM);
        QVERIFY(!run.positionsWritten());
    }
};

QTEST_GUILESS_MAIN(TerminationTest)
#include "test_termination.moc"
