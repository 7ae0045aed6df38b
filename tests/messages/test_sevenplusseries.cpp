/*
 * Tests SevenPlusSeriesMaker, which runs the coder on a file and saves each coded part, optionally
 * after an info message, as an outgoing bulletin in the OMAT list. Expected part bytes come from
 * running runSevenPlus directly with the same split options, so results are checked against the
 * coder rather than fixed data. Each test gets a fresh StoreFixture from init(), whose local
 * counter stands at 100, so the first message saved is 101. sample() writes source files under pub
 * in the fixture home, and the maker works in temp_7p, which must be gone after a made series.
 */
#include "StoreFixture.h"
#include "messages/SevenPlusSeriesMaker.h"
#include "sevenplus/SevenPlusCommand.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using namespace krx::test;

namespace {

// Bytes of every value, in an order that does not repeat soon.
QByteArray sampleBytes(int size) {
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char &byte : bytes) {
        // Linear congruential step with a fixed seed, so the same bytes come back on every run.
        // Bits 16 to 23 are kept because the low bits of this generator repeat with a short
        // period.
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

} // namespace

class TestSevenPlusSeries : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> fixture_;

    MessageStore &store() { return *fixture_->store; }
    QString workFolder() const { return fixture_->home.path() + QStringLiteral("/temp_7p"); }
    // A new maker on each call, with the fixture's services, the own station and the work folder.
    SevenPlusSeriesMaker maker() {
        return SevenPlusSeriesMaker(
            {store(), fixture_->clock, fixture_->prompter, Language::English}, {"QQ1ZZZ", "QQ2BBS"},
            workFolder());
    }
    const ListCounters &personalCounters() {
        return store().catalog().list(MessageStore::personalList).counters;
    }
    // Returns the absolute path of the written file, as the maker's request expects.
    QString sample(const QByteArray &content, const QString &name = QStringLiteral("tst.zip")) {
        fixture_->home.write(QStringLiteral("pub/") + name, content);
        return fixture_->home.path() + QStringLiteral("/pub/") + name;
    }
    SeriesRequest request(const QString &file, const QString &info = {}) const {
        SeriesRequest asked;
        // Lower case and too long, and the via starts with two at signs, so the headers must show
        // QQ5XYZ and QQ2BBS. Three pieces unless a test changes the split.
        asked.to = QStringLiteral("qq5xyzab");
        asked.via = QStringLiteral("@@QQ2BBS");
        asked.isPrivate = false;
        asked.file = file;
        asked.split = SplitChoice::PieceCount;
        asked.splitValue = 3;
        asked.infoText = info;
        return asked;
    }
    // The parts the coder itself makes of the file with the same splitting.
    static QList<QByteArray> coderParts(const QString &file, const QStringList &split) {
        QTemporaryDir folder;
        // The coder runs in its own temporary folder. Its written files are read in the order it
        // reports them, and unreadable ones are skipped. A coder failure therefore yields an empty
        // list.
        const SevenPlusRun run = runSevenPlus(split + QStringList{file}, folder.path());
        QList<QByteArray> parts;
        for (const QString &name : run.writtenFiles) {
            QFile part(QDir(folder.path()).filePath(name));
            if (part.open(QIODevice::ReadOnly))
                parts << part.readAll();
        }
        return parts;
    }

private slots:
    void init() {
        fixture_ = std::make_unique<StoreFixture>();
        fixture_->started();
    }

    void splitParameters_data() {
        QTest::addColumn<SplitChoice>("choice");
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("initial");
        // Each choice has its own coder option, upper bound and initial value.
        QTest::newRow("max size") << SplitChoice::MaxSize << QByteArray("-sb") << 36000 << 15000;
        QTest::newRow("piece count") << SplitChoice::PieceCount << QByteArray("-sp") << 255 << 4;
        QTest::newRow("line count") << SplitChoice::LineCount << QByteArray("-s") << 512 << 200;
    }
    void splitParameters() {
        QFETCH(SplitChoice, choice);
        QFETCH(QByteArray, option);
        QFETCH(int, maximum);
        QFETCH(int, initial);
        const SplitParameter parameter = splitParameter(choice);
        QCOMPARE(QByteArray(parameter.option), option);
        QCOMPARE(parameter.maximum, maximum);
        QCOMPARE(parameter.initial, initial);
    }

    void seriesMessages_data() {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QStringList>("titles");
        const QStringList parts{QStringLiteral("7+ tst.zip 001/003"),
                                QStringLiteral("7+ tst.zip 002/003"),
                                QStringLiteral("7+ tst.zip 003/003")};
        // An info text adds a first message titled "7+ info" plus the file name. Parts are titled
        // with their number and the total, three digits each.
        QTest::newRow("with info") << QStringLiteral("Packed sources\nunzip first")
                                   << QStringList{QStringLiteral("7+ info tst.zip")} + parts;
        QTest::newRow("no info") << QString() << parts;
    }
    void seriesMessages() {
        QFETCH(QString, info);
        QFETCH(QStringList, titles);
        const QString file = sample(sampleBytes(20000));
        const ListCounters before = personalCounters();
        const SeriesResult result = maker().make(request(file, info));
        QCOMPARE(result.outcome, SeriesResult::Outcome::Made);
        QVERIFY(fixture_->takeShown().isEmpty());

        const std::vector<HeaderRecord> list = fixture_->readList(QStringLiteral("OMAT"));
        QCOMPARE(qsizetype(list.size()), titles.size());
        QList<QByteArray> expected = coderParts(file, {QStringLiteral("-sp"), QStringLiteral("3")});
        QCOMPARE(expected.size(), 3);
        // The info message body is the text with LF turned into CRLF, placed before the parts.
        if (!info.isEmpty())
            expected.prepend("Packed sources\r\nunzip first\r\n");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const HeaderRecord &record = list[i];
            // Numbers follow on from 101 without gaps, and each BID is the own call and the
            // number.
            const qint32 number = 101 + qint32(i);
            QCOMPARE(QString::fromLatin1(record.title.text()), titles[qsizetype(i)]);
            QCOMPARE(record.number, number);
            QCOMPARE(record.bbs_number, number);
            QCOMPARE(record.bid.text(), QByteArray("QQ1ZZZ") + QByteArray::number(number));
            QCOMPARE(record.status, 'N');
            QCOMPARE(record.kind, 'B');
            QCOMPARE(record.to.text(), QByteArray("QQ5XYZ"));
            QCOMPARE(record.from.text(), QByteArray("QQ1ZZZ"));
            QCOMPARE(record.via.text(), QByteArray("QQ2BBS"));
            const QByteArray content =
                fixture_->home.read(QStringLiteral("mail/OMAT/%1.txt").arg(number));
            QCOMPARE(content, expected[qsizetype(i)]);
            QCOMPARE(record.size, qint32(content.size()));
        }
        // With the info message there are four messages, so the counter ends at 104; without it,
        // 103.
        QCOMPARE(store().localCounter(), 100 + qint32(titles.size()));
        const ListCounters &after = personalCounters();
        const int made = int(titles.size());
        QCOMPARE(after[CounterColumn::Total] - before[CounterColumn::Total], made);
        QCOMPARE(after[CounterColumn::New] - before[CounterColumn::New], made);
        // Each message is a finished bulletin, so every column grows by the number of messages
        // made.
        QCOMPARE(after[CounterColumn::NotSent] - before[CounterColumn::NotSent], made);
        QVERIFY(!QDir(workFolder()).exists());
    }

    // Each choice passes its own option with the value given.
    void splittingReachesCoder_data() {
        QTest::addColumn<SplitChoice>("choice");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("coderOptions");
        QTest::newRow("piece count 4") << SplitChoice::PieceCount << 4 << QStringList{"-sp", "4"};
        QTest::newRow("line count 100")
            << SplitChoice::LineCount << 100 << QStringList{"-s", "100"};
        QTest::newRow("max size 5000")
            << SplitChoice::MaxSize << 5000 << QStringList{"-sb", "5000"};
        // 999 is clamped to the piece-count maximum of 255, and 0 is raised to 1.
        QTest::newRow("above the maximum: the maximum")
            << SplitChoice::PieceCount << 999 << QStringList{"-sp", "255"};
        QTest::newRow("below the minimum: the minimum")
            << SplitChoice::LineCount << 0 << QStringList{"-s", "1"};
    }
    void splittingReachesCoder() {
        QFETCH(SplitChoice, choice);
        QFETCH(int, value);
        QFETCH(QStringList, coderOptions);
        const QString file = sample(sampleBytes(15000));
        SeriesRequest asked = request(file);
        asked.split = choice;
        asked.splitValue = value;
        const SeriesResult result = maker().make(asked);
        const QList<QByteArray> expected = coderParts(file, coderOptions);
        // The expected outcome follows what the coder itself does with the same options: no parts
        // means CoderFailed, otherwise Made.
        QCOMPARE(result.outcome, expected.isEmpty() ? SeriesResult::Outcome::CoderFailed
                                                    : SeriesResult::Outcome::Made);
        // No info text was asked for, so saved messages and coder parts pair up from number 101.
        QCOMPARE(result.saved.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(fixture_->home.read(QStringLiteral("mail/OMAT/%1.txt").arg(101 + i)),
                     expected[i]);
    }

    void coderFailureWritesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SplitChoice>("choice");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        // One line per part on 20000 bytes needs more parts than the coder allows. An empty file
        // is refused outright. The coder's own message is what the user sees.
        QTest::newRow("too many parts") << sampleBytes(20000) << SplitChoice::LineCount << 1
                                        << QStringLiteral("Max number of parts exceeded.");
        QTest::newRow("empty file") << QByteArray() << SplitChoice::PieceCount << 3
                                    << QStringLiteral("Cannot encode a zero-length file.");
    }
    void coderFailureWritesNothing() {
        QFETCH(QByteArray, content);
        QFETCH(SplitChoice, choice);
        QFETCH(int, value);
        QFETCH(QString, shown);
        SeriesRequest asked = request(sample(content), QStringLiteral("info"));
        asked.split = choice;
        asked.splitValue = value;
        const ListCounters before = personalCounters();
        const SeriesResult result = maker().make(asked);
        QCOMPARE(result.outcome, SeriesResult::Outcome::CoderFailed);
        QCOMPARE(fixture_->takeShown(), QStringList{shown});
        // An info text was given, yet nothing is saved, not even the info message, and the counter
        // stays at 100.
        QVERIFY(fixture_->readList(QStringLiteral("OMAT")).empty());
        QVERIFY(!QFile::exists(fixture_->home.path() + QStringLiteral("/mail/OMAT/101.txt")));
        QCOMPARE(store().localCounter(), 100);
        QCOMPARE(personalCounters()[CounterColumn::Total], before[CounterColumn::Total]);
    }

    void missingFile_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("none chosen") << false;
        // Both an empty path and a path to a file that does not exist give NoFile with the same
        // message.
        QTest::newRow("gone") << true;
    }
    void missingFile() {
        QFETCH(bool, named);
        const QString file =
            named ? fixture_->home.path() + QStringLiteral("/pub/gone.zip") : QString();
        const SeriesResult result = maker().make(request(file, QStringLiteral("info")));
        QCOMPARE(result.outcome, SeriesResult::Outcome::NoFile);
        QCOMPARE(fixture_->takeShown(),
                 QStringList{QStringLiteral("No file selected. No message created")});
        QVERIFY(fixture_->readList(QStringLiteral("OMAT")).empty());
    }
};

QTEST_GUILESS_MAIN(TestSevenPlusSeries)
#include "test_sevenplusseries.moc"
