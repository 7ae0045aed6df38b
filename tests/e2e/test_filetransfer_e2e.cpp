// Files between two copies of the program, and between the program and the simulated
// mailbox, through the simulator in simulated time: each copy is the engine object as main()
// builds it on the demo setup, on its own simulated TNC; the TNCs share one air, so a channel of
// one copy links to a channel of the other.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "core/Engine.h"
#include "foundation/IniFile.h"
#include "hostmode/HostModeControl.h"
#include "terminal/AutobinChecksum.h"
#include "terminal/FileTransfers.h"
#include "terminal/QsoChannel.h"
#include "tncsim/BbsStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/SharedAir.h"
#include "tncsim/Tnc.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace krx;

// Registers AutobinVariant with Qt's meta-type system so the data-driven rows below can carry it
// through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(krx::AutobinVariant)

namespace {

// The limit, in simulated milliseconds, that every runUntil wait gets before it reports failure.
constexpr qint64 patienceMs = 300000;
// 102400 bytes; the same number must appear in the transfer notice checked at the end of the
// round-trip test.
constexpr int fileSize = 100 * 1024;

// The same seed always gives the same bytes, so a test can rebuild what it expects. bounded(256)
// draws every byte value, zero and control bytes included, so the transfer must carry arbitrary
// binary data.
QByteArray binaryFile(quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(fileSize, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Joins every message box a copy showed as "caption: text" pieces, for the failure text of the
// checks that expect no boxes.
QString boxesOf(const test::ScriptedPrompter &prompter) {
    QStringList texts;
    for (const test::ScriptedPrompter::Shown &box : prompter.shown)
        texts << box.caption + ": " + box.text;
    return texts.join(" | ");
}

// A file that cannot be opened reads as "<missing>", which never equals a 100 KiB random file, so
// such a comparison fails.
QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One copy of the program with its own program directory and its own TNC on the air.
class Program {
public:
    // The demo directory is copied and its KRX.INI edited under "krx asetus" before the engine is
    // made. Each copy gets its own call, and the keys "kieli", "messu aika" and PACLEN get fixed
    // values.
    Program(test::FakeClock &clock, tncsim::SharedAir &air, const QByteArray &call)
        : clock_(clock), tnc(clock) {
        tnc.joinAir(air);
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        IniFile settings(home.filePath("KRX.INI"));
        for (const auto &[key, value] : {std::pair<QByteArray, QByteArray>{"kieli", "1"},
                                         {"oma kutsu", call},
                                         {"messu aika", "0"},
                                         {"PACLEN", "230"}})
            settings.writeString("krx asetus", key, value);
        engine = std::make_unique<Engine>(ProgramDirectory(home.path()), QStringLiteral("krx"),
                                          Services{clock, prompter, sound, shell});
        // Every transport the engine asks for is an in-process line to this copy's own TNC on the
        // shared clock. The lambda keeps `this`, so a Program must stay where it is while its
        // engine lives.
        engine->setTransportFactory([this](const Settings &) {
            return std::make_unique<tncsim::InProcessTransport>(tnc, clock_);
        });
        engine->start();
        engine->createChannels(4);
        engine->startHostMode();
    }

    // True once host-mode initialisation is over and the line watchdog runs; link() waits for this
    // on both copies before it connects.
    bool polling() {
        return !engine->hostMode().isInitialising() && engine->hostMode().lineWatchdog().isActive();
    }
    QsoChannel &channel(int n) { return *engine->channel(n); }
    FileTransfers &files(int n) { return *engine->fileTransfers(n); }
    // A started transfer makes Procedure nonzero, and it returns to 0 when the transfer ends,
    // succeeds or not.
    bool idle(int n) { return channel(n).procedureState().Procedure == 0; }
    QString path(const QString &relative) const { return home.filePath(relative); }
    // Copies every line of the channel's receive window, so that checks can search it.
    QByteArrayList rxLines(int n) {
        QByteArrayList lines;
        for (int line = 0; line < channel(n).rx().lineCount(); ++line)
            lines << channel(n).rx().line(line);
        return lines;
    }

    test::FakeClock &clock_;
    tncsim::Tnc tnc;
    test::TempProgramDir home;
    test::ScriptedPrompter prompter;
    test::RecordingSoundPlayer sound;
    test::RecordingShell shell;
    // Declared last, so it is destroyed first, before the TNC, directory and seams that it uses.
    std::unique_ptr<Engine> engine;
};

// QQ1AAA and QQ1BBB on one air, and the mailbox QQ2BBS behind QQ1AAA's TNC.
class TwoPrograms {
public:
    // Members are built in declaration order: the clock and the air come before the two programs.
    // The mailbox is handed to QQ1AAA's TNC, which owns it; `bbs` keeps a raw pointer only to
    // reach its file store.
    TwoPrograms() : a(clock, air, "QQ1AAA"), b(clock, air, "QQ1BBB") {
        bbs = new tncsim::BbsStation("QQ2BBS");
        a.tnc.addStation(std::unique_ptr<tncsim::Station>(bbs));
    }
    bool runUntil(const std::function<bool()> &done) {
        return test::runUntil(clock, done, patienceMs);
    }
    // QQ1AAA sends "C <call>" on the given channel once both copies poll. A false return, from
    // either wait running out, makes the caller's QVERIFY fail.
    bool link(int channel, const QByteArray &call) {
        if (!runUntil([this] { return a.polling() && b.polling(); }))
            return false;
        a.engine->hostMode().SendCommand(channel, "C " + call);
        if (!runUntil([&] { return a.channel(channel).linkState() == LinkState::Connected; }))
            return false;
        clock.advance(2000); // the greeting or the mailbox's prompt arrives
        return true;
    }

    test::FakeClock clock;
    tncsim::SharedAir air; // before the programs, whose TNCs leave it
    Program a;
    Program b;
    tncsim::BbsStation *bbs = nullptr;
};

} // namespace

class FileTransferEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Three variants times two directions. The mailbox rows link to QQ2BBS, the others to QQ1BBB.
    void aBinaryFileTravelsBothWaysInEveryVariant_data() {
        QTest::addColumn<AutobinVariant>("variant");
        QTest::addColumn<bool>("receive");
        QTest::newRow("KRX receive (//BGET)") << AutobinVariant::Krx << true;
        QTest::newRow("KRX send (//BPUT)") << AutobinVariant::Krx << false;
        QTest::newRow("T4 receive (/BGET)") << AutobinVariant::T4 << true;
        QTest::newRow("T4 send (/BPUT)") << AutobinVariant::T4 << false;
        QTest::newRow("FBB receive (BGET)") << AutobinVariant::Mailbox << true;
        QTest::newRow("FBB send (BPUT)") << AutobinVariant::Mailbox << false;
    }
    // The prompter answers the file dialog with the local path. Sending file.bin is expected to
    // arrive upper-cased, as pub/FILE.BIN on QQ1BBB or FILE.BIN in the mailbox.
    void aBinaryFileTravelsBothWaysInEveryVariant() {
        QFETCH(AutobinVariant, variant);
        QFETCH(bool, receive);
        TwoPrograms air;
        const bool mailbox = variant == AutobinVariant::Mailbox;
        QVERIFY(air.link(1, mailbox ? "QQ2BBS" : "QQ1BBB"));
        const QByteArray data = binaryFile(26);
        Program &a = air.a;
        if (receive) {
            if (mailbox)
                air.bbs->files().add("FILE.BIN", data);
            else
                air.b.home.write("pub/file.bin", data);
            a.prompter.fileNext(a.path("file.bin")); // the name asked for
            a.files(1).StartAutobinReceive(variant);
        } else {
            a.home.write("file.bin", data);
            a.prompter.fileNext(a.path("file.bin"));
            a.files(1).StartAutobinSend(variant);
        }
        // Without this, the wait for idle below could pass at once with nothing transferred.
        QVERIFY(!a.idle(1));
        QVERIFY(air.runUntil([&] { return a.idle(1) && air.b.idle(1); }));
        air.clock.advance(2000);
        QVERIFY(contentOf(a.path("file.bin")) == data);
        if (!receive) {
            const QByteArray arrived = mailbox
                                           ? air.bbs->files().file("FILE.BIN").value_or("<missing>")
                                           : contentOf(air.b.path("pub/FILE.BIN"));
            QVERIFY(arrived == data);
        }
        // For example "File file.bin received: 102400 bytes, speed ". The wording, "transmited"
        // included, is what the program writes. Only the prefix is matched, since the speed
        // varies.
        const QByteArray notice =
            QByteArray(receive ? "File file.bin received: " : "File file.bin transmited: ") +
            QByteArray::number(fileSize) + " bytes, speed ";
        const QByteArrayList lines = a.rxLines(1);
        // On failure it prints the last 300 characters of the joined receive lines.
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QByteArray &line) { return line.startsWith(notice); }),
                 lines.join('|').right(300).constData());
        // A clean transfer shows no box on either copy, breaks no host-mode rule on either TNC and
        // leaves the link up.
        QVERIFY2(a.prompter.shown.empty(), qPrintable(boxesOf(a.prompter)));
        QVERIFY2(air.b.prompter.shown.empty(), qPrintable(boxesOf(air.b.prompter)));
        QCOMPARE(a.tnc.violationCount() + air.b.tnc.violationCount(), 0);
        QCOMPARE(a.channel(1).linkState(), LinkState::Connected);
    }

    // Checks the remote directory listing on QQ1BBB. A short name is padded to a column, while a
    // long name is followed by a single space. After RemoteOff, "//dir" gets an error line, but a
    // T4 receive of A.TXT still works.
    void theDirectoryAndRemoteOff() {
        TwoPrograms air;
        QVERIFY(air.link(1, "QQ1BBB"));
        air.b.home.write("pub/A.TXT", QByteArray(10, 'a'));
        air.b.home.write("pub/VERYLONGNAME.TEXT", QByteArray(2048, 'v'));
        Program &a = air.a;
        QVERIFY(a.channel(1).typeEnter("//dir"));
        QVERIFY(air.runUntil([&] {
            return a.rxLines(1).contains("A.TXT         10") &&
                   a.rxLines(1).contains("VERYLONGNAME.TEXT 2048");
        }));

        air.b.engine->setOption(Option::RemoteOff, true);
        QVERIFY(a.channel(1).typeEnter("//dir"));
        QVERIFY(air.runUntil(
            [&] { return a.rxLines(1).contains("*** Error: Remote command are temperary off"); }));
        // The single-slash commands are not switched off.
        a.prompter.fileNext(a.path("a.txt"));
        a.files(1).StartAutobinReceive(AutobinVariant::T4);
        QVERIFY(air.runUntil(
            [&] { return a.idle(1) && air.b.idle(1) && QFile::exists(a.path("a.txt")); }));
        QCOMPARE(contentOf(a.path("a.txt")), QByteArray(10, 'a'));
        QVERIFY2(a.prompter.shown.empty(), qPrintable(boxesOf(a.prompter)));
    }

    // The destination already holds pub/FILE.BIN on QQ1BBB. The send must end with a "BBS error"
    // box on QQ1AAA and leave the older content there.
    void aPutOfAnExistingFileIsRefusedAndShown() {
        TwoPrograms air;
        QVERIFY(air.link(1, "QQ1BBB"));
        air.b.home.write("pub/FILE.BIN", "older");
        air.a.home.write("file.bin", "newer");
        air.a.prompter.fileNext(air.a.path("file.bin"));
        air.a.files(1).StartAutobinSend(AutobinVariant::Krx);
        QVERIFY(air.runUntil([&] { return air.a.idle(1) && !air.a.prompter.shown.empty(); }));
        QCOMPARE(air.a.prompter.shown.front().caption, QString("BBS error"));
        QCOMPARE(air.a.prompter.shown.front().text, QString("Error: File FILE.BIN already exixts"));
        QCOMPARE(contentOf(air.b.path("pub/FILE.BIN")), QByteArray("older"));
    }

    // The link is cut once QQ1BBB's meter passes fileSize / 3, which is 34133 bytes. Afterwards
    // pub must hold no entry at all, hidden ones included, and the sender's source must be
    // unchanged.
    void aLinkLostInTheMiddleLeavesNoPartialFile() {
        TwoPrograms air;
        QVERIFY(air.link(1, "QQ1BBB"));
        const QByteArray data = binaryFile(7);
        air.a.home.write("file.bin", data);
        air.a.prompter.fileNext(air.a.path("file.bin"));
        air.a.files(1).StartAutobinSend(AutobinVariant::Krx);
        QVERIFY(air.runUntil([&] { return air.b.channel(1).meter().position() > fileSize / 3; }));
        QVERIFY(air.a.tnc.loseLink(1));
        QVERIFY(air.runUntil([&] { return air.a.idle(1) && air.b.idle(1); }));
        air.clock.advance(2000);
        QCOMPARE(QDir(air.b.path("pub"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
        QVERIFY(contentOf(air.a.path("file.bin")) == data);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(FileTransferEndToEndTest)
#include "test_filetransfer_e2e.moc"
