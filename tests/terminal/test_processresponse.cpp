/*
 * Checks how a QsoChannel dispatches each host response record: the script step, the remote
 * command check and the running procedure handlers are called in a fixed order, link-loss statuses
 * end the running procedures, and the channel keeps the last record and passes data to a raw file
 * transfer. Fixture extends ChannelFixture by hooking the script step and the remote command check
 * and by registering LoggingHandlers, so every call becomes one line in a single shared log. Each
 * test then compares that log with the expected list of lines.
 */
#include "ChannelFixture.h"

#include <QtTest>

using namespace krx;
using test::ChannelFixture;

namespace {

// Indexes the table by the enum's integer value, so the names must stay in ProcedureFamily's
// declaration order.
const char *nameOf(ProcedureFamily family) {
    static const char *names[] = {"compressed fetch", "compressed send", "plain fetch",
                                  "plain send",       "autobin rx mbx",  "autobin tx mbx",
                                  "autobin rx term",  "autobin tx term", "list fetch",
                                  "raw file send",    "connect wait",    "sysop login"};
    return names[static_cast<int>(family)];
}

// Writes every call into a log shared by the whole test.
class LoggingHandler final : public ProcedureHandler {
public:
    // Keeps a reference to the shared log, so the entries of all handlers interleave in the order
    // the calls happen.
    LoggingHandler(ProcedureFamily family, QStringList &log) : family_(family), log_(log) {}
    void handleResponse(const HostResponse &response) override {
        // Logs the family name and record code, for example "plain send 7".
        log_ << QString("%1 %2").arg(nameOf(family_)).arg(response.code);
    }
    void linkLost() override { log_ << QString("%1 lost").arg(nameOf(family_)); }

private:
    ProcedureFamily family_;
    QStringList &log_;
};

// Always reports a transfer in progress, so the channel hands every record's bytes to receive().
struct ReceivingTransfers final : RawFileTransfers {
    bool isReceiving() const override { return true; }
    void receive(const QByteArray &bytes) override { received << bytes; }
    void endTransfers() override {}
    QByteArrayList received;
};

class Fixture : public ChannelFixture {
public:
    Fixture() {
        // Hooks the script step and the remote command check so they log "script N" and "remote N"
        // among the handler entries.
        engine->setScriptStep(
            [this](const HostResponse &r) { log << QString("script %1").arg(r.code); });
        engine->setRemoteCommandCheck(
            [this](const HostResponse &r) { log << QString("remote %1").arg(r.code); });
    }

    // Registering alone is not enough: aStoppedFamilyIsNotCalled shows that a registered family
    // marked not running gets no calls.
    void run(ProcedureFamily family) {
        engine->procedures().registerHandler(family, std::make_unique<LoggingHandler>(family, log));
        engine->procedures().setRunning(family, true);
    }

    QStringList log;
};

} // namespace

class ProcessResponseTest : public QObject {
    Q_OBJECT

private slots:
    // The log puts the script step first, then the families in the order of nameOf's table, not in
    // the order they were registered.
    void handlersRunInTheirFixedOrder() {
        Fixture f;
        f.setLinkState(LinkState::Connected);
        f.engine->procedureState().scriptActive = true;
        // With a procedure set, the remote command check is skipped, so the expected log holds no
        // remote entry.
        f.engine->procedureState().Procedure = procedures::sysopLogin;
        // Registered out of order on purpose.
        for (const ProcedureFamily family :
             {ProcedureFamily::SysopLoginWait, ProcedureFamily::ListFetch,
              ProcedureFamily::CompressedFetch, ProcedureFamily::PlainSend,
              ProcedureFamily::AutobinSendTerminal, ProcedureFamily::RawFileSend})
            f.run(family);
        f.response(7, "QQ2BBS>\r");
        QCOMPARE(f.log,
                 (QStringList{"script 7", "compressed fetch 7", "plain send 7", "autobin tx term 7",
                              "list fetch 7", "raw file send 7", "sysop login 7"}));
    }

    // The remote check runs only while Procedure is 0; an active script still takes its step
    // first, so that row logs "script 7" and then "remote 7".
    void remoteCommandsOnlyWithoutAProcedure_data() {
        QTest::addColumn<int>("procedure");
        QTest::addColumn<bool>("script");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("idle channel") << 0 << false << QStringList{"remote 7"};
        QTest::newRow("procedure running") << 4 << false << QStringList{};
        QTest::newRow("script without a procedure code")
            << 0 << true << QStringList{"script 7", "remote 7"};
    }
    void remoteCommandsOnlyWithoutAProcedure() {
        QFETCH(int, procedure);
        QFETCH(bool, script);
        QFETCH(QStringList, log);
        Fixture f;
        f.engine->procedureState().Procedure = procedure;
        f.engine->procedureState().scriptActive = script;
        f.response(7, "//bell\r");
        QCOMPARE(f.log, log);
    }

    void aStoppedFamilyIsNotCalled() {
        Fixture f;
        f.engine->procedureState().Procedure = procedures::headerListingFetch;
        f.run(ProcedureFamily::ListFetch);
        f.engine->procedures().setRunning(ProcedureFamily::ListFetch, false);
        f.response(7, "x\r");
        QVERIFY(f.log.isEmpty());
    }

    // Under code 3, DISCONNECTED, LINK FAILURE and BUSY call linkLost on each running family, stop
    // them, reset Procedure to 0 and leave the link Disconnected; CONNECTED passes the record to
    // the handlers instead. The same word under code 7 is plain text and ends nothing.
    void linkLossEndsTheRunningProcedures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ended");
        QTest::newRow("DISCONNECTED") << 3 << QByteArray("(1) DISCONNECTED fm QQ2BBS\r") << true;
        QTest::newRow("LINK FAILURE") << 3 << QByteArray("(1) LINK FAILURE with QQ2BBS\r") << true;
        QTest::newRow("BUSY") << 3 << QByteArray("(1) BUSY fm QQ2BBS\r") << true;
        QTest::newRow("CONNECTED") << 3 << QByteArray("(1) CONNECTED to QQ2BBS\r") << false;
        QTest::newRow("received text") << 7 << QByteArray("DISCONNECTED\r") << false;
    }
    void linkLossEndsTheRunningProcedures() {
        QFETCH(int, code);
        QFETCH(QByteArray, text);
        QFETCH(bool, ended);
        Fixture f;
        f.setLinkState(LinkState::Connected);
        f.engine->channelState().connect_initiated_here = true;
        f.engine->procedureState().Procedure = 5;
        f.run(ProcedureFamily::PlainFetch);
        f.run(ProcedureFamily::ConnectWait);
        f.response(code, text);
        const QString c = QString::number(code);
        // After a link loss the log ends with "remote 3", because Procedure is already 0 when the
        // remote check runs.
        const QStringList expected =
            ended ? QStringList{"plain fetch lost", "connect wait lost", "remote 3"}
                  : QStringList{"plain fetch " + c, "connect wait " + c};
        QCOMPARE(f.log, expected);
        QCOMPARE(f.engine->procedureState().Procedure, ended ? 0 : 5);
        QCOMPARE(f.engine->procedures().isRunning(ProcedureFamily::PlainFetch), !ended);
        QCOMPARE(f.engine->procedures().isRunning(ProcedureFamily::ConnectWait), !ended);
        if (ended)
            QCOMPARE(f.engine->linkState(), LinkState::Disconnected);
    }

    // Only the latest record is kept, with its code, text and channel; the fixture's channel is 1.
    void keepsACopyOfTheLastRecord() {
        Fixture f;
        f.response(7, "hello");
        f.response(3, "(1) BUSY fm QQ2BBS\r");
        QCOMPARE(f.engine->lastRecord().code, 3);
        QCOMPARE(f.engine->lastRecord().text, QByteArray("(1) BUSY fm QQ2BBS\r"));
        QCOMPARE(f.engine->lastRecord().channel, 1);
    }

    // While receiving, each record's data bytes go to the transfer: raw data keeps its CR LF, the
    // status line loses its trailing CR, and the empty code-0 record adds nothing.
    void receivingToAFileTakesTheDataBytesOfEveryRecord() {
        Fixture f;
        ReceivingTransfers transfers;
        f.engine->setRawFileTransfers(&transfers);
        // The explicit length of 4 is needed because the data starts with a NUL, which would end a
        // C-string at zero bytes.
        f.response(7, QByteArray("\x00\x01\r\n", 4));
        f.response(3, "(1) LINK RESET fm QQ2BBS\r");
        f.response(0, {});
        QCOMPARE(transfers.received,
                 (QByteArrayList{QByteArray("\x00\x01\r\n", 4), "(1) LINK RESET fm QQ2BBS"}));
    }
};

QTEST_GUILESS_MAIN(ProcessResponseTest)
#include "test_processresponse.moc"
