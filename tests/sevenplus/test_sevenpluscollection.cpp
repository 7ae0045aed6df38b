#include "sevenplus/SectionExtractor.h"
#include "sevenplus/SevenPlusCollection.h"
#include "sevenplus/SevenPlusEncoder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;

namespace {

QByteArray padded(const QByteArray &start, char fill = ' ') {
    return start + QByteArray(69 - start.size(), fill);
}

const QByteArray goLine = padded(" go_7+. 001 of 002 TST.P01");
const QByteArray dataA(69, 'a');
const QByteArray dataB(69, 'b');
QByteArray stopLine(const QByteArray &name) {
    return padded(" stop_7+. (" + name + ") [1234]");
}

// A part of three lines with the given line break.
QByteArray part(const QByteArray &name, const QByteArray &lineBreak) {
    return goLine + lineBreak + dataA + lineBreak + stopLine(name) + lineBreak;
}

QByteArray crLfPart(const QByteArray &name) {
    return part(name, "\r\n");
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A decode folder with fresh and old files of every kind, sorted as filesIn lists them.
QStringList leftoverFolder() {
    return {"new.p01", "old.7mf", "old.7pl", "old.P02", "old.cor",
            "old.err", "old.p01", "old.pff", "old.txt"};
}

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestSevenPlusCollection : public QObject {
    Q_OBJECT

private slots:
    void normalisesPartLines_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected"); // empty: normalisation fails
        const QByteArray good = crLfPart("tst.p01/02");
        QTest::newRow("CR LF kept") << good << good;
        QTest::newRow("LF only") << part("tst.p01/02", "\n") << good;
        QTest::newRow("CR only") << part("tst.p01/02", "\r") << good;
        QTest::newRow("empty lines vanish")
            << goLine + "\r\n\r\n" + dataA + "\r\n\r\n\r\n" + stopLine("tst.p01/02") + "\r\n"
            << good;
        QTest::newRow("138 characters split into two lines")
            << goLine + "\r\n" + dataA + dataB + "\r\n" + stopLine("tst.p01/02") + "\r\n"
            << goLine + "\r\n" + dataA + "\r\n" + dataB + "\r\n" + stopLine("tst.p01/02") + "\r\n";
        QTest::newRow("short stop line accepted")
            << goLine + "\r\n" + dataA + "\r\n stop_7+. (tst.p01/02)\r\n"
            << goLine + "\r\n" + dataA + "\r\n stop_7+. (tst.p01/02)\r\n";
        QTest::newRow("short data line fails")
            << goLine + "\r\nshort\r\n" + dataA + "\r\n" + stopLine("tst.p01/02") + "\r\n"
            << QByteArray();
    }
    void normalisesPartLines() {
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        QCOMPARE(SectionExtractor::normalisedPart(block), expected);
    }

    void extractsSections_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("partNames");
        QTest::addColumn<QStringList>("files"); // as the folder lists them
        const QByteArray header = "From QQ1ZZZ\r\nHere it is:\r\n";
        QTest::newRow("two parts")
            << header + crLfPart("tst.p01/02") + "between\r\n" + crLfPart("tst.p02/02") + "73\r\n"
            << true << QStringList{"tst.p01", "tst.p02"} << QStringList{"tst.p01", "tst.p02"};
        QTest::newRow("single part file") << header + crLfPart("tst.7pl") << true
                                          << QStringList{"tst.7pl"} << QStringList{"tst.7pl"};
        QTest::newRow("stop mark missing keeps what came before")
            << header + crLfPart("tst.p01/02") + goLine + "\r\n" + dataA + "\r\n"
            << false << QStringList{"tst.p01"} << QStringList{"tst.p01"};
        QTest::newRow("info and text sections")
            << header + " go_info. tst.inf \r\ninfo line\r\n stop_info.\r\n" +
                   " go_text. tst.err\r\nerror report\r\n stop_text.\r\n"
            << true << QStringList{} << QStringList{"tst.err", "tst.inf"};
        QTest::newRow("text section without stop mark fails")
            << header + " go_text. tst.err\r\nerror report\r\n"
            << false << QStringList{} << QStringList{};
        QTest::newRow("names with folders stay in the folder")
            << crLfPart("..\\..\\up.p01/02") + crLfPart("/etc/abs.p01/02") +
                   crLfPart("C:\\dos\\win.p01/02") +
                   " go_info. ../../evil.inf\r\nx\r\n stop_info.\r\n"
            << true << QStringList{"up.p01", "win.p01"}
            << QStringList{"evil.inf", "up.p01", "win.p01"};
        QTest::newRow("unusable names are skipped")
            << crLfPart("../02") + crLfPart("/02") + " go_text. ..\r\nx\r\n stop_text.\r\n"
            << true << QStringList{} << QStringList{};
    }
    void extractsSections() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QStringList, partNames);
        QFETCH(QStringList, files);
        QTemporaryDir root;
        const QString decode = root.filePath("decode");
        QVERIFY(QDir().mkpath(decode));
        const ExtractedSections result = SectionExtractor(decode).ExtractSections(text);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.partNames, partNames);
        QCOMPARE(filesIn(decode), files);
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"decode"});
    }

    void sectionFilesHoldTheirBlocks() {
        QTemporaryDir decode;
        const QByteArray text = "x\n" + part("tst.p01/02", "\n") + "\n go_info. tst.inf\r\n" +
                                "info\r\n stop_info. end\r\nafter\r\n";
        QVERIFY(SectionExtractor(decode.path()).ExtractSections(text).ok);
        QCOMPARE(readFile(decode.filePath("tst.p01")), crLfPart("tst.p01/02"));
        // The info file ends before the LF of its stop line.
        QCOMPARE(readFile(decode.filePath("tst.inf")),
                 QByteArray(" go_info. tst.inf\r\ninfo\r\n stop_info. end\r"));
    }

    void aBrokenPartIsWrittenUnchanged() {
        QTemporaryDir decode;
        const QByteArray broken = goLine + "\r\nshort\r\n" + stopLine("tst.p01/02") + "\r\n";
        QVERIFY(SectionExtractor(decode.path()).ExtractSections(broken).ok);
        QCOMPARE(readFile(decode.filePath("tst.p01")), broken);
    }

    void correctionFilesGetFreeNames_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << "tst.cor"
                              << "tst.cor";
        QTest::newRow("cor taken") << QStringList{"tst.cor"} << "tst.cor"
                                   << "tst.c01";
        QTest::newRow("c01 taken too") << QStringList{"tst.cor", "tst.c01"} << "tst.cor"
                                       << "tst.c02";
        QTest::newRow("hexadecimal") << QStringList{"tst.c09"} << "tst.c09"
                                     << "tst.c0A";
        QTest::newRow("not a number counts as 0") << QStringList{"tst.cxy"} << "tst.cxy"
                                                  << "tst.c01";
        QTest::newRow("all taken") << QStringList{"tst.cff"} << "tst.cff" << QString();
    }
    void correctionFilesGetFreeNames() {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir decode;
        for (const QString &file : existing)
            writeFile(decode.filePath(file), "x");
        QCOMPARE(SectionExtractor::freeCorrectionName(decode.path(), name), expected);
    }

    void aCorrectionFileTwiceIsKeptTwice() {
        QTemporaryDir decode;
        const QByteArray text = " go_text. tst.cor\r\nfirst\r\n stop_text.\r\n";
        SectionExtractor extractor(decode.path());
        QVERIFY(extractor.ExtractSections(text).ok);
        QVERIFY(extractor.ExtractSections(text).ok);
        QCOMPARE(filesIn(decode.path()), (QStringList{"tst.c01", "tst.cor"}));
    }

    void partNamesAreSortedIgnoringCase() {
        QTemporaryDir decode;
        SevenPlusCollection collection(decode.path(), decode.path());
        QVERIFY(collection.ExtractSections(crLfPart("b.p01/02") + crLfPart("A.p02/02")));
        QVERIFY(collection.ExtractSections(crLfPart("a.p01/02")));
        QCOMPARE(collection.partNames(), (QStringList{"a.p01", "A.p02", "b.p01"}));
    }

    void reducesToOneItemPerSeries_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("parts of one series")
            << QStringList{"tst.p01", "tst.p02", "TST.p03"} << QStringList{"tst.p01"};
        QTest::newRow("two series")
            << QStringList{"a.p02", "a.p03", "b.p01"} << QStringList{"a.p02", "b.p01"};
        QTest::newRow("single part files keep apart")
            << QStringList{"a.7pl", "a.7pl", "b.7pl"} << QStringList{"a.7pl", "b.7pl"};
        QTest::newRow("corrections only lose copies")
            << QStringList{"a.c01", "a.cor", "a.cor"} << QStringList{"a.c01", "a.cor"};
    }
    void reducesToOneItemPerSeries() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QCOMPARE(reducedPartList(names), expected);
    }

    // The parts of a real series arrive in two fetch runs: the first run cannot decode and
    // keeps them, the second decodes into the decoded folder.
    void decodesASeriesWhenItsLastPartArrives() {
        QTemporaryDir root;
        const QString source = root.filePath("source");
        const QString decode = root.filePath("decode");
        const QString decoded = root.filePath("7plus_in");
        for (const QString &folder : {source, decode, decoded})
            QVERIFY(QDir().mkpath(folder));
        QByteArray original(9000, '\0');
        for (qsizetype i = 0; i < original.size(); ++i)
            original[i] = char(QRandomGenerator::global()->bounded(256));
        writeFile(QDir(source).filePath("report.bin"), original);
        const EncodeResult encoded =
            SevenPlusEncoder(source).encode("report.bin", {SplitMode::partCount, 3});
        QCOMPARE(encoded.exitCode, 0);
        QCOMPARE(encoded.writtenFiles.size(), 3);
        const auto message = [&](int part) {
            return "Part follows\r\n" +
                   readFile(QDir(source).filePath(encoded.writtenFiles[part])) + "73\r\n";
        };

        SevenPlusCollection collection(decode, decoded);
        QSignalSpy decodedSpy(&collection, &SevenPlusCollection::fileDecoded);
        QVERIFY(collection.ExtractSections(message(0)));
        QVERIFY(collection.ExtractSections(message(1)));
        collection.DecodeRun();
        QVERIFY(collection.partNames().isEmpty());
        QCOMPARE(decodedSpy.count(), 0);
        QVERIFY(filesIn(decoded).isEmpty());
        QCOMPARE(QDir(decode).entryList({"*.p0?"}, QDir::Files).size(), 2);

        QVERIFY(collection.ExtractSections(message(2)));
        collection.DecodeRun();
        QCOMPARE(decodedSpy.count(), 1);
        const QString name = decodedSpy.first().first().toString();
        QCOMPARE(collection.decodedFiles(), QStringList{name});
        QCOMPARE(readFile(QDir(decoded).filePath(name)), original);
        QVERIFY(!QFile::exists(QDir(decode).filePath(name)));
        QVERIFY(!QFile::exists(QDir(decode).filePath("7plus.out")));
        QCOMPARE(QDir(decode).entryList({"*.p0?"}, QDir::Files), QStringList{});
    }

    void cleansOnlyOldLeftovers_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("kept");
        const QStringList all = leftoverFolder();
        QTest::newRow("0 days keeps all") << 0 << all;
        QTest::newRow("negative keeps all") << -3 << all;
        QTest::newRow("old leftovers go") << 2 << QStringList{"new.p01", "old.txt"};
        QTest::newRow("not old enough") << 30 << all;
    }
    void cleansOnlyOldLeftovers() {
        QFETCH(int, days);
        QFETCH(QStringList, kept);
        QTemporaryDir decode;
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString &name : leftoverFolder()) {
            QFile file(decode.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QDateTime written = name.startsWith("old") ? now.addDays(-10) : now;
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        SevenPlusCollection(decode.path(), decode.path()).CleanDecodeDir(days, now);
        QCOMPARE(filesIn(decode.path()), kept);
    }
};

QTEST_GUILESS_MAIN(TestSevenPlusCollection)
#include "test_sevenpluscollection.moc"
