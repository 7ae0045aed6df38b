// The mail commands against the simulated mailbox, on the demo setup, in simulated time:
// the engine as main() builds it, the simulator's QQ2BBS and the node QQ3NOD behind the TNC.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "foundation/IniFile.h"
#include "hostmode/HostModeControl.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "tncsim/BbsStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/NodeStation.h"
#include "tncsim/Tnc.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

constexpr qint64 patienceMs = 60000;

// The demo program directory, copied, with its settings changed where a test says so.
class DemoSetup {
public:
    explicit DemoSetup(const QList<std::pair<QByteArray, QByteArray>> &settings = {},
                       const std::function<void(test::TempProgramDir &)> &prepare = {}) {
        const QDir demo(QStringLiteral(KRX_DEMO_DIR));
        QDirIterator files(demo.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                home.write(demo.relativeFilePath(path), file.readAll());
        }
        if (prepare)
            prepare(home);
        IniFile main(home.filePath("KRX.INI"));
        for (const auto &[key, value] : settings)
            main.writeString("krx asetus", key, value);
        bbs = new tncsim::BbsStation("QQ2BBS");
        tnc.addStation(std::unique_ptr<tncsim::Station>(bbs));
        tnc.addStation(std::make_unique<tncsim::NodeStation>("QQ3NOD"));
        engine.setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock);
        });
        engine.start();
        engine.createChannels(engine.settings().channelCount);
        engine.startHostMode();
        QVERIFY(runUntil([this] { return engine.hostMode().lineWatchdog().isActive(); }));
    }

    bool runUntil(const std::function<bool()> &done) {
        return test::runUntil(clock, done, patienceMs);
    }

    MessageStore &store() { return *engine.store(); }
    std::vector<HeaderRecord> list(const QString &name) {
        return readListFile(home.filePath("data/" + name + ".lst"), 500).records;
    }

    test::FakeClock clock;
    tncsim::Tnc tnc{clock};
    tncsim::BbsStation *bbs = nullptr;
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    Engine engine{ProgramDirectory(home.path()), QStringLiteral("krx"),
                  Services{clock, prompter, sound, shell}};
};

QByteArrayList listingRequests(const QByteArrayList &heard) {
    QByteArrayList requests;
    for (const QByteArray &line : heard)
        if (line.startsWith("LR ") || line.startsWith("ll "))
            requests << line;
    return requests;
}

} // namespace

class BbsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // F5 on a fresh store: the probe, the question (answered 50), the listing filed by the
    // rules, the link closed; a second F5 asks for exactly the messages after the newest.
    void fetchingHeadersTwice() {
        DemoSetup demo;
        QVERIFY(demo.store().isStarted());
        demo.prompter.inputNext(QStringLiteral("50"));
        demo.engine.automation().FetchHeaders(Origin::User);
        QVERIFY(!demo.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchHeaders); }));
        QCOMPARE(demo.prompter.inputPrompts, QStringList{"Montako otetaan taaksepäin ?"});
        QCOMPARE(listingRequests(demo.bbs->heard()), (QByteArrayList{"ll 1", "LR 261750-"}));
        QCOMPARE(demo.store().newestNumber(), 261799);
        QVERIFY(demo.runUntil([&] { return demo.tnc.linkedCall(4).isEmpty(); }));
        std::size_t filed = 0;
        for (const QString &name : QStringList{"ALL", "DX", "PERSONAL"})
            filed += demo.list(name).size();
        QCOMPARE(filed, std::size_t(50));
        for (const HeaderRecord &record : demo.list("PERSONAL")) {
            QCOMPARE(record.to.text(), QByteArray("QQ1ZZZ"));
            QCOMPARE(record.status, status::toFetch); // the "+ P" rule marks them for fetching
        }
        QVERIFY(!demo.list("PERSONAL").empty());

        demo.engine.automation().FetchHeaders(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchHeaders); }));
        QCOMPARE(listingRequests(demo.bbs->heard()).last(), QByteArray("LR 261800-"));
        QCOMPARE(demo.prompter.inputPrompts.size(), 1);
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // Fetching marked messages: the transfer is not built yet, so the link is closed once the
    // script has connected, the command is ready again and its timer re-armed.
    void fetchingMessagesEndsCleanlyForNow() {
        HeaderRecord marked;
        marked.kind = 'P';
        marked.status = status::toFetch;
        marked.number = 7;
        marked.bbs_number = 261555;
        marked.to = QByteArray("QQ1ZZZ");
        DemoSetup demo({}, [&marked](test::TempProgramDir &home) {
            home.write("data/PERSONAL.lst", ListFile::mark + marked.encode());
        });
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(!demo.engine.commandEnabled(Command::FetchMessages));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QVERIFY(demo.engine.messageFetchTimer().isActive());
        QVERIFY(demo.runUntil([&] { return demo.tnc.linkedCall(4).isEmpty(); }));
        QVERIFY(demo.engine.channel(4)->rx().text().contains("ei ole viel\xe4"));
        QVERIFY(demo.prompter.shown.empty());
    }

    // No key or mouse for the idle period starts the header timer; it fetches unattended a
    // period later: no question, 200 headers back.
    void theIdleUserGetsHeadersUnattended() {
        DemoSetup demo({{"poissa aika", "1"}, {"lista aika", "2"}, {"messu aika", "0"}});
        QVERIFY(demo.engine.idleTimer().isActive());
        demo.clock.advance(60000);
        QVERIFY(demo.engine.headerFetchTimer().isActive());
        demo.clock.advance(2 * 60000);
        QVERIFY(!demo.engine.commandEnabled(Command::FetchHeaders));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchHeaders); }));
        QCOMPARE(listingRequests(demo.bbs->heard()), (QByteArrayList{"ll 1", "LR 261600-"}));
        QVERIFY(demo.prompter.inputPrompts.isEmpty());
        QVERIFY(demo.prompter.shown.empty());
        QVERIFY(demo.engine.headerFetchTimer().isActive()); // ready for the next period
    }

    // F2 through the node: the second step only after the node's link is up, the script done
    // at the mailbox's "CONNECTED TO", the connect wait done at its first text.
    void bbsThroughTheNode() {
        DemoSetup demo;
        demo.home.write("autocon/bbs.txt", "c QQ3NOD\r\nC QQ2BBS\r\n");
        demo.engine.selectChannel(1);
        demo.engine.automation().Bbs();
        QsoChannel &channel = *demo.engine.channel(1);
        QCOMPARE(channel.procedureState().scriptLines.size(), 2);
        QVERIFY(demo.runUntil([&] { return demo.tnc.linkedCall(1) == "QQ3NOD"; }));
        QVERIFY(demo.runUntil([&] { return !channel.procedureState().scriptActive; }));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::Bbs); }));
        QVERIFY(channel.rx().text().contains("*** CONNECTED to QQ2BBS"));
        QVERIFY(demo.bbs->heard().isEmpty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(BbsEndToEndTest)
#include "test_bbs_e2e.moc"
