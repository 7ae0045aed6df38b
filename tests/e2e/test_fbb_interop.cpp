// The program against a real BBS: LinFBB from the shared lab, reached through the simulator's
// bridge station, the engine as main() builds it. The lab is deployed and provisioned fresh for
// this run and stopped after it; without LinFBB the cases skip and say why.
//
// Every case builds its own ProgramAtFbb on the one lab, logged in as QQ1ZZZ, the sender of
// the seeded messages 101-104, whose paging is off.

#include "FakeSeams.h"
#include "FbbLab.h"
#include "TempProgramDir.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "foundation/SystemClock.h"
#include "hostmode/HostModeControl.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "tncsim/BridgeStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"

#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

// Real time: the BBS is a real program.
constexpr int patienceMs = 60000;

// Lists besides the demo's, each caught by one rule on a field the listing line gives.
const QByteArray lists = "PERSONAL\r\nALL\r\nDX\r\nFWD\r\nBULL\r\nPMS\r\n";
const QByteArray rules = "M > ALL.LST      ALL\r\n"
                         "M > DX.LST       DX\r\n"
                         "+ P\r\n"
                         "M @ FWD.LST      QQ9BBS\r\n"
                         "M @ BULL.LST     WW\r\n"
                         "M > PMS.LST      QQ4PMS\r\n";

// The demo program directory with the lab's rules, on the in-process simulator whose QQ2BBS
// is the lab's LinFBB.
class ProgramAtFbb {
public:
    ProgramAtFbb() {
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        home.write("epurt.ini", lists);
        home.write("read.ini", rules);
        tnc.addStation(std::make_unique<tncsim::BridgeStation>(
            test::FbbLab::bbsCall, QHostAddress::LocalHost, test::FbbLab::telnetPort));
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        engine.start();
        engine.createChannels(engine.settings().channelCount);
        engine.startHostMode();
    }

    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, patienceMs); }
    std::vector<HeaderRecord> list(const QString &name) {
        return readListFile(home.filePath("data/" + name + ".lst"), 500).records;
    }

    SystemClock clock;
    tncsim::Tnc tnc{clock};
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock, prompter, sound, shell}};
};

struct Filed {
    qint32 number;
    const char *list;
    char kind;
    char status;
    const char *to;
    const char *via;
    const char *title;
};

// The seeded messages as the rules file them; "+ P" marks the private ones to fetch.
const Filed seeded[] = {
    {101, "ALL", 'P', status::toFetch, "QQ3ABC", "", "Test message one"},
    {102, "FWD", 'P', status::toFetch, "QQ5XYZ", "QQ9BBS", "Personal via QQ9BBS"},
    {103, "BULL", 'B', ' ', "TEST", "WW", "Long test bulletin"},
    {104, "PMS", 'P', status::toFetch, "QQ4PMS", "QQ4PMS", "Mail for the PMS"},
};

} // namespace

class FbbInteropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (const QString why = lab_.start(); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("LinFBB lab not available: ") + why));
        const QString paging = test::FbbLab::turnPagingOff("QQ1ZZZ");
        QVERIFY2(paging.isEmpty(), qPrintable(paging));
    }

    void cleanupTestCase() { lab_.stop(); }

    // F5 on a fresh store: the probe, the question, the listing of the real BBS in its own
    // line form, every seeded message in its list with its fields, the link closed.
    void fetchHeadersFilesTheSeededMessages() {
        ProgramAtFbb program;
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        program.prompter.inputNext(QStringLiteral("10"));
        program.engine.automation().FetchHeaders(Origin::User);
        QVERIFY(!program.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(
            program.waitFor([&] { return program.engine.commandEnabled(Command::FetchHeaders); }));
        QVERIFY(program.waitFor([&] { return program.tnc.linkedCall(4).isEmpty(); }));
        QCOMPARE(program.engine.store()->newestNumber(), 104);
        // The channel saw the BBS as on the air: its greeting, nothing of the telnet login.
        const QString seen = program.engine.channel(4)->rx().text();
        QVERIFY2(seen.contains("[FBB-7.0.11-AB1FHMRX$]"), qPrintable(seen));
        for (const char *login : {"Callsign :", "Password :", "Logon Ok", "TELNET Access"})
            QVERIFY2(!seen.contains(QLatin1String(login)), login);

        std::map<qint32, std::pair<QString, HeaderRecord>> filed;
        for (const QString &name : QStringList{"PERSONAL", "ALL", "DX", "FWD", "BULL", "PMS"})
            for (const HeaderRecord &record : program.list(name))
                filed[record.bbs_number] = {name, record};
        QCOMPARE(filed.size(), std::size(seeded));
        for (const Filed &expected : seeded) {
            const auto found = filed.find(expected.number);
            QVERIFY2(found != filed.end(), qPrintable(QString::number(expected.number)));
            const auto &[list, record] = found->second;
            QCOMPARE(list, QString::fromLatin1(expected.list));
            QCOMPARE(record.kind, expected.kind);
            QCOMPARE(record.status, expected.status);
            QCOMPARE(record.to.text(), QByteArray(expected.to));
            QCOMPARE(record.via.text(), QByteArray(expected.via));
            QCOMPARE(record.from.text(), QByteArray("QQ1ZZZ"));
            QCOMPARE(record.title.text(), QByteArray(expected.title));
        }
        QCOMPARE(program.tnc.violationCount(), 0);
    }

private:
    test::FbbLab lab_;
};

QTEST_GUILESS_MAIN(FbbInteropTest)
#include "test_fbb_interop.moc"
