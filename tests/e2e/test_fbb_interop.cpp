// The program against a real BBS: LinFBB from the shared lab, reached through the simulator's
// bridge station, the engine as main() builds it. The lab is deployed and provisioned fresh for
// this run and stopped after it; without LinFBB the cases skip and say why.
//
// Every case builds its own ProgramAtFbb on the one lab, logged in as QQ1ZZZ, the sender of
// the seeded messages 101-104, whose paging is off; the cases run in order, so the header
// fetch sees only the seeded messages. Compressed sending needs a caller the BBS forwards
// with: the lab's sysop declared QQ4PMS (a forward.sys block and a bbs.sys slot), so that
// case is QQ4PMS. The last case is QQ3ABC with paging on, as a new LinFBB user has it.

#include "FakeSeams.h"
#include "FbbLab.h"
#include "TempProgramDir.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "foundation/IniFile.h"
#include "foundation/SystemClock.h"
#include "hostmode/HostModeControl.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "terminal/FileTransfers.h"
#include "terminal/QsoChannel.h"
#include "tncsim/BridgeStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/Tnc.h"

#include <QDir>
#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

// Real time: the BBS is a real program.
constexpr int patienceMs = 60000;
// The bridge reaches the BBS over a local TCP port, without the pauses of a radio link: its
// answers are whole after a short silence, which keeps the run short.
constexpr int bridgeQuietMs = 3000;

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
    // `settings` go to the program's own section; `prepare` writes lists and messages.
    explicit ProgramAtFbb(const QList<std::pair<QByteArray, QByteArray>> &settings = {},
                          const std::function<void(test::TempProgramDir &)> &prepare = {}) {
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
        home.write("epurt.ini", lists);
        home.write("read.ini", rules);
        if (prepare)
            prepare(home);
        IniFile main(home.filePath("KRX.INI"));
        for (const auto &[key, value] : settings)
            main.writeString("krx asetus", key, value);
        auto station = std::make_unique<tncsim::BridgeStation>(
            test::FbbLab::bbsCall, QHostAddress::LocalHost, test::FbbLab::telnetPort);
        bridge = station.get();
        tnc.addStation(std::move(station));
        engine.setTransportFactory([this](const Settings &) {
            auto transport = std::make_unique<tncsim::InProcessTransport>(tnc, clock);
            transport->setAnswerQuietMs(bridgeQuietMs);
            return transport;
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
    tncsim::BridgeStation *bridge = nullptr;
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

const QList<std::pair<QByteArray, QByteArray>> plainTransfers{{"RX pakattu siirto", "0"},
                                                              {"TX pakattu siirto", "0"}};
const QList<std::pair<QByteArray, QByteArray>> compressedTransfers{{"RX pakattu siirto", "1"},
                                                                   {"TX pakattu siirto", "1"}};

// The seeded messages fetched: a short one, the long bulletin and the one to the PMS.
const QList<qint32> fetched{101, 103, 104};

// Headers in the personal list, marked for fetching, their local numbers the BBS's: of the
// seeded messages these, and a number the BBS does not have.
void markInPersonal(test::TempProgramDir &home, const QList<qint32> &numbers, qint32 missing = 0) {
    QByteArray list = ListFile::mark;
    if (missing > 0) {
        HeaderRecord record;
        record.kind = 'P';
        record.status = status::toFetch;
        record.number = missing;
        record.bbs_number = missing;
        record.size = 60;
        list += record.encode();
    }
    for (const Filed &message : seeded) {
        if (!numbers.contains(message.number))
            continue;
        HeaderRecord record;
        record.kind = message.kind;
        record.status = status::toFetch;
        record.number = message.number;
        record.bbs_number = message.number;
        record.size = message.number == 103 ? 3400 : 60;
        record.to = QByteArray(message.to);
        record.via = QByteArray(message.via);
        record.from = QByteArray("QQ1ZZZ");
        record.title = QByteArray(message.title);
        list += record.encode();
    }
    home.write("data/PERSONAL.lst", list);
}

// The headers of the fetched messages.
void markFetched(test::TempProgramDir &home) {
    markInPersonal(home, fetched);
}

// A message written by `from` to QQ3ABC, in the personal list and its file, not yet sent.
struct Written {
    QByteArray from;
    QByteArray title;
    qint32 number;
    QByteArray via = "QQ2BBS";

    static inline const QByteArray text = "Hello Bob,\r\n\r\nthe antenna is up again.\r\n" +
                                          QByteArray(70, '=') + "\r\n73 de the sender\r\n";

    void writeTo(test::TempProgramDir &home) const {
        HeaderRecord record;
        record.kind = 'P';
        record.status = status::notSent;
        record.number = number;
        record.to = QByteArray("QQ3ABC");
        record.via = via;
        record.from = from;
        record.bid = QByteArray::number(number) + '_' + from;
        record.title = title;
        record.size = int(text.size());
        home.write("data/PERSONAL.lst", ListFile::mark + record.encode());
        home.write("mail/PERSONAL/" + QString::number(number) + ".txt", text);
    }
    // The text as the BBS keeps and shows it: lines ending in CR.
    static QByteArray onTheAir() { return QByteArray(text).replace("\r\n", "\r"); }
};

// The BBS's answer to `command` for `call`; fails the test when there is none.
QByteArray answerOf(const QByteArray &call, const QByteArray &command) {
    QString error;
    const QByteArray answer = test::FbbLab::answer(call, command, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return answer;
}

// The answer without its last line, the prompt.
QByteArray withoutPrompt(const QByteArray &answer) {
    return answer.left(answer.lastIndexOf('\r', answer.size() - 2) + 1);
}

// LinFBB counts the reads of a message in the text it shows; the next read shows one more.
QByteArray readOnceMore(QByteArray text) {
    static const QRegularExpression counter("has been read (\\d+)( +)times");
    const QRegularExpressionMatch match = counter.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return text;
    const int width = int(match.capturedLength(1) + match.capturedLength(2));
    const QByteArray next = QByteArray::number(match.captured(1).toInt() + 1);
    text.replace(match.capturedStart(1), width,
                 next.leftJustified(std::max<qsizetype>(width, next.size() + 1)));
    return text;
}

// The listing line of the BBS with this subject; empty when there is none.
QByteArray listingLine(const QByteArray &listing, const QByteArray &subject) {
    for (const QByteArray &line : listing.split('\r'))
        if (line.size() > 49 && line.mid(49) == subject)
            return line;
    return {};
}

// What went to the BBS besides these commands, each with its CR.
QByteArray besides(QByteArray relayed, const QByteArrayList &commands) {
    for (const QByteArray &command : commands)
        relayed.replace(command + '\r', "");
    return relayed;
}

// Fetching waits for the round to end and the link to go.
bool fetchAll(ProgramAtFbb &program) {
    program.engine.automation().FetchMessages(Origin::User);
    return program.waitFor([&] { return program.engine.commandEnabled(Command::FetchMessages); }) &&
           program.waitFor([&] { return program.tnc.linkedCall(4).isEmpty(); });
}

bool sendAll(ProgramAtFbb &program) {
    program.engine.automation().SendMessages();
    return program.waitFor([&] { return program.engine.commandEnabled(Command::SendMessages); }) &&
           program.waitFor([&] { return program.tnc.linkedCall(4).isEmpty(); });
}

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

    // F6 with the read command: each marked message fetched on one connection, its file
    // holding exactly what the BBS answers to the read command (read here first, so the
    // program's read is counted once more), each header fetched.
    void plainFetchGetsWhatTheBbsShows() {
        std::map<qint32, QByteArray> expected;
        for (const qint32 number : fetched) {
            const QByteArray shown = answerOf("QQ1ZZZ", "R " + QByteArray::number(number));
            QVERIFY2(shown.contains("--- End of message#: " + QByteArray::number(number)),
                     shown.constData());
            expected[number] = readOnceMore(withoutPrompt(shown)).replace("\r", "\r\n");
        }
        ProgramAtFbb program(plainTransfers, markFetched);
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(fetchAll(program));
        const QString seen = program.engine.channel(4)->rx().text();
        QCOMPARE(seen.count("CONNECTED to QQ2BBS"), 1);
        for (const HeaderRecord &record : program.list("PERSONAL")) {
            QCOMPARE(record.status, status::unread);
            QCOMPARE(program.home.read("mail/PERSONAL/" + QString::number(record.number) + ".txt"),
                     expected.at(record.bbs_number));
        }
        QCOMPARE(program.list("PERSONAL").size(), std::size_t(fetched.size()));
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // F7 with the send command: the BBS lists the message with its addressee, title and size
    // and shows its text; the message is sent.
    void plainSendIsListedByTheBbs() {
        const Written written{"QQ1ZZZ", "Antenna news", 201};
        ProgramAtFbb program(plainTransfers,
                             [&](test::TempProgramDir &home) { written.writeTo(home); });
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(sendAll(program));
        QCOMPARE(program.list("PERSONAL").front().status, status::read);
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
        // The send command's text arrives as lines ending in CR, each counted as one byte.
        checkHeld(written, int(Written::onTheAir().size()));
    }

    // F6 with "F<": each marked message fetched compressed on one connection, its file the
    // text the BBS keeps, byte for byte.
    void compressedFetchGetsTheStoredText() {
        ProgramAtFbb program(compressedTransfers, markFetched);
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(fetchAll(program));
        for (const HeaderRecord &record : program.list("PERSONAL")) {
            QCOMPARE(record.status, status::unread);
            const QByteArray stored = lab_.storedMessage(record.bbs_number);
            QVERIFY(!stored.isEmpty());
            const QByteArray file =
                program.home.read("mail/PERSONAL/" + QString::number(record.number) + ".txt");
            const qsizetype routeEnd = file.indexOf("\r\n");
            const QString number = QString::number(record.bbs_number);
            const QRegularExpression route("^R:\\d{6}/\\d{4}Z @:QQ2BBS\\.QQ\\.EU #:" + number +
                                           " \\[Testville\\] \\$:" + number + "_QQ2BBS$");
            QVERIFY2(route.match(QString::fromLatin1(file.left(routeEnd))).hasMatch(),
                     file.constData());
            QCOMPARE(file.mid(routeEnd),
                     "\r\n\r\nFrom: QQ1ZZZ@QQ2BBS.QQ.EU\r\nTo  : " + record.to.text() + '@' +
                         record.via.text() + "\r\n\r\n" + stored);
            const Filed &seed =
                *std::find_if(std::begin(seeded), std::end(seeded),
                              [&](const Filed &s) { return s.number == record.bbs_number; });
            QCOMPARE(record.title.text(), QByteArray(seed.title));
        }
        QCOMPARE(program.list("PERSONAL").size(), std::size_t(fetched.size()));
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // F7 with the identifier and an "FA" proposal from QQ4PMS, which the BBS knows as a PMS:
    // the BBS takes the block and holds the message.
    void compressedSendIsHeldByTheBbs() {
        const Written written{"QQ4PMS", "Compressed antenna news", 301};
        auto settings = compressedTransfers;
        settings.append(std::pair<QByteArray, QByteArray>{"oma kutsu", "QQ4PMS"});
        ProgramAtFbb program(settings, [&](test::TempProgramDir &home) { written.writeTo(home); });
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY2(sendAll(program), qPrintable(program.engine.channel(4)->rx().text()));
        QCOMPARE(program.list("PERSONAL").front().status, status::read);
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
        // The block carries the file's text as it is, lines ending in CR LF.
        checkHeld(written, int(Written::text.size()));
    }

    // F6 by a user whose PMS forwarding flag the sysop has turned off: LinFBB refuses the
    // identifier, so no message comes compressed. The header asked for is failed, the others
    // stay marked, one notice quotes the BBS, and the link goes.
    void compressedFetchWithoutForwardingRights() {
        const QString added = lab_.addUser("QQ6NOF", {"M", "F"});
        QVERIFY2(added.isEmpty(), qPrintable(added));
        auto settings = compressedTransfers;
        settings.append(std::pair<QByteArray, QByteArray>{"oma kutsu", "QQ6NOF"});
        ProgramAtFbb program(settings, markFetched);
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(fetchAll(program));
        const std::vector<HeaderRecord> headers = program.list("PERSONAL");
        QCOMPARE(headers.size(), std::size_t(fetched.size()));
        QCOMPARE(headers.front().status, status::fetchFailed);
        for (std::size_t i = 1; i < headers.size(); ++i)
            QCOMPARE(headers.at(i).status, status::toFetch);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(program.prompter.shown.size(), std::size_t(1));
        QVERIFY2(program.prompter.shown.front().text.contains(
                     "*** Error : [[prbykrx-1.0]] is not a valid command."),
                 qPrintable(program.prompter.shown.front().text));
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // F6 of a number the BBS does not have, with one it has: LinFBB's "*** Error : Message #n
    // does not exist." marks it failed and no file is kept; the other is fetched.
    void plainFetchOfAMissingNumberFails() {
        const qint32 missing = 9999;
        ProgramAtFbb program(plainTransfers, [&](test::TempProgramDir &home) {
            markInPersonal(home, {101}, missing);
        });
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(fetchAll(program));
        for (const HeaderRecord &record : program.list("PERSONAL"))
            QCOMPARE(record.status,
                     record.bbs_number == missing ? status::fetchFailed : status::unread);
        QVERIFY(!QFile::exists(program.home.filePath("mail/PERSONAL/9999.txt")));
        QVERIFY(program.home.read("mail/PERSONAL/101.txt").contains("Test message one"));
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // F7 to an address LinFBB refuses: the message is unfinished again with a notice quoting
    // the BBS, and nothing but the send command reached the BBS.
    void plainSendToARefusedAddressComesBack() {
        const Written written{"QQ1ZZZ", "Refused news", 202, "QQ9BBS@XX"};
        ProgramAtFbb program(plainTransfers,
                             [&](test::TempProgramDir &home) { written.writeTo(home); });
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(sendAll(program));
        QCOMPARE(program.list("PERSONAL").front().status, status::unfinished);
        QCOMPARE(program.bridge->relayed(), QByteArray("SP QQ3ABC@QQ9BBS@XX\r"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(program.prompter.shown.size(), std::size_t(1));
        QVERIFY2(program.prompter.shown.front().text.contains(
                     "*** Error : The address for QQ9BBS@XX is incorrect."),
                 qPrintable(program.prompter.shown.front().text));
        QVERIFY(listingLine(answerOf("QQ3ABC", "L"), written.title).isEmpty());
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // QQ3ABC keeps paging on, with a page of 4 lines so that the short listing pages too: F5
    // and F6 complete, every paging question answered and in no file or header.
    void aPagingUserListsAndFetches() {
        const QString paging = test::FbbLab::pageEvery("QQ3ABC", 4);
        QVERIFY2(paging.isEmpty(), qPrintable(paging));
        const auto asQq3abc = [](QList<std::pair<QByteArray, QByteArray>> settings) {
            settings.append(std::pair<QByteArray, QByteArray>{"oma kutsu", "QQ3ABC"});
            return settings;
        };
        {
            ProgramAtFbb program(asQq3abc({}));
            QVERIFY(program.waitFor(
                [&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
            program.prompter.inputNext(QStringLiteral("10"));
            program.engine.automation().FetchHeaders(Origin::User);
            QVERIFY(program.waitFor(
                [&] { return program.engine.commandEnabled(Command::FetchHeaders); }));
            QVERIFY(program.waitFor([&] { return program.tnc.linkedCall(4).isEmpty(); }));
            std::map<qint32, HeaderRecord> filed;
            for (const QString &name : QStringList{"PERSONAL", "ALL", "DX", "FWD", "BULL", "PMS"})
                for (const HeaderRecord &record : program.list(name)) {
                    QVERIFY(!record.title.text().contains("ENTER"));
                    filed[record.bbs_number] = record;
                }
            QCOMPARE(filed.at(101).title.text(), QByteArray("Test message one"));
            QCOMPARE(filed.at(103).title.text(), QByteArray("Long test bulletin"));
            const qint32 newest = program.engine.store()->newestNumber();
            QCOMPARE(newest, filed.rbegin()->first);
            const QByteArray answers = besides(
                program.bridge->relayed(), {"ll 1", "LR " + QByteArray::number(newest - 9) + '-'});
            QVERIFY2(answers.size() >= 2 && answers.count('\r') == answers.size(),
                     answers.constData());
            QCOMPARE(program.tnc.violationCount(), 0);
        }
        ProgramAtFbb program(asQq3abc(plainTransfers), [](test::TempProgramDir &home) {
            markInPersonal(home, {101, 103});
        });
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        QVERIFY(fetchAll(program));
        for (const HeaderRecord &record : program.list("PERSONAL")) {
            QCOMPARE(record.status, status::unread);
            const QByteArray file =
                program.home.read("mail/PERSONAL/" + QString::number(record.number) + ".txt");
            QVERIFY2(!file.contains("ENTER = continue"), file.constData());
            QVERIFY2(file.contains(lab_.storedMessage(record.bbs_number)), file.constData());
            QVERIFY2(file.contains("--- End of message#: " + QByteArray::number(record.bbs_number)),
                     file.constData());
        }
        // Message 103 has some 50 lines: a dozen pages.
        const QByteArray answers = besides(program.bridge->relayed(), {"R 101", "R 103"});
        QVERIFY2(answers.size() >= 10 && answers.count('\r') == answers.size(),
                 answers.constData());
        QVERIFY(program.prompter.shown.empty());
        QCOMPARE(program.tnc.violationCount(), 0);
    }

    // The BBS's own autobin. At its prompt LinFBB has no BGET: the refusal ends the transfer
    // and its words are shown. In FBBDOS, its file area, a binary file put with BPUT comes back
    // whole with BGET.
    void autobinWithTheBbs() {
        ProgramAtFbb program;
        QsoChannel &channel = *program.engine.channel(1);
        FileTransfers &files = *program.engine.fileTransfers(1);
        const auto idle = [&] { return channel.procedureState().Procedure == 0; };
        const auto seen = [&] { return channel.rx().text().right(1500); };
        QVERIFY(
            program.waitFor([&] { return program.engine.hostMode().lineWatchdog().isActive(); }));
        program.engine.hostMode().SendCommand(1, QByteArray("C ") + test::FbbLab::bbsCall);
        QVERIFY(program.waitFor([&] { return channel.rx().text().contains("(H for help) >"); }));
        program.home.write("in/.keep", {});

        program.prompter.fileNext(program.home.filePath("in/krxab.bin"));
        files.StartAutobinReceive(AutobinVariant::Mailbox);
        QVERIFY(!idle());
        QVERIFY2(program.waitFor(idle), seen().constData());
        QVERIFY2(program.waitFor([&] { return !program.prompter.shown.empty(); }),
                 seen().constData());
        QCOMPARE(program.prompter.shown.front().caption, QString("BBS virhe"));
        QCOMPARE(program.prompter.shown.front().text,
                 QString("Error : [BGET] is not a valid command."));
        QCOMPARE(QDir(program.home.filePath("in")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{".keep"});
        QCOMPARE(channel.linkState(), LinkState::Connected);
        program.prompter.shown.clear();

        QVERIFY(channel.typeEnter("D")); // FBBDOS, its file area
        QTest::qWait(3000);
        QByteArray data(6000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 7 + i / 256) % 256);
        program.home.write("out/krxab.bin", data);
        program.prompter.fileNext(program.home.filePath("out/krxab.bin"));
        files.StartAutobinSend(AutobinVariant::Mailbox);
        QVERIFY2(program.waitFor(idle), seen().constData());
        QTest::qWait(500); // the boxes of the wire path come after it
        QVERIFY2(program.prompter.shown.empty(), seen().constData());
        QVERIFY2(channel.rx().text().contains("Tiedosto krxab.bin l\xe4hetetty: 6000 tavua"),
                 seen().constData());

        program.prompter.fileNext(program.home.filePath("in/krxab.bin"));
        files.StartAutobinReceive(AutobinVariant::Mailbox);
        QVERIFY2(program.waitFor(idle), seen().constData());
        QTest::qWait(500);
        QVERIFY2(program.prompter.shown.empty(), seen().constData());
        QVERIFY(program.home.read("in/krxab.bin") == data);
        QCOMPARE(program.tnc.violationCount(), 0);
    }

private:
    // The BBS lists the written message for its addressee with `size` and shows its text; it
    // keeps exactly the text of the file.
    void checkHeld(const Written &written, int size) {
        const QByteArray listing = answerOf("QQ3ABC", "L");
        const QByteArray line = listingLine(listing, written.title);
        QVERIFY2(!line.isEmpty(), listing.constData());
        QCOMPARE(line.mid(18, 6).trimmed(), QByteArray("QQ3ABC"));
        QCOMPARE(line.mid(32, 6).trimmed(), written.from);
        QCOMPARE(line.mid(11, 6).trimmed().toInt(), size);
        const QByteArray number = line.left(7).trimmed();
        QCOMPARE(lab_.storedMessage(number.toInt()), Written::text);
        const QByteArray shown = answerOf("QQ3ABC", "R " + number);
        QVERIFY2(shown.contains(Written::onTheAir() + "\r         --- End of message#: " + number),
                 shown.constData());
    }

    test::FbbLab lab_;
};

QTEST_GUILESS_MAIN(FbbInteropTest)
#include "test_fbb_interop.moc"
