// The mail commands against the simulated mailbox, on the demo setup, in simulated time:
// the engine as main() builds it, the simulator's QQ2BBS and the node QQ3NOD behind the TNC.

#include "FakeClock.h"
#include "FakeSeams.h"
#include "FbbVectors.h"
#include "SimulatedTime.h"
#include "TempProgramDir.h"
#include "bbs/CompressedFetch.h"
#include "bbs/UnprotoCapture.h"
#include "core/Automation.h"
#include "core/Engine.h"
#include "foundation/IniFile.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "sevenplus/FbbBlock.h"
#include "sevenplus/SevenPlusCollection.h"
#include "sevenplus/SevenPlusEncoder.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"
#include "terminal/QsoChannel.h"
#include "tncsim/BbsStation.h"
#include "tncsim/InProcessTransport.h"
#include "tncsim/MonitorFrame.h"
#include "tncsim/NodeStation.h"
#include "tncsim/Tnc.h"
#include "transport/AnswerQuiet.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using Origin = Automation::Origin;

namespace {

// Simulated time: every answer of the mailbox is whole only after the link's quiet time.
constexpr qint64 patienceMs = 600000;

// The demo program directory, copied, with its settings changed where a test says so.
class DemoSetup {
public:
    explicit DemoSetup(const QList<std::pair<QByteArray, QByteArray>> &settings = {},
                       const std::function<void(test::TempProgramDir &)> &prepare = {}) {
        home.copyFrom(QStringLiteral(KRX_DEMO_DIR));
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
    // Lets `milliseconds` of simulated time pass.
    void runFor(qint64 milliseconds) {
        test::runUntil(clock, [] { return false; }, milliseconds);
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

// Unproto capture in the demo's settings (box QQ2BBS, gap limit 100) with the listing fallback
// as given.
std::function<void(test::TempProgramDir &)> unprotoCapture(int listing) {
    return [listing](test::TempProgramDir &home) {
        IniFile settings(home.filePath("KRX.INI"));
        settings.writeString("laatikko", "unproto ota", "1");
        settings.writeString("laatikko", "unproto listaa", QByteArray::number(listing));
    };
}

tncsim::BbsStation::Message bulletin(const QByteArray &subject) {
    tncsim::BbsStation::Message message;
    message.type = "B";
    message.size = 1234;
    message.to = "ALL";
    message.route = "WW";
    message.from = "QQ3ABC";
    message.subject = subject;
    return message;
}

// The lists that hold a header with this title.
QStringList listsWith(DemoSetup &demo, const QByteArray &title) {
    QStringList found;
    for (const QString &name : QStringList{"ALL", "DX", "PERSONAL"})
        for (const HeaderRecord &record : demo.list(name))
            if (record.title.text() == title)
                found << name;
    return found;
}

// The unproto requests the program sent, as the TNC monitors its own frames to the box.
int requestsSent(DemoSetup &demo) {
    return int(demo.engine.monitor().pane().text().count("fm QQ1ZZZ to QQ2BBS"));
}

// The demo moves mail compressed; these tests use the read and send commands.
const QList<std::pair<QByteArray, QByteArray>> plainTransfers{{"RX pakattu siirto", "0"},
                                                              {"TX pakattu siirto", "0"}};

const QList<std::pair<QByteArray, QByteArray>> compressedTransfers{{"RX pakattu siirto", "1"},
                                                                   {"TX pakattu siirto", "1"}};

// A header of the default list marked for fetching, its local number the mailbox's.
HeaderRecord markedHeader(qint32 bbsNumber) {
    HeaderRecord record;
    record.kind = 'B';
    record.status = status::toFetch;
    record.number = bbsNumber;
    record.bbs_number = bbsNumber;
    record.size = 200;
    record.to = QByteArray("ALL");
    record.from = QByteArray("QQ3ABC");
    return record;
}

// A message written to QQ3ABC, in the personal list and its file, not yet sent.
const QByteArray writtenText =
    "Hello Bob,\r\n\r\nthe antenna is up again.\r\n" + QByteArray(70, '=') + "\r\n73 de QQ1ZZZ\r\n";
void writeMessage(test::TempProgramDir &home) {
    HeaderRecord written;
    written.kind = 'P';
    written.status = status::notSent;
    written.number = 101;
    written.to = QByteArray("QQ3ABC");
    written.via = QByteArray("QQ2BBS");
    written.from = QByteArray("QQ1ZZZ");
    written.bid = QByteArray("101_QQ1ZZZ");
    written.title = QByteArray("Antenna news");
    written.size = int(writtenText.size());
    home.write("data/PERSONAL.lst", ListFile::mark + written.encode());
    home.write("mail/PERSONAL/101.txt", writtenText);
}

// A file cut into three 7plus parts by the program's own coder, each part as a mailbox sends
// it: lines ending in CR.
struct SevenPlusSeries {
    SevenPlusSeries() {
        original.resize(5000);
        for (char &byte : original)
            byte = char(QRandomGenerator::global()->bounded(256));
        QFile file(folder.filePath("photo.jpg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(original) != original.size())
            return;
        file.close();
        const EncodeResult encoded =
            SevenPlusEncoder(folder.path()).encode("photo.jpg", {SplitMode::partCount, 3});
        for (const QString &name : encoded.writtenFiles) {
            QFile part(folder.filePath(name));
            if (part.open(QIODevice::ReadOnly))
                parts << part.readAll().replace("\r\n", "\r");
        }
    }

    QTemporaryDir folder;
    QByteArray original;
    QByteArrayList parts;
};

// Headers of the default list marked for fetching, each listed with `size`.
std::function<void(test::TempProgramDir &)> markedWithSize(const QList<qint32> &numbers,
                                                           qint32 size) {
    return [numbers, size](test::TempProgramDir &home) {
        QByteArray list = ListFile::mark;
        for (const qint32 number : numbers) {
            HeaderRecord record = markedHeader(number);
            record.size = size;
            list += record.encode();
        }
        home.write("data/ALL.lst", list);
    };
}

// The texts of the boxes the program has shown.
QStringList shownTexts(DemoSetup &demo) {
    QCoreApplication::sendPostedEvents();
    QStringList texts;
    for (const auto &shown : demo.prompter.shown)
        texts << shown.text;
    return texts;
}

// Written messages in the personal list and their files, not yet sent: to QQ3ABC and to
// QQ5XYZ, each by the route and with the title given.
struct Written {
    QByteArray to;
    QByteArray via;
    QByteArray title;
};
void writeMessages(test::TempProgramDir &home, const QList<Written> &messages) {
    QByteArray list = ListFile::mark;
    qint32 number = 101;
    for (const Written &message : messages) {
        HeaderRecord written;
        written.kind = 'P';
        written.status = status::notSent;
        written.number = number;
        written.to = message.to;
        written.via = message.via;
        written.from = QByteArray("QQ1ZZZ");
        written.bid = QByteArray::number(number) + "_QQ1ZZZ";
        written.title = message.title;
        written.size = int(writtenText.size());
        list += written.encode();
        home.write("mail/PERSONAL/" + QString::number(number) + ".txt", writtenText);
        ++number;
    }
    home.write("data/PERSONAL.lst", list);
}

// The headers of messages posted during a test are not captured from their broadcasts: the
// gap a fresh store sees would start a header listing beside the fetch under test, and the
// personal messages it marks would be fetched in the same round.
void withoutUnprotoCapture(test::TempProgramDir &home) {
    IniFile(home.filePath("KRX.INI")).writeString("laatikko", "unproto ota", "0");
}

// Marked headers of the default list for these mailbox numbers, the mailbox's prompt set when
// given; no header is captured from a broadcast.
std::function<void(test::TempProgramDir &)> marked(const QList<qint32> &numbers,
                                                   const QByteArray &bbsPrompt = {}) {
    return [numbers, bbsPrompt](test::TempProgramDir &home) {
        QByteArray list = ListFile::mark;
        for (const qint32 number : numbers)
            list += markedHeader(number).encode();
        home.write("data/ALL.lst", list);
        withoutUnprotoCapture(home);
        if (!bbsPrompt.isEmpty())
            IniFile(home.filePath("KRX.INI")).writeString("laatikko", "bbs prompt", bbsPrompt);
    };
}

// The files of the fetched headers hold exactly what the mailbox sent for each, and each is
// fetched.
void verifyFetched(DemoSetup &demo, const QList<qint32> &numbers) {
    for (const HeaderRecord &record : demo.list("ALL")) {
        if (!numbers.contains(record.bbs_number))
            continue;
        QCOMPARE(record.status, status::unread);
        const QByteArray sent = demo.bbs->readAnswer(*demo.bbs->message(record.bbs_number));
        QCOMPARE(demo.home.read("mail/ALL/" + QString::number(record.number) + ".txt"),
                 QByteArray(sent).replace("\r", "\r\n"));
    }
}

QByteArrayList readCommands(const QList<qint32> &numbers) {
    QByteArrayList reads;
    for (const qint32 number : numbers)
        reads << "R " + QByteArray::number(number);
    return reads;
}

bool anyLinkUp(DemoSetup &demo) {
    for (int channel = 1; channel <= 4; ++channel)
        if (!demo.tnc.linkedCall(channel).isEmpty())
            return true;
    return false;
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

    // A message posted at the mailbox is in the lists without a connection, whichever header
    // style the transport monitors in.
    void newHeadersArriveWithoutAConnection_data() {
        QTest::addColumn<tncsim::MonitorStyle>("style");
        QTest::newRow("TNC monitor") << tncsim::MonitorStyle::Tnc;
        QTest::newRow("AGWPE monitor") << tncsim::MonitorStyle::Agwpe;
    }
    void newHeadersArriveWithoutAConnection() {
        QFETCH(tncsim::MonitorStyle, style);
        DemoSetup demo({}, unprotoCapture(0));
        demo.tnc.setMonitorStyle(style);
        demo.store().SetNewestNumber(demo.bbs->newestNumber());
        const qint32 number = demo.bbs->post(bulletin("Fresh news"));
        QVERIFY(demo.runUntil([&] { return demo.store().newestNumber() == number; }));
        QCOMPARE(listsWith(demo, "Fresh news"), QStringList{"ALL"});
        QCOMPARE(requestsSent(demo), 0);
        QVERIFY(!anyLinkUp(demo));
        QVERIFY(demo.bbs->heard().isEmpty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // A broadcast lost on the air: the next one shows the gap, one request closes it.
    void aMissedHeaderIsAskedForByUnproto() {
        DemoSetup demo({}, unprotoCapture(1));
        demo.store().SetNewestNumber(demo.bbs->newestNumber());
        demo.bbs->dropBroadcasts(1);
        const qint32 missed = demo.bbs->post(bulletin("Missed"));
        const qint32 next = demo.bbs->post(bulletin("Next"));
        QVERIFY(demo.runUntil([&] { return demo.store().newestNumber() == next; }));
        QCOMPARE(next, missed + 1);
        QCOMPARE(listsWith(demo, "Missed"), QStringList{"ALL"});
        QCOMPARE(listsWith(demo, "Next"), QStringList{"ALL"});
        QCOMPARE(requestsSent(demo), 1);
        QVERIFY(!anyLinkUp(demo));
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // A store ahead of the mailbox (a restored or renumbered mailbox): LinFBB answers every
    // request with its newest number and "!!", and says the same at each beacon. One request
    // in a minute, and nothing else asked.
    void aStoreAheadOfTheMailboxAsksOnce() {
        DemoSetup demo({}, unprotoCapture(0));
        demo.bbs->setBeaconInterval(10000);
        const qint32 newest = demo.bbs->newestNumber() + 200;
        demo.store().SetNewestNumber(newest);
        demo.prompter.inputNext(QStringLiteral("0")); // the headers after the newest
        demo.engine.unprotoCapture()->RequestEarlierHeaders();
        demo.runFor(60000); // a minute of answers and beacons
        QCOMPARE(requestsSent(demo), 1);
        const QString answer = QString::number(demo.bbs->newestNumber()) + " !!";
        QVERIFY(demo.engine.monitor().pane().text().count(answer.toLatin1()) >= 5);
        QCOMPARE(demo.store().newestNumber(), newest);
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // Asked from further back than its limit, LinFBB answers "N ! CALL" with N below our
    // newest number, then broadcasts the lines after N again: nothing is filed twice and the
    // newest number stays.
    void anAnswerBelowTheNewestFilesNothingTwice() {
        DemoSetup demo({}, unprotoCapture(0));
        demo.store().SetNewestNumber(demo.bbs->newestNumber());
        for (int news = 0; news < 10; ++news)
            demo.bbs->post(bulletin("News " + QByteArray::number(news)));
        const qint32 newest = demo.bbs->newestNumber();
        QVERIFY(demo.runUntil([&] { return demo.store().newestNumber() == newest; }));
        QCOMPARE(demo.list("ALL").size(), std::size_t(10));
        demo.bbs->setBackLimit(5);
        demo.prompter.inputNext(QStringLiteral("12"));
        demo.engine.unprotoCapture()->RequestEarlierHeaders();
        demo.runFor(60000); // a minute of rounds
        QVERIFY(demo.engine.monitor().pane().text().contains(QByteArray::number(newest - 5) +
                                                             " ! QQ1ZZZ"));
        QCOMPARE(demo.list("ALL").size(), std::size_t(10));
        QCOMPARE(demo.store().newestNumber(), newest);
        QCOMPARE(requestsSent(demo), 1);
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // A gap beyond the limit is closed by the header listing over a connection.
    void aLargeGapFetchesTheListing() {
        DemoSetup demo({}, unprotoCapture(1));
        const qint32 newest = demo.bbs->newestNumber() - 150;
        demo.store().SetNewestNumber(newest);
        demo.bbs->post(bulletin("Far ahead"));
        QVERIFY(demo.runUntil([&] {
            return listingRequests(demo.bbs->heard())
                .contains("LR " + QByteArray::number(newest + 1) + "-");
        }));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchHeaders); }));
        QCOMPARE(listsWith(demo, "Far ahead"), QStringList{"ALL"});
        QCOMPARE(requestsSent(demo), 0);
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // Another mailbox's broadcast is shown in the monitor and captured nowhere.
    void anotherMailboxIsShownNotCaptured() {
        DemoSetup demo({}, unprotoCapture(0));
        auto *other = new tncsim::BbsStation("QQ9BBS");
        demo.tnc.addStation(std::unique_ptr<tncsim::Station>(other));
        const qint32 newest = demo.bbs->newestNumber();
        demo.store().SetNewestNumber(newest);
        other->post(bulletin("Elsewhere"));
        QVERIFY(demo.runUntil(
            [&] { return demo.engine.monitor().pane().text().contains("Elsewhere"); }));
        QVERIFY(demo.engine.monitor().pane().text().contains("fm QQ9BBS to FBB"));
        QCOMPARE(demo.store().newestNumber(), newest);
        QVERIFY(listsWith(demo, "Elsewhere").isEmpty());
        QCOMPARE(requestsSent(demo), 0);
    }

    // F6 with three marked headers (a plain message, one whose text begins with a blank line
    // and an HTML document): three read commands on one connection, each file holding exactly
    // what the mailbox sent, each header fetched; then the link goes and the timer is re-armed.
    void fetchingMarkedMessages() {
        const qint32 first = tncsim::BbsStation::firstNumber;
        const QList<qint32> numbers{first + 1, first + tncsim::BbsStation::blankFirstIndex,
                                    first + tncsim::BbsStation::htmlIndex};
        DemoSetup demo(plainTransfers, [&numbers](test::TempProgramDir &home) {
            QByteArray list = ListFile::mark;
            for (const qint32 number : numbers)
                list += markedHeader(number).encode();
            home.write("data/ALL.lst", list);
        });
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(!demo.engine.commandEnabled(Command::FetchMessages));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QByteArrayList expectedReads;
        for (const qint32 number : numbers)
            expectedReads << "R " + QByteArray::number(number);
        QCOMPARE(demo.bbs->heard(), expectedReads);
        for (const HeaderRecord &record : demo.list("ALL")) {
            QCOMPARE(record.status, status::unread);
            const QByteArray sent = demo.bbs->readAnswer(*demo.bbs->message(record.bbs_number));
            // The store keeps an HTML document apart, as n.html.
            const bool html = record.bbs_number == numbers.last();
            QCOMPARE(demo.home.read("mail/ALL/" + QString::number(record.number) +
                                    (html ? ".html" : ".txt")),
                     QByteArray(sent).replace("\r", "\r\n"));
        }
        QVERIFY(demo.engine.messageFetchTimer().isActive());
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        int connects = 0;
        for (int channel = 1; channel <= 4; ++channel)
            connects += int(demo.engine.channel(channel)->rx().text().count("CONNECTED to QQ2BBS"));
        QCOMPARE(connects, 1);
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // Three messages carry the three parts of a 7plus series: after F6 the file is decoded
    // into 7plus_in byte for byte and listed, and the parts have left decode.
    void aSevenPlusSeriesIsDecodedAfterTheFetch() {
        const SevenPlusSeries series;
        QCOMPARE(series.parts.size(), 3);
        const qint32 first =
            tncsim::BbsStation::firstNumber + tncsim::BbsStation::defaultMessageCount;
        DemoSetup demo(plainTransfers, [first](test::TempProgramDir &home) {
            QByteArray list = ListFile::mark;
            for (qint32 number = first; number < first + 3; ++number)
                list += markedHeader(number).encode();
            home.write("data/ALL.lst", list);
            withoutUnprotoCapture(home);
        });
        for (int part = 0; part < 3; ++part) {
            tncsim::BbsStation::Message message = bulletin("photo.jpg " + QByteArray::number(part));
            message.body = "Here comes part " + QByteArray::number(part + 1) + ".\r" +
                           series.parts[part] + "73\r";
            QCOMPARE(demo.bbs->post(message), first + part);
        }
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QVERIFY(demo.runUntil([&] { return !demo.engine.sevenPlus()->decodedFiles().isEmpty(); }));
        QCOMPARE(demo.engine.sevenPlus()->decodedFiles(), QStringList{"photo.jpg"});
        QCOMPARE(demo.home.read("7plus_in/photo.jpg"), series.original);
        QCOMPARE(QDir(demo.home.filePath("decode")).entryList(QDir::Files), QStringList{});
        int sevenPlusMessages = 0;
        for (const HeaderRecord &record : demo.list("ALL"))
            sevenPlusMessages += record.bbs_number >= first && record.status == status::sevenPlus;
        QCOMPARE(sevenPlusMessages, 3);
        QVERIFY(demo.prompter.shown.empty());
    }

    // F7 with a written message in the personal list: the mailbox gets the send command, the
    // title and exactly the text of the file; the message becomes sent.
    void sendingAWrittenMessage() {
        DemoSetup demo(plainTransfers, writeMessage);
        demo.engine.automation().SendMessages();
        QVERIFY(!demo.engine.commandEnabled(Command::SendMessages));
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.bbs->sent().size(), std::size_t(1));
        const tncsim::BbsStation::SentMessage &sent = demo.bbs->sent().front();
        QCOMPARE(sent.command, QByteArray("SP"));
        QCOMPARE(sent.to, QByteArray("QQ3ABC"));
        QCOMPARE(sent.via, QByteArray("QQ2BBS"));
        QCOMPARE(sent.title, QByteArray("Antenna news"));
        QCOMPARE(sent.body, writtenText);
        QCOMPARE(demo.list("PERSONAL").front().status, status::read);
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F6 of two bulletins anyone could have posted, with lines like the mailbox's prompt (also
    // as their last line, or quoted lines when the prompt is set to ">"), and a plain message
    // between them, on one connection over a slow radio link: every line a frame of its own,
    // each the given pause after the one before, the longest just under the quiet time. Each
    // file holds exactly what the mailbox sent for it and each read goes after the whole of
    // the message before.
    void hostileBulletinsOverASlowLink_data() {
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::addColumn<QByteArray>("bbsPrompt");
        QTest::newRow("no pauses") << QList<qint64>{} << QByteArray();
        QTest::newRow("pauses of 2, 7 and 19 s")
            << QList<qint64>{2000, 7000, radioAnswerQuietMs - 1000} << QByteArray();
        QTest::newRow("19 s after every line")
            << QList<qint64>{radioAnswerQuietMs - 1000} << QByteArray();
        QTest::newRow("the prompt set to >, 19 s after every line")
            << QList<qint64>{radioAnswerQuietMs - 1000} << QByteArray(">");
    }
    void hostileBulletinsOverASlowLink() {
        QFETCH(QList<qint64>, pauses);
        QFETCH(QByteArray, bbsPrompt);
        const qint32 next =
            tncsim::BbsStation::firstNumber + tncsim::BbsStation::defaultMessageCount;
        const QList<qint32> numbers{next, tncsim::BbsStation::firstNumber + 1, next + 1};
        DemoSetup demo(plainTransfers, marked(numbers, bbsPrompt));
        using Hostile = tncsim::BbsStation::HostileBody;
        QCOMPARE(demo.bbs->postHostileBulletin(Hostile::PromptLines), next);
        QCOMPARE(demo.bbs->postHostileBulletin(Hostile::QuotedLines), next + 1);
        demo.tnc.setStationFramePauses(pauses);
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(test::runUntil(
            demo.clock, [&] { return demo.engine.commandEnabled(Command::FetchMessages); },
            4 * 3600 * 1000, 100));
        QCOMPARE(demo.bbs->heard(), readCommands(numbers));
        verifyFetched(demo, numbers);
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F6 of a number the mailbox does not have between two it has: LinFBB's "*** Error :
    // Message #n does not exist." marks that header failed and keeps no file; the others come.
    void aMessageTheMailboxLacksFails() {
        const qint32 first = tncsim::BbsStation::firstNumber;
        const qint32 missing = first + 5000;
        const QList<qint32> numbers{first + 1, missing, first + 2};
        DemoSetup demo(plainTransfers, marked(numbers));
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QCOMPARE(demo.bbs->heard(), readCommands(numbers));
        for (const HeaderRecord &record : demo.list("ALL"))
            if (record.bbs_number == missing)
                QCOMPARE(record.status, status::fetchFailed);
        QVERIFY(
            !QFile::exists(demo.home.filePath("mail/ALL/" + QString::number(missing) + ".txt")));
        verifyFetched(demo, {first + 1, first + 2});
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F7 of a message the mailbox refuses (an address LinFBB calls incorrect, or no title)
    // and one it takes: only the send command of the refused one reaches the mailbox, which
    // becomes unfinished with a notice quoting the mailbox; the other is sent.
    void aMessageTheMailboxRefusesComesBack_data() {
        QTest::addColumn<QByteArray>("via");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("an address it refuses")
            << QByteArray("QQ9BBS@XX") << QByteArray("Antenna news")
            << QStringLiteral("*** Error : The address for QQ9BBS@XX is incorrect.");
        QTest::newRow("no title")
            << QByteArray("QQ2BBS") << QByteArray()
            << QStringLiteral("Message for QQ3ABC has been cancelled (message has no title).");
    }
    void aMessageTheMailboxRefusesComesBack() {
        QFETCH(QByteArray, via);
        QFETCH(QByteArray, title);
        QFETCH(QString, quoted);
        DemoSetup demo(plainTransfers, [&](test::TempProgramDir &home) {
            writeMessages(home, {{"QQ3ABC", via, title}, {"QQ5XYZ", "QQ2BBS", "Second"}});
        });
        demo.engine.automation().SendMessages();
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.bbs->heard(),
                 (QByteArrayList{"SP QQ3ABC@" + via, QByteArray("SP QQ5XYZ@QQ2BBS")}));
        QCOMPARE(demo.bbs->sent().size(), std::size_t(1));
        QCOMPARE(demo.bbs->sent().front().to, QByteArray("QQ5XYZ"));
        QCOMPARE(demo.bbs->sent().front().body, writtenText);
        QCOMPARE(demo.list("PERSONAL").at(0).status, status::unfinished);
        QCOMPARE(demo.list("PERSONAL").at(1).status, status::read);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(demo.prompter.shown.size(), std::size_t(1));
        QVERIFY2(demo.prompter.shown.front().text.contains(quoted),
                 qPrintable(demo.prompter.shown.front().text));
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // A user with paging on (LinFBB's 20 lines, or a short page): F6 of three messages and F5
    // on a fresh store complete; the paging questions are answered and never part of a file
    // or a listing line, and nothing but the answers and the commands reaches the mailbox.
    void aPagingMailbox_data() {
        QTest::addColumn<int>("pageLines");
        QTest::newRow("20 lines") << 20;
        QTest::newRow("4 lines") << 4;
    }
    void aPagingMailbox() {
        QFETCH(int, pageLines);
        const qint32 first = tncsim::BbsStation::firstNumber;
        const QList<qint32> numbers{first + 1, first + tncsim::BbsStation::blankFirstIndex,
                                    first + 2};
        DemoSetup demo(plainTransfers, marked(numbers));
        demo.bbs->setPaging(pageLines);
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        verifyFetched(demo, numbers);
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));

        demo.prompter.inputNext(QStringLiteral("50"));
        demo.engine.automation().FetchHeaders(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchHeaders); }));
        QCOMPARE(demo.bbs->heard(), readCommands(numbers) + QByteArrayList({"ll 1", "LR 261750-"}));
        QCOMPARE(demo.store().newestNumber(), 261799);
        std::size_t filed = 0;
        for (const QString &name : QStringList{"ALL", "DX", "PERSONAL"})
            filed += demo.list(name).size();
        QCOMPARE(filed, std::size_t(50 + numbers.size()));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F6 with compressed fetching: the identifier, then "F<" for each marked header on one
    // connection; each file holds exactly the text the mailbox compressed, a number the
    // mailbox does not have is marked failed, and the link goes.
    void fetchingMarkedMessagesCompressed() {
        const qint32 first = tncsim::BbsStation::firstNumber;
        const qint32 missing = first + 5000;
        const QList<qint32> numbers{first + 1, missing,
                                    first + tncsim::BbsStation::blankFirstIndex};
        DemoSetup demo(compressedTransfers, [&numbers](test::TempProgramDir &home) {
            QByteArray list = ListFile::mark;
            for (const qint32 number : numbers)
                list += markedHeader(number).encode();
            home.write("data/ALL.lst", list);
        });
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QByteArrayList expected{"[prbykrx-1.0]"};
        for (const qint32 number : numbers)
            expected << "F<" + QByteArray::number(number);
        QCOMPARE(demo.bbs->heard(), expected);
        for (const HeaderRecord &record : demo.list("ALL")) {
            const QString file = "mail/ALL/" + QString::number(record.number) + ".txt";
            if (record.bbs_number == missing) {
                QCOMPARE(record.status, status::fetchFailed);
                QVERIFY(!QFile::exists(demo.home.filePath(file)));
                continue;
            }
            const tncsim::BbsStation::Message &message = *demo.bbs->message(record.bbs_number);
            QCOMPARE(record.status, status::unread);
            QCOMPARE(demo.home.read(file), demo.bbs->compressedText(message));
            QCOMPARE(record.title.text(), message.subject);
        }
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F7 with compressed sending: the identifier and the proposal, the text as one compressed
    // block that the mailbox expands to exactly the file's text, the message sent, "FQ", and
    // the link closed without waiting for the mailbox.
    void sendingAWrittenMessageCompressed() {
        DemoSetup demo(compressedTransfers, writeMessage);
        demo.engine.automation().SendMessages();
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.bbs->heard(), QByteArrayList{"[prbykrx-1.0-ABFHM]"});
        QCOMPARE(demo.bbs->forwarded().size(), std::size_t(1));
        const auto &received = demo.bbs->forwarded().front();
        QCOMPARE(received.proposal,
                 "FA P QQ1ZZZ QQ2BBS QQ3ABC 101_QQ1ZZZ " + QByteArray::number(writtenText.size()));
        QCOMPARE(received.title, QByteArray("Antenna news"));
        QCOMPARE(received.text, writtenText);
        QVERIFY(demo.bbs->sent().empty());
        QCOMPARE(demo.list("PERSONAL").front().status, status::read);
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F6 with compressed fetching from a mailbox that refuses it, as FBB refuses a user
    // without forwarding rights (the identifier and "F<" are errors) or "F<" alone: the header
    // asked for is failed, the other stays marked, one notice quotes the mailbox, the link goes.
    void aRefusedCompressedFetch_data() {
        QTest::addColumn<bool>("noForwardingRights");
        QTest::newRow("no forwarding rights") << true;
        QTest::newRow("F< refused") << false;
    }
    void aRefusedCompressedFetch() {
        QFETCH(bool, noForwardingRights);
        const qint32 first = tncsim::BbsStation::firstNumber + 1;
        DemoSetup demo(compressedTransfers, markedWithSize({first, first + 1}, 200));
        if (noForwardingRights)
            demo.bbs->refuseForwarding(true);
        else
            demo.bbs->refuseCompressedFetch(true);
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        const QByteArray request = "F<" + QByteArray::number(first);
        const QByteArrayList heard = noForwardingRights ? QByteArrayList{"[prbykrx-1.0]"}
                                                        : QByteArrayList{"[prbykrx-1.0]", request};
        QCOMPARE(demo.bbs->heard(), heard);
        const std::vector<HeaderRecord> headers = demo.list("ALL");
        QCOMPARE(headers.at(0).status, status::fetchFailed);
        QCOMPARE(headers.at(1).status, status::toFetch);
        for (const HeaderRecord &record : headers)
            QVERIFY(!QFile::exists(
                demo.home.filePath("mail/ALL/" + QString::number(record.number) + ".txt")));
        const QStringList shown = shownTexts(demo);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.front().contains("*** Error : [" +
                                       (noForwardingRights ? QString("[prbykrx-1.0]") : request) +
                                       "] is not a valid command."));
        QVERIFY(shown.front().contains("RX pakattu"));
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F6 of a 20,000-byte message that does not compress: its block is bigger than the buffer
    // its size gives, and it is fetched whole (the automatic OEM conversion off, so that the
    // file holds the bytes as they came).
    void aBlockBiggerThanItsBufferCompressed() {
        const qint32 number =
            tncsim::BbsStation::firstNumber + tncsim::BbsStation::defaultMessageCount;
        DemoSetup demo(compressedTransfers, [number](test::TempProgramDir &home) {
            markedWithSize({number}, 20000)(home);
            IniFile(home.filePath("data/misc.ini")).writeString("font toggle", "auto oem", "0");
        });
        tncsim::BbsStation::Message big = bulletin("Noise");
        big.body = test::incompressibleText(20000);
        QCOMPARE(demo.bbs->post(big), number);
        const tncsim::BbsStation::Message &posted = *demo.bbs->message(number);
        QVERIFY(
            fbb::pack(demo.bbs->compressedText(posted), posted.subject, lzhuf::Variant::v0).size() >
            CompressedFetch::bufferSize(20000));
        demo.engine.automation().FetchMessages(Origin::User);
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::FetchMessages); }));
        QCOMPARE(demo.bbs->heard(),
                 (QByteArrayList{"[prbykrx-1.0]", "F<" + QByteArray::number(number)}));
        QCOMPARE(demo.list("ALL").front().status, status::unread);
        QCOMPARE(demo.home.read("mail/ALL/" + QString::number(number) + ".txt"),
                 demo.bbs->compressedText(posted));
        QVERIFY(demo.prompter.shown.empty());
        QCOMPARE(demo.tnc.violationCount(), 0);
    }

    // F7 with compressed sending, the mailbox answering the proposal as chosen, or not taking
    // the identifier at all: the message's status, what reached the mailbox, and the notices.
    void compressedSendAnswers_data() {
        QTest::addColumn<char>("answer"); // 0: the user has no forwarding rights
        QTest::addColumn<char>("status");
        QTest::addColumn<int>("forwarded");
        QTest::addColumn<QString>("notice"); // a part of the one notice; none when empty
        QTest::newRow("already there") << '-' << status::read << 0 << "BID on 101_QQ1ZZZ";
        QTest::newRow("rejected") << 'R' << status::unfinished << 0 << "hylkäsi viestin nro 101";
        QTest::newRow("error") << 'E' << status::unfinished << 0 << "(BID 101_QQ1ZZZ) ehdotuksessa";
        QTest::newRow("later") << '=' << status::notSent << 0 << QString();
        QTest::newRow("held") << 'H' << status::read << 1 << "pidättää";
        QTest::newRow("no forwarding rights")
            << '\0' << status::notSent << 0
            << "*** Error : [[prbykrx-1.0-ABFHM]] is not a valid command.";
    }
    void compressedSendAnswers() {
        QFETCH(char, answer);
        QFETCH(char, status);
        QFETCH(int, forwarded);
        QFETCH(QString, notice);
        DemoSetup demo(compressedTransfers, writeMessage);
        if (answer == '\0')
            demo.bbs->refuseForwarding(true);
        else
            demo.bbs->answerProposal("101_QQ1ZZZ", answer);
        demo.engine.automation().SendMessages();
        QVERIFY(demo.runUntil([&] { return demo.engine.commandEnabled(Command::SendMessages); }));
        QCOMPARE(demo.list("PERSONAL").front().status, status);
        QCOMPARE(demo.bbs->forwarded().size(), std::size_t(forwarded));
        QVERIFY(demo.bbs->sent().empty());
        if (answer == '\0')
            QCOMPARE(demo.bbs->heard(), (QByteArrayList{"[prbykrx-1.0-ABFHM]",
                                                        "FA P QQ1ZZZ QQ2BBS QQ3ABC 101_QQ1ZZZ " +
                                                            QByteArray::number(writtenText.size()),
                                                        "F>"}));
        const QStringList shown = shownTexts(demo);
        QCOMPARE(shown.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QVERIFY2(shown.front().contains(notice), qPrintable(shown.front()));
        QVERIFY(demo.runUntil([&] { return !anyLinkUp(demo); }));
        // A message back to unfinished is not proposed again.
        QCOMPARE(demo.store().BuildSendQueue(), status == status::notSent);
        QCOMPARE(demo.tnc.violationCount(), 0);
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
