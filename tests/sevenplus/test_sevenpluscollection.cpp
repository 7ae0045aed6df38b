/*
 * Tests the receiving side of 7plus mail. SectionExtractor cuts go and stop sections out of
 * message text into files in a decode folder. SevenPlusCollection collects those part names, runs
 * decodes into the 7plus_in folder and cleans the decode folder. Data-driven tests check line
 * normalisation, naming, correction numbering and series reduction on hand-built 69-character
 * lines. The Station helper instead makes real series with SevenPlusEncoder, wraps them in a
 * mail-like body and follows them through DecodeRun. These scenarios cover series waiting for
 * parts, error reports and corrections, name clashes in either folder, damaged marks and age-based
 * cleanup.
 */
#include "sevenplus/SectionExtractor.h"
#include "sevenplus/SevenPlusCollection.h"
#include "sevenplus/SevenPlusCorrectionMaker.h"
#include "sevenplus/SevenPlusEncoder.h"
#include "sevenplus/SevenPlusLine.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;

namespace {

// Pads a line with fill up to the 69 characters the hand-built code lines use; start is expected
// to be no longer than that.
QByteArray padded(const QByteArray &start, char fill = ' ') {
    return start + QByteArray(69 - start.size(), fill);
}

// Go line for part 1 of 2 of TST.P01, padded to full code-line width.
const QByteArray goLine = padded(" go_7+. 001 of 002 TST.P01");
const QByteArray dataA(69, 'a');
const QByteArray dataB(69, 'b');
// Stop line carrying the part name in parentheses; a name such as "tst.p01/02" gives the part
// number and the count after the slash.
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
    // An unreadable file reads as "<missing>", so a comparison with expected content fails instead
    // of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A decode folder with fresh and old files of every kind, sorted as filesIn lists them.
QStringList leftoverFolder() {
    // The list is kept in case-sensitive name order: digits before capitals before lower case. So
    // "old.7ix" comes before "old.C0A", and "old.P02" comes before "old.c01".
    return {"new.p01", "old.7ix", "old.7mf", "old.7pl", "old.C0A", "old.P02", "old.c01",
            "old.cor", "old.e01", "old.eff", "old.err", "old.p01", "old.pff", "old.txt"};
}

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool store(const QString &path, const QByteArray &content) {
    QFile file(path);
    // Reports failure through its result, so callers can use it inside QVERIFY or, as
    // Station::send does, return early.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    // Seeded with the size, so equal sizes always give equal bytes; tests that need two different
    // contents use different sizes.
    QRandomGenerator random{quint32(size)};
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Two characters of a code line changed: beyond the coder's repair.
QByteArray damaged(const QByteArray &part, int line) {
    // Splitting on LF leaves each CR at the end of its line, and the join puts the text back
    // together. Columns 10 and 20 are switched between A and B, so both always change.
    QList<QByteArray> lines = part.split('\n');
    for (const int at : {10, 20})
        lines[line][at] = lines[line][at] == 'A' ? 'B' : 'A';
    return lines.join('\n');
}

// A station that receives 7plus mail (the decode and 7plus_in folders and the collection on
// them) and, beside it, the folder where the other station makes its series.
struct Station {
    // The members are built before this body runs. root comes first, then the three paths derived
    // from it, then collection on decode and 7plus_in. The folders themselves are created only
    // here.
    Station() {
        for (const QString &folder : {sender, decode, decoded})
            QDir().mkpath(folder);
    }

    // The part files of `bytes` sent as the file `name`; empty when the coder failed.
    QStringList send(const QString &name, const QByteArray &bytes, SplitOptions split = {}) {
        // Gives an empty list when the file cannot be stored or the encoder exits nonzero;
        // otherwise it gives the names of the written parts.
        if (!store(QDir(sender).filePath(name), bytes))
            return {};
        const EncodeResult encoded = SevenPlusEncoder(sender).encode(name, split);
        return encoded.exitCode == 0 ? encoded.writtenFiles : QStringList();
    }
    QByteArray sent(const QString &name) const { return readFile(QDir(sender).filePath(name)); }
    // The body arrives in a message as a mailbox sends it.
    bool receive(const QByteArray &body) {
        // Wraps the body in a sender line and a sign-off, so the sections must be found inside
        // surrounding text.
        return collection.ExtractSections("From: QQ1ZZZ\r\nHere it is:\r\n" + body + "73\r\n");
    }
    QByteArray decodedFile(const QString &name) const {
        return readFile(QDir(decoded).filePath(name));
    }

    // Declared first because the path members below are initialised from it.
    QTemporaryDir root;
    const QString sender = root.filePath("sender");
    const QString decode = root.filePath("decode");
    const QString decoded = root.filePath("7plus_in");
    // Declared last so decode and decoded already hold their paths when it is built.
    SevenPlusCollection collection{decode, decoded};
};

} // namespace

class TestSevenPlusCollection : public QObject {
    Q_OBJECT

private slots:
    // The expected rows state the rules. CR LF, LF and CR all become CR LF, and empty lines drop.
    // A long line is cut into 69-character lines: 138 characters give two, 207 give three. Short
    // stop lines pass unchanged, in either case. A data line shorter than 69 characters makes the
    // whole result empty.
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
        QTest::newRow("short stop line in capitals")
            << goLine + "\n" + dataA + "\n STOP_7+. (TST.P01/02)\n"
            << goLine + "\r\n" + dataA + "\r\n STOP_7+. (TST.P01/02)\r\n";
        QTest::newRow("ten thousand empty lines vanish")
            << goLine + "\r\n" + dataA + QByteArray(10000, '\n') + stopLine("tst.p01/02") + "\r\n"
            << good;
        QTest::newRow("three lines in one")
            << goLine + "\n" + dataA + dataB + dataA + "\n" + stopLine("tst.p01/02") + "\n"
            << goLine + "\r\n" + dataA + "\r\n" + dataB + "\r\n" + dataA + "\r\n" +
                   stopLine("tst.p01/02") + "\r\n";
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
        // The text section named .err is stored as .e01, while the info file keeps its name.
        QTest::newRow("info and text sections")
            << header + " go_info. tst.inf \r\ninfo line\r\n stop_info.\r\n" +
                   " go_text. tst.err\r\nerror report\r\n stop_text.\r\n"
            << true << QStringList{} << QStringList{"tst.e01", "tst.inf"};
        QTest::newRow("text section without stop mark fails")
            << header + " go_text. tst.err\r\nerror report\r\n"
            << false << QStringList{} << QStringList{};
        // Only the last path component is kept, for both slash kinds and a drive prefix. The part
        // named with an absolute Unix path yields no file at all.
        QTest::newRow("names with folders stay in the folder")
            << crLfPart("..\\..\\up.p01/02") + crLfPart("/etc/abs.p01/02") +
                   crLfPart("C:\\dos\\win.p01/02") +
                   " go_info. ../../evil.inf\r\nx\r\n stop_info.\r\n"
            << true << QStringList{"up.p01", "win.p01"}
            << QStringList{"evil.inf", "up.p01", "win.p01"};
        // Names with no usable last component yield no file and no part.
        QTest::newRow("unusable names are skipped")
            << crLfPart("../02") + crLfPart("/02") + " go_text. ..\r\nx\r\n stop_text.\r\n"
            << true << QStringList{} << QStringList{};
        // A stop line names a part, or the section is no part at all.
        QTest::newRow("stop line naming no part")
            << crLfPart("tst.7mf") + crLfPart("tst.err") + crLfPart("tst.p00/02") << true
            << QStringList{} << QStringList{};
        // The damaged stop mark ends its part at the next go mark; its header names it.
        QTest::newRow("damaged stop mark")
            << header + goLine + "\r\n" + dataA + "\r\n" + padded(" stop_7x. (tst.p01/02) [1234]") +
                   "\r\n73\r\n" + padded(" go_7+. 002 of 002 TST.P01") + "\r\n" + dataB + "\r\n" +
                   stopLine("tst.p02/02") + "\r\n"
            << true << QStringList{"tst.p01", "tst.p02"} << QStringList{"tst.p01", "tst.p02"};
        // Here the header says 001 of 001, so the damaged part is named one.7pl.
        QTest::newRow("damaged stop mark of a single part")
            << padded(" go_7+. 001 of 001 ONE.BIN") + "\r\n" + dataA + "\r\n" +
                   padded(" stop_7+, (ONE.7PL)") + "\r\n" + crLfPart("tst.p02/02")
            << true << QStringList{"one.7pl", "tst.p02"} << QStringList{"one.7pl", "tst.p02"};
        // Without a readable header the broken section is dropped, and the following part is still
        // found.
        QTest::newRow("damaged stop mark and no header")
            << " go_7+. garbage\r\n stop_7-.\r\n" + crLfPart("tst.p02/02") << true
            << QStringList{"tst.p02"} << QStringList{"tst.p02"};
        // Info and text files never take the name of the coder's parts or state; a report
        // that arrives gets a number of its own.
        QTest::newRow("info and text under coder names")
            << QByteArray(" go_info. REPORT.7mf\r\nx\r\n stop_info.\r\n"
                          " go_info. report.7IX\r\nx\r\n stop_info.\r\n"
                          " go_text. report.P0a\r\nx\r\n stop_text.\r\n"
                          " go_text. report.7pl\r\nx\r\n stop_text.\r\n"
                          " go_text. REPORT.ERR\r\nx\r\n stop_text.\r\n"
                          " go_info. notes.err\r\nx\r\n stop_info.\r\n"
                          " go_text. REPORT.COR\r\nx\r\n stop_text.\r\n")
            << true << QStringList{} << QStringList{"REPORT.COR", "REPORT.e01", "notes.e01"};
    }
    void extractsSections() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QStringList, partNames);
        QFETCH(QStringList, files);
        QTemporaryDir root;
        const QString decode = root.filePath("decode");
        QVERIFY(QDir().mkpath(decode));
        // Each row uses a fresh decode folder.
        const ExtractedSections result = SectionExtractor(decode).ExtractSections(text);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.partNames, partNames);
        QCOMPARE(filesIn(decode), files);
        // Nothing may appear beside the decode folder, whatever path the section names carry.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"decode"});
    }

    void sectionFilesHoldTheirBlocks() {
        QTemporaryDir decode;
        // A part with LF-only lines sits among other text, followed by an info section with CR LF.
        const QByteArray text = "x\n" + part("tst.p01/02", "\n") + "\n go_info. tst.inf\r\n" +
                                "info\r\n stop_info. end\r\nafter\r\n";
        QVERIFY(SectionExtractor(decode.path()).ExtractSections(text).ok);
        // The part file holds the normalised CR LF block, though it arrived with LF only.
        QCOMPARE(readFile(decode.filePath("tst.p01")), crLfPart("tst.p01/02"));
        // The info file ends before the LF of its stop line.
        QCOMPARE(readFile(decode.filePath("tst.inf")),
                 QByteArray(" go_info. tst.inf\r\ninfo\r\n stop_info. end\r"));
    }

    void aBrokenPartIsWrittenUnchanged() {
        QTemporaryDir decode;
        const QByteArray broken = goLine + "\r\nshort\r\n" + stopLine("tst.p01/02") + "\r\n";
        // Normalisation fails on the short line, yet extraction still succeeds and stores the
        // block as it arrived.
        QVERIFY(SectionExtractor(decode.path()).ExtractSections(broken).ok);
        QCOMPARE(readFile(decode.filePath("tst.p01")), broken);
    }

    // A free name is returned as is. A taken name counts up from the hexadecimal number after the
    // c, where cor or a non-number counts as 0. So cor gives c01, then c02; c09 gives c0A; cff has
    // no next value and gives an empty name.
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
        // The second copy takes c01, so neither copy is overwritten.
        QCOMPARE(filesIn(decode.path()), (QStringList{"tst.c01", "tst.cor"}));
    }

    void partNamesAreSortedIgnoringCase() {
        QTemporaryDir decode;
        SevenPlusCollection collection(decode.path(), decode.path());
        // Names from separate messages accumulate. The list sorts ignoring case: a.p01, A.p02,
        // b.p01.
        QVERIFY(collection.ExtractSections(crLfPart("b.p01/02") + crLfPart("A.p02/02")));
        QVERIFY(collection.ExtractSections(crLfPart("a.p01/02")));
        QCOMPARE(collection.partNames(), (QStringList{"a.p01", "A.p02", "b.p01"}));
    }

    // A series of numbered parts, matched ignoring case, is reduced to its first listed name, so
    // a.p02 stands for a.p03. Other names only lose exact duplicates, so a.cor and a.c01 both
    // stay.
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
        // Drawn from the global generator, so the bytes change per run; they are only compared
        // with themselves.
        QByteArray original(9000, '\0');
        for (qsizetype i = 0; i < original.size(); ++i)
            original[i] = char(QRandomGenerator::global()->bounded(256));
        writeFile(QDir(source).filePath("report.bin"), original);
        const EncodeResult encoded =
            SevenPlusEncoder(source).encode("report.bin", {SplitMode::partCount, 3});
        QCOMPARE(encoded.exitCode, 0);
        QCOMPARE(encoded.writtenFiles.size(), 3);
        // Each part is the body of its own message, with text before and after it.
        const auto message = [&](int part) {
            return "Part follows\r\n" +
                   readFile(QDir(source).filePath(encoded.writtenFiles[part])) + "73\r\n";
        };

        SevenPlusCollection collection(decode, decoded);
        QSignalSpy decodedSpy(&collection, &SevenPlusCollection::fileDecoded);
        QVERIFY(collection.ExtractSections(message(0)));
        QVERIFY(collection.ExtractSections(message(1)));
        // With two of three parts nothing decodes and no signal fires. The part list is still
        // cleared, and both part files wait in decode.
        collection.DecodeRun();
        QVERIFY(collection.partNames().isEmpty());
        QCOMPARE(decodedSpy.count(), 0);
        QVERIFY(filesIn(decoded).isEmpty());
        QCOMPARE(QDir(decode).entryList({"*.p0?"}, QDir::Files).size(), 2);

        QVERIFY(collection.ExtractSections(message(2)));
        // The third part completes the series on the second run.
        collection.DecodeRun();
        QCOMPARE(decodedSpy.count(), 1);
        // The signal's first argument names the decoded file. After decoding, no copy of it, no
        // 7plus.out and no part file remains in decode.
        const QString name = decodedSpy.first().first().toString();
        QCOMPARE(collection.decodedFiles(), QStringList{name});
        QCOMPARE(readFile(QDir(decoded).filePath(name)), original);
        QVERIFY(!QFile::exists(QDir(decode).filePath(name)));
        QVERIFY(!QFile::exists(QDir(decode).filePath("7plus.out")));
        QCOMPARE(QDir(decode).entryList({"*.p0?"}, QDir::Files), QStringList{});
    }

    // A message of many tiny sections is cut up to the cap, and the rest left alone.
    void aMessageYieldsAtMostTheCapOfSections() {
        QTemporaryDir decode;
        QByteArray text;
        // Each section is a one-line single part with its own name, t0, t1 and so on; there are
        // 500 more sections than the cap.
        for (int i = 0; i < SectionExtractor::maxSectionsPerMessage + 500; ++i)
            text += " go_7+.\r\nx\r\n stop_7+. (t" + QByteArray::number(i) + ".7pl)\r\n";
        const ExtractedSections result = SectionExtractor(decode.path()).ExtractSections(text);
        QVERIFY(result.ok);
        QCOMPARE(result.partNames.size(), SectionExtractor::maxSectionsPerMessage);
        // The first sections in message order are taken, up to the cap, ending at t(cap-1), with
        // one file each.
        QCOMPARE(result.partNames.last(),
                 QString("t%1.7pl").arg(SectionExtractor::maxSectionsPerMessage - 1));
        QCOMPARE(filesIn(decode.path()).size(), SectionExtractor::maxSectionsPerMessage);
    }

    // The most common case: a file in one part, decoded under its own name.
    void decodesASinglePartFile() {
        Station s;
        const QByteArray original = randomBytes(3000);
        QCOMPARE(s.send("notes.txt", original), QStringList{"notes.7pl"});
        QVERIFY(s.receive(s.sent("notes.7pl")));
        // The part is listed under the upper-case name inside it, while the decoded file keeps the
        // original name notes.txt.
        QCOMPARE(s.collection.partNames(), QStringList{"NOTES.7PL"});
        QSignalSpy decodedSpy(&s.collection, &SevenPlusCollection::fileDecoded);
        s.collection.DecodeRun();
        QCOMPARE(decodedSpy.count(), 1);
        QCOMPARE(s.collection.decodedFiles(), QStringList{"notes.txt"});
        QCOMPARE(s.decodedFile("notes.txt"), original);
        // After a successful decode the decode folder is left empty.
        QCOMPARE(filesIn(s.decode), QStringList{});
    }

    // The coder's message file goes after every series, whether it decoded or not.
    void removesTheCodersMessages() {
        Station s;
        const QStringList parts = s.send("notes.txt", randomBytes(6000), {SplitMode::partCount, 2});
        QCOMPARE(parts.size(), 2);
        // Only the second part arrives at first, so the run cannot decode, yet the planted
        // 7plus.out is removed.
        QVERIFY(s.receive(s.sent(parts[1])));
        QVERIFY(store(QDir(s.decode).filePath("7plus.out"), "not yet"));
        s.collection.DecodeRun();
        QVERIFY(!QFile::exists(QDir(s.decode).filePath("7plus.out")));
        // The first part now completes the series; a planted 7plus.out goes again, and decode ends
        // empty.
        QVERIFY(s.receive(s.sent(parts[0])));
        QVERIFY(store(QDir(s.decode).filePath("7plus.out"), "decoded"));
        s.collection.DecodeRun();
        QCOMPARE(s.collection.decodedFiles(), QStringList{"notes.txt"});
        QCOMPARE(filesIn(s.decode), QStringList{});
    }

    // A series that cannot be completed gets its error report listed; the correction file
    // made from that report arrives by mail, and the file is decoded.
    void theRoundTripThroughAReportCloses() {
        Station s;
        const QByteArray original = randomBytes(9000);
        const QStringList parts = s.send("photo.jpg", original, {SplitMode::partCount, 3});
        QCOMPARE(parts.size(), 3);
        QVERIFY(s.receive(s.sent(parts[0]) + damaged(s.sent(parts[1]), 5) + s.sent(parts[2])));
        QSignalSpy decodedSpy(&s.collection, &SevenPlusCollection::fileDecoded);
        s.collection.DecodeRun();
        // The incomplete series yields the report PHOTO.err, which is copied to 7plus_in, listed
        // and signalled like a decoded file.
        QCOMPARE(s.collection.decodedFiles(), QStringList{"PHOTO.err"});
        QCOMPARE(decodedSpy.count(), 1);
        // The composer loads a dragged report from decode.
        const QByteArray report = readFile(QDir(s.decode).filePath("PHOTO.err"));
        // On failure the report's text is printed.
        QVERIFY2(report.contains("\r\n02\r\n004 FFF\r\n"), report.constData());
        QCOMPARE(s.decodedFile("PHOTO.err"), report);

        QVERIFY(store(QDir(s.sender).filePath("PHOTO.err"), report));
        // The sender makes the correction file PHOTO.cor from the received report, and it comes
        // back by mail.
        const MakeCorrectionResult made = SevenPlusCorrectionMaker(s.sender).make("PHOTO.err");
        QCOMPARE(made.exitCode, 0);
        QCOMPARE(made.writtenFiles, QStringList{"PHOTO.cor"});
        QVERIFY(s.receive(s.sent("PHOTO.cor")));
        QCOMPARE(s.collection.partNames(), QStringList{"PHOTO.COR"});
        s.collection.DecodeRun();
        // decodedFiles accumulates across runs: the report from the first run, then the repaired
        // file.
        QCOMPARE(s.collection.decodedFiles(), (QStringList{"PHOTO.err", "photo.jpg"}));
        QCOMPARE(s.decodedFile("photo.jpg"), original);
        QCOMPARE(filesIn(s.decode), QStringList{});
    }

    // A report written again for the same series replaces its copy and is listed once.
    void aReportIsListedOnce() {
        Station s;
        const QStringList parts = s.send("photo.jpg", randomBytes(9000), {SplitMode::partCount, 3});
        QVERIFY(s.receive(s.sent(parts[0]) + damaged(s.sent(parts[1]), 5) + s.sent(parts[2])));
        s.collection.DecodeRun();
        // The same damaged part arriving again rewrites the report. It is still listed once, and
        // the copy in 7plus_in matches the new one in decode.
        QVERIFY(s.receive(damaged(s.sent(parts[1]), 5)));
        s.collection.DecodeRun();
        QCOMPARE(s.collection.decodedFiles(), QStringList{"PHOTO.err"});
        QCOMPARE(s.decodedFile("PHOTO.err"), readFile(QDir(s.decode).filePath("PHOTO.err")));
    }

    // An old incomplete series of the same 8.3 name does not block a new file: its state is
    // moved aside, not deleted, and the new series starts afresh.
    void aNewFileMovesAnOldSeriesAside() {
        Station s;
        const QStringList old = s.send("photo.jpg", randomBytes(9000), {SplitMode::partCount, 3});
        QVERIFY(s.receive(s.sent(old[0]) + damaged(s.sent(old[1]), 5) + s.sent(old[2])));
        s.collection.DecodeRun();
        // The failed series leaves three state files behind in decode.
        const QStringList state{"PHOTO.7ix", "PHOTO.7mf", "PHOTO.err"};
        QCOMPARE(filesIn(s.decode), state);
        QList<QByteArray> before;
        for (const QString &name : state)
            before << readFile(QDir(s.decode).filePath(name));

        const QByteArray picture = randomBytes(5000);
        // photo.png shares the 8.3 name PHOTO with the waiting series.
        const QStringList parts = s.send("photo.png", picture, {SplitMode::partCount, 2});
        QVERIFY(s.receive(s.sent(parts[0]) + s.sent(parts[1])));
        s.collection.DecodeRun();
        QCOMPARE(s.collection.decodedFiles(), (QStringList{"PHOTO.err", "photo.png"}));
        QCOMPARE(s.decodedFile("photo.png"), picture);
        // The old state is renamed with $1 after the base name, and each file keeps its content.
        QCOMPARE(filesIn(s.decode), (QStringList{"PHOTO$1.7ix", "PHOTO$1.7mf", "PHOTO$1.err"}));
        for (qsizetype i = 0; i < state.size(); ++i)
            QCOMPARE(
                readFile(QDir(s.decode).filePath(QString(state[i]).replace("PHOTO", "PHOTO$1"))),
                before[i]);
    }

    // A damaged part sent again goes on with what was received before; part 1 is not needed.
    void aPartSentAgainCompletesTheSeries() {
        Station s;
        const QByteArray original = randomBytes(9000);
        const QStringList parts = s.send("photo.jpg", original, {SplitMode::partCount, 3});
        QVERIFY(s.receive(s.sent(parts[0]) + damaged(s.sent(parts[1]), 5) + s.sent(parts[2])));
        s.collection.DecodeRun();
        // Only the damaged second part is sent again; the parts kept from before supply the rest.
        QVERIFY(s.receive(s.sent(parts[1])));
        s.collection.DecodeRun();
        QCOMPARE(s.decodedFile("photo.jpg"), original);
        QCOMPARE(filesIn(s.decode), QStringList{});
    }

    // A series whose long name is another series' pending part: that part stays as it was.
    void aDecodedNameNeverLandsOnAPendingPart() {
        Station s;
        const QStringList other = s.send("other.bin", randomBytes(5000), {SplitMode::partCount, 2});
        QVERIFY(s.receive(s.sent(other[0])));
        // Part 1 of 2 of other.bin waits in decode as OTHER.P01.
        const QByteArray pending = readFile(QDir(s.decode).filePath("OTHER.P01"));
        QVERIFY(pending.startsWith(" go_7+. 001 of 002"));

        const QByteArray hostile = randomBytes(3000);
        QCOMPARE(s.send("x.bin", hostile), QStringList{"x.7pl"});
        QList<QByteArray> lines = s.sent("x.7pl").split('\n');
        // The second line of x.7pl is replaced by a line that sevenplusline::markedLine builds
        // from "/OTHER.P01" padded with slashes to 62 characters. The line gets back the CR that
        // the split left on it.
        lines[1] =
            sevenplusline::markedLine('/' + QByteArray("OTHER.P01").leftJustified(61, '/'), '*') +
            '\r';
        QVERIFY(s.receive(lines.join('\n')));
        s.collection.DecodeRun();
        // The decode lands as OTHER.P01_, so the waiting part of that name stays unchanged and is
        // the only file left in decode.
        QCOMPARE(s.collection.decodedFiles(), QStringList{"OTHER.P01_"});
        QCOMPARE(s.decodedFile("OTHER.P01_"), hostile);
        QCOMPARE(readFile(QDir(s.decode).filePath("OTHER.P01")), pending);
        QCOMPARE(filesIn(s.decode), QStringList{"OTHER.P01"});
    }

    // A decoded file never replaces an earlier one in 7plus_in: it takes NAME$1.EXT, ...
    void aDecodedFileTakesAFreeName() {
        Station s;
        // An earlier file already holds the name in 7plus_in.
        QVERIFY(store(QDir(s.decoded).filePath("notes.txt"), "earlier"));
        const QByteArray first = randomBytes(3000);
        // The two sends use different sizes, so randomBytes gives them different contents.
        QVERIFY(!s.send("notes.txt", first).isEmpty());
        QVERIFY(s.receive(s.sent("notes.7pl")));
        s.collection.DecodeRun();
        const QByteArray second = randomBytes(4000);
        QVERIFY(!s.send("notes.txt", second).isEmpty());
        QVERIFY(s.receive(s.sent("notes.7pl")));
        s.collection.DecodeRun();
        // Each decode takes the next free $n, and the earlier file stays as it was.
        QCOMPARE(s.collection.decodedFiles(), (QStringList{"notes$1.txt", "notes$2.txt"}));
        QCOMPARE(s.decodedFile("notes.txt"), QByteArray("earlier"));
        QCOMPARE(s.decodedFile("notes$1.txt"), first);
        QCOMPARE(s.decodedFile("notes$2.txt"), second);
    }

    // A part whose stop mark was damaged on the way does not spoil the part after it.
    void aDamagedStopMarkLosesNoOtherPart() {
        Station s;
        const QByteArray original = randomBytes(9000);
        const QStringList parts = s.send("photo.jpg", original, {SplitMode::partCount, 3});
        QByteArray first = s.sent(parts[0]);
        const qsizetype stop = first.indexOf(" stop_7+.");
        QVERIFY(stop > 0);
        // Offset 5 of " stop_7+." is the underscore, so the mark becomes " stopX7+.".
        first[stop + 5] = 'X';
        QVERIFY(s.receive(first + s.sent(parts[1]) + s.sent(parts[2])));
        // The damaged part is named in lower case from its go line; the other two keep the
        // upper-case names from their stop lines.
        QCOMPARE(s.collection.partNames(), (QStringList{"photo.p01", "PHOTO.P02", "PHOTO.P03"}));
        s.collection.DecodeRun();
        QCOMPARE(s.collection.decodedFiles(), QStringList{"photo.jpg"});
        QCOMPARE(s.decodedFile("photo.jpg"), original);
    }

    // Files whose names start with "old" are dated ten days back. A limit of 0 or below keeps
    // everything, and 30 days finds nothing old enough. At 2 days every old file goes except
    // old.txt.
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
        // The same now is passed in, so file ages are measured against the instant used to date
        // them.
        SevenPlusCollection(decode.path(), decode.path()).CleanDecodeDir(days, now);
        QCOMPARE(filesIn(decode.path()), kept);
    }
};

QTEST_GUILESS_MAIN(TestSevenPlusCollection)
#include "test_sevenpluscollection.moc"
