/*
 * Tests the 7PLUS decoder by running the program on stored vector steps and comparing the exit
 * code, folder listing and written files with the reference's. It also checks single behaviours:
 * repair of damaged code lines, code lines arriving out of order, output-name cleaning, truncated
 * and random parts, correction files and the series state files. Each test copies its inputs into
 * a QTemporaryDir and runs the program there through runSevenPlus or QProcess. Helpers in the
 * anonymous namespace look up vector steps by name, copy parts of the 08-sp3 and 21-err-cor
 * vectors, and rewrite part or correction files line by line. initTestCase must prepare the
 * vectors before any other slot can run.
 */
#include "SevenPlusVectors.h"
#include "sevenplus/SevenPlusCommand.h"
#include "sevenplus/SevenPlusFileName.h"
#include "sevenplus/SevenPlusLine.h"
#include "sevenplus/SevenPlusSeries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using namespace krx::test;

namespace {

// Steps of the vectors for features the program does not have.
const QMap<QString, QString> notCovered = {
    {"24-join-err/step4-join", "-j (joining error reports)"},
    {"25-extract/step2-extract", "-x (extracting from a capture)"},
};

// Steps where the coder does better than the reference on purpose.
const QMap<QString, int> deviatingExitCodes = {
    // The reference reads report lines in 80-byte pieces and loses the long name; the coder
    // reads whole lines and finds the original.
    {"33-long-err-line/step3-make-cor-fails", 0},
};
// The reference writes an 88-byte report line that it cannot read back itself; the coder
// leaves out the long name there.
const QString longReportLineStep = "33-long-err-line/step2-decode-damaged";

// Suffixes whose stored vector copies are compared after LF is turned into CRLF; isTextFile takes
// only the last suffix, so "rnd5000.err" is checked as "err".
const QStringList textSuffixes{"err", "cor", "c01", "c02", "c03"};

// Linear search of the manifest; an unknown name yields a default-constructed VectorStep instead
// of failing, so a misspelled step shows up only through later checks.
VectorStep stepNamed(const QString &name) {
    for (const VectorStep &step : manifestSteps())
        if (step.name == name)
            return step;
    return {};
}

bool isTextFile(const QString &name) {
    return textSuffixes.contains(name.section('.', -1));
}

// The argument is copied because replace modifies in place; a trailing newline leaves an empty
// last element, and it appears in both reports alike.
QList<QByteArray> reportLines(const QByteArray &bytes) {
    return QByteArray(bytes).replace("\r\n", "\n").split('\n');
}

// The report must equal the reference's except that line 2 leaves out the long name.
void compareShortenedReport(const QByteArray &written, const QByteArray &reference) {
    // Both reports are split the same way, so index 1 is the second line on each side.
    const QList<QByteArray> ours = reportLines(written);
    const QList<QByteArray> theirs = reportLines(reference);
    // The shortened name must not add or drop lines.
    QCOMPARE(ours.size(), theirs.size());
    for (const QByteArray &line : ours)
        QVERIFY2(line.size() <= 79, line.constData());
    QCOMPARE(ours[1], QByteArray("7PLUS error report: A_RATHER.BIN 019 3000"));
    // CRC lines are skipped because the shorter second line changes the CRC; every other line must
    // match the reference byte for byte.
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (i != 1 && !ours[i].startsWith("CRC "))
            QCOMPARE(ours[i], theirs[i]);
    // The report's own CRC line must still match the lines as written.
    QList<QByteArrayView> views(ours.begin(), ours.end());
    const ReportCheck check = checkReportCrc(views, "00");
    QVERIFY(check.crcLineFound);
    QVERIFY(check.crcMatches);
}

// Thin wrapper over runSevenPlus; the exit code is written only when a pointer is given, and the
// return value is the name of the file the run produced.
QString runIn(const QString &folder, const QStringList &arguments, int *exitCode = nullptr) {
    const SevenPlusRun run = runSevenPlus(arguments, folder);
    if (exitCode)
        *exitCode = run.exitCode;
    return run.producedFile;
}

// A folder holding the parts of 08-sp3 (rnd5000.bin in three parts).
bool copyParts(const QString &folder, const QString &step = "08-sp3/step1-encode") {
    // Stops at the first file that cannot be copied and returns false.
    const VectorStep source = stepNamed(step);
    for (const char *name : {"rnd5000.p01", "rnd5000.p02", "rnd5000.p03"})
        if (!copyStepFile(source, name, folder))
            return false;
    return true;
}

// The untouched input from the vectors' inputs folder, against which every decoded file is
// compared.
QByteArray original(const QString &name) {
    return contents(vectorsDir() + "/inputs/" + name);
}

// The lines of a part file (LF line ends as in the vectors).
QList<QByteArray> partLines(const QString &path) {
    // A final LF leaves an empty last element; dropping it makes lines.last() the last real line.
    QList<QByteArray> lines = contents(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeLines(const QString &path, const QList<QByteArray> &lines) {
    // Adds one LF after the last line, the inverse of partLines, so an unchanged list writes back
    // the same bytes.
    writeFile(path, lines.join('\n') + '\n');
}

// The 21-err-cor state after the damaged decode: metafile, index, report, parts.
bool copyIncompleteState(const QString &folder) {
    // Takes the files present before the apply-cor step but leaves out rnd5000.cor, so each test
    // writes its own correction file.
    const VectorStep step = stepNamed("21-err-cor/step4-apply-cor");
    for (const QString &name : step.before)
        if (name != "rnd5000.cor" && !copyStepFile(step, name, folder))
            return false;
    return true;
}

QByteArray correctionFile() {
    // The correction file that the reference made in step3 of 21-err-cor.
    return contents(vectorsDir() + "/21-err-cor/step3-make-cor/rnd5000.cor");
}

// Replaces the CRC line of a correction file with the one its lines call for.
QByteArray withFreshCrc(const QByteArray &correction) {
    // The correction must hold a " P00:" line followed by its CRC line.
    QList<QByteArray> lines = correction.split('\n');
    const qsizetype crcLine = lines.indexOf(QByteArray(" P00:")) + 1;
    QList<QByteArrayView> checked(lines.begin() + 1, lines.begin() + crcLine);
    // The number is written in upper-case hex without leading zeros, so 0x4E73 gives "CRC 4E73"
    // and 0x0ABC would give "CRC ABC".
    lines[crcLine] = "CRC " + QByteArray::number(reportCrc(checked), 16).toUpper();
    return lines.join('\n');
}

} // namespace

// Slots run in declaration order after initTestCase; each works in its own temporary folder, so no
// slot depends on another's files.
class TestSevenPlusDecoder : public QObject {
    Q_OBJECT

private slots:
    // Every other slot reads the vectors; on failure the message names the folder that was tried.
    void initTestCase() { QVERIFY2(prepareVectors(), qPrintable(vectorsDir())); }

    void decodesLikeTheReference_data() {
        QTest::addColumn<QString>("stepName");
        // Steps whose first argument names an input file are encoding steps and are skipped here.
        const QStringList inputs = QDir(vectorsDir() + "/inputs").entryList(QDir::Files);
        int rows = 0;
        for (const VectorStep &step : manifestSteps()) {
            // Encoding steps start from an original file; test_sevenplusencoder has them.
            if (step.arguments.isEmpty() || inputs.contains(step.arguments.first()) ||
                notCovered.contains(step.name))
                continue;
            QTest::newRow(qPrintable(step.name)) << step.name;
            ++rows;
        }
        // Guards against a manifest that shrinks without anyone noticing; fewer than 40 decoding
        // steps fails.
        QVERIFY(rows >= 40);
    }

    void decodesLikeTheReference() {
        QFETCH(QString, stepName);
        const VectorStep step = stepNamed(stepName);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &name : step.before)
            QVERIFY2(copyStepFile(step, name, folder.path()), qPrintable(name));
        // The program runs in the temporary folder; the test's own working directory must be the
        // same afterwards.
        const QString currentBefore = QDir::currentPath();

        const SevenPlusRun run =
            runSevenPlus(step.arguments + QStringList{"-Q", "-Y"}, folder.path());

        QCOMPARE(QDir::currentPath(), currentBefore);
        // The deviating map overrides the manifest's exit code only for the steps it names.
        QCOMPARE(run.exitCode, deviatingExitCodes.value(stepName, step.exitCode));
        QStringList created = step.created;
        created.removeAll("7plus.out"); // -q has no screen to replace
        // The coder succeeds where the reference fails here, so it creates the correction file the
        // reference could not.
        if (stepName.startsWith("33-long-err-line/step3"))
            created = QStringList{"a_rather.cor"};
        // Expected listing = files before + files created − files deleted, without duplicates and
        // sorted, so filesIn must return sorted names for the comparison to hold.
        QStringList expected = step.before + created;
        for (const QString &name : step.deleted)
            expected.removeAll(name);
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(filesIn(folder.path()), expected);
        // The name the run reports as produced must be one of the files it created.
        if (!created.isEmpty())
            QVERIFY2(created.contains(run.producedFile), qPrintable(run.producedFile));
        // Round-trip steps end with the original file, whose name, bytes and modification time
        // must all come back.
        if (!step.roundTrip.isEmpty()) {
            QCOMPARE(run.producedFile, step.roundTrip);
            QCOMPARE(contents(folder.filePath(step.roundTrip)), original(step.roundTrip));
            // The stop line's timestamp becomes the file's modification time again.
            QCOMPARE(QFileInfo(folder.filePath(step.roundTrip)).lastModified().toUTC(), vectorTime);
        }
        // Only created files for which the vector keeps a copy are compared; the others are
        // checked just by the listing.
        for (const QString &name : created) {
            const QString stored = vectorsDir() + '/' + stepName + '/' + name;
            if (!QFile::exists(stored))
                continue;
            const QByteArray written = contents(folder.filePath(name));
            // The long-name report cannot match byte for byte, so it gets the line-by-line
            // comparison with the shortened second line.
            if (stepName == longReportLineStep && name.endsWith(".err"))
                compareShortenedReport(written, contents(stored));
            else if (isTextFile(name))
                QCOMPARE(written, withCrLf(contents(stored)));
            else
                QCOMPARE(written, contents(stored));
        }
    }

    // One substitution, deletion or insertion is repaired and marked rebuilt; two damages in one
    // line make decoding fail; trailing blanks and the crc15 symbol row decode without a rebuild.
    void codeLineRepair_data() {
        QTest::addColumn<QString>("damage"); // s = substitute, d = delete, i = insert, b = blanks
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("intact") << "s" << QList<int>{} << true << false;
        QTest::newRow("trailing blanks") << "b" << QList<int>{} << true << false;
        QTest::newRow("crc15 symbol hit") << "s" << QList<int>{67} << true << false;
        for (int position : {0, 30, 63, 64, 66}) {
            QTest::addRow("substituted at %d", position)
                << "s" << QList<int>{position} << true << true;
            QTest::addRow("deleted at %d", position) << "d" << QList<int>{position} << true << true;
            QTest::addRow("inserted at %d", position)
                << "i" << QList<int>{position} << true << true;
        }
        QTest::newRow("two substituted") << "s" << QList<int>{10, 20} << false << false;
        QTest::newRow("two deleted") << "d" << QList<int>{10, 20} << false << false;
        QTest::newRow("two inserted") << "i" << QList<int>{10, 20} << false << false;
    }

    void codeLineRepair() {
        QFETCH(QString, damage);
        QFETCH(QList<int>, positions);
        QFETCH(bool, decodes);
        QFETCH(bool, rebuilt);
        QByteArray block;
        // A fixed block with bytes i*37+11 wrapping in char: i=0 gives 11, i=1 gives 48, i=7 gives
        // 270, which wraps to 14.
        for (int i = 0; i < sevenplusline::bytesPerLine; ++i)
            block.append(char(i * 37 + 11));
        // The line is coded with number 300, which decodeCodeLine must return unchanged.
        const QByteArray line = sevenplusline::codeLine(block, 300);
        QCOMPARE(line.size(), sevenplusline::lineLength);
        QByteArray received = line;
        // Damage is applied from the last position backwards, so an insert or delete at 20 does
        // not shift the byte that position 10 refers to.
        for (qsizetype i = positions.size() - 1; i >= 0; --i) {
            const int position = positions[i];
            // Swapping 'A' and 'B' makes sure the substituted byte always differs from the
            // original.
            if (damage == "s")
                received[position] = received[position] == 'A' ? 'B' : 'A';
            else if (damage == "d")
                received.remove(position, 1);
            else
                received.insert(position, 'A');
        }
        // The "b" rows have no positions, so the loop leaves the line intact and only blanks are
        // appended.
        if (damage == "b")
            received += "   ";

        const std::optional<sevenplusline::CodeLine> decoded =
            sevenplusline::decodeCodeLine(received);

        QCOMPARE(decoded.has_value(), decodes);
        if (decodes) {
            QCOMPARE(decoded->data, block);
            QCOMPARE(decoded->number, 300);
            QCOMPARE(decoded->rebuilt, rebuilt);
        }
    }

    // The expected reports show that a line arriving after a higher-numbered one counts as
    // missing, while a repeat of the line just received is harmless.
    void linesOutOfOrderAreMissing_data() {
        QTest::addColumn<QList<int>>("order"); // code lines of part 2 in the order received
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("missing"); // the report's line for part 2
        QList<int> all;
        for (int i = 0; i < 27; ++i)
            all << i;
        QList<int> swapped = all;
        swapped.swapItemsAt(3, 4);
        QList<int> duplicated = all;
        duplicated.insert(6, 5);
        QList<int> backwards = all;
        backwards.move(20, 2);
        QTest::newRow("in order") << all << 0 << QByteArray();
        QTest::newRow("a line repeated") << duplicated << 0 << QByteArray();
        QTest::newRow("two swapped") << swapped << 11 << QByteArray("003 FFF");
        QTest::newRow("late line early") << backwards << 11
                                         << QByteArray("002 003 004 005 006 007 008 009 00A 00B "
                                                       "00C 00D 00E 00F 010 011 012 013\nFFF");
    }

    // Only part 2 is rewritten; parts 1 and 3 stay as the vector made them.
    void linesOutOfOrderAreMissing() {
        QFETCH(QList<int>, order);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, missing);
        QTemporaryDir folder;
        QVERIFY(copyParts(folder.path()));
        const QString part2 = folder.filePath("rnd5000.p02");
        const QList<QByteArray> lines = partLines(part2);
        // lines[0] is the part's first line, so code line n sits at lines[1 + n]; the first and
        // last lines are kept in place around the reordered code lines.
        QList<QByteArray> reordered{lines.first()};
        for (int line : order)
            reordered << lines[1 + line];
        reordered << lines.last();
        writeLines(part2, reordered);

        int code = -1;
        // Decoding is started from part 1; the program picks up the other parts itself.
        const QString produced = runIn(folder.path(), {"rnd5000.p01"}, &code);

        QCOMPARE(code, exitCode);
        if (exitCode == 0) {
            QCOMPARE(contents(folder.filePath(produced)), original("rnd5000.bin"));
            return;
        }
        QCOMPARE(produced, QString("rnd5000.err"));
        const QByteArray report = contents(folder.filePath(produced)).replace("\r\n", "\n");
        // The report block for part 2 must list exactly the expected numbers and then the
        // bracketed line of the series.
        QVERIFY2(report.contains("\n02\n" + missing + "\n[582F645C]\n"), report.constData());
    }

    // Upper-case part names must still decode to the lower-case rnd5000.bin, and after the run
    // only the decoded file is left.
    void upperCasePartNames() {
        // The program names the parts it cuts out of messages after their stop lines.
        QTemporaryDir folder;
        QVERIFY(copyParts(folder.path()));
        for (const QString &name : filesIn(folder.path()))
            QVERIFY(QFile::rename(folder.filePath(name), folder.filePath(name.toUpper())));
        int code = -1;
        QCOMPARE(runIn(folder.path(), {"RND5000.P01", "-k", "-Q", "-Y"}, &code),
                 QString("rnd5000.bin"));
        QCOMPARE(code, 0);
        QCOMPARE(filesIn(folder.path()), QStringList{"rnd5000.bin"});
    }

    // Part 1 of another file under the name of an incomplete series: the old state goes
    // aside as NAME$1 and the new file is decoded.
    void anotherFileMovesTheOldStateAside() {
        QTemporaryDir folder;
        // Parts are removed so only the series state files of the damaged decode remain, and their
        // bytes are kept for later comparison.
        QVERIFY(copyIncompleteState(folder.path()));
        for (const char *part : {"rnd5000.p01", "rnd5000.p02", "rnd5000.p03"})
            QVERIFY(QFile::remove(folder.filePath(part)));
        const QStringList state{"rnd5000.7ix", "rnd5000.7mf", "rnd5000.err"};
        QCOMPARE(filesIn(folder.path()), state);
        QList<QByteArray> before;
        for (const QString &name : state)
            before << contents(folder.filePath(name));
        QTemporaryDir sender;
        // 7000 bytes of i*13/7 truncated to char, so the new file cannot be mistaken for
        // rnd5000.bin.
        QByteArray other(7000, '\0');
        for (qsizetype i = 0; i < other.size(); ++i)
            other[i] = char(i * 13 / 7);
        writeFile(sender.filePath("rnd5000.dat"), other);
        // Encoding into two parts under the same base name "rnd5000" puts the new file in conflict
        // with the old series.
        QCOMPARE(runIn(sender.path(), {"rnd5000.dat", "-sp", "2"}), QString("rnd5000.p01"));
        for (const char *part : {"rnd5000.p01", "rnd5000.p02"})
            QVERIFY(QFile::copy(sender.filePath(part), folder.filePath(part)));

        int code = -1;
        QCOMPARE(runIn(folder.path(), {"rnd5000.p01", "-k"}, &code), QString("rnd5000.dat"));
        QCOMPARE(code, 0);
        QCOMPARE(contents(folder.filePath("rnd5000.dat")), other);
        // The old state files get "$1" added to their base name and keep their bytes; the new file
        // is decoded beside them.
        QCOMPARE(filesIn(folder.path()),
                 (QStringList{"rnd5000$1.7ix", "rnd5000$1.7mf", "rnd5000$1.err", "rnd5000.dat"}));
        for (qsizetype i = 0; i < state.size(); ++i)
            QCOMPARE(contents(folder.filePath(QString(state[i]).replace("rnd5000", "rnd5000$1"))),
                     before[i]);
    }

    // Path separators and parent steps become underscores, device names get a leading '_', names
    // of parts or series state files get a trailing '_', empty or dot-only names fall back to the
    // lower-cased 8.3 name, and with nothing usable the name is 7plus.bin, capped at 200
    // characters.
    void safeOutputNames_data() {
        QTest::addColumn<QByteArray>("longName");
        QTest::addColumn<QByteArray>("name83");
        QTest::addColumn<QString>("expected");
        const QByteArray plain = "RND5000.BIN";
        QTest::newRow("plain") << QByteArray("My Long File.Name.tar.gz") << plain
                               << "My Long File.Name.tar.gz";
        QTest::newRow("parent folders")
            << QByteArray("../../etc/passwd") << plain << "_.._etc_passwd";
        QTest::newRow("backslashes") << QByteArray("..\\..\\boot.ini") << plain << "_.._boot.ini";
        QTest::newRow("absolute") << QByteArray("/etc/passwd") << plain << "_etc_passwd";
        QTest::newRow("drive") << QByteArray("C:\\autoexec.bat") << plain << "C__autoexec.bat";
        QTest::newRow("device") << QByteArray("CON") << plain << "_CON";
        QTest::newRow("device with extension") << QByteArray("nul.txt") << plain << "_nul.txt";
        QTest::newRow("printer") << QByteArray("LPT1") << plain << "_LPT1";
        QTest::newRow("serial port") << QByteArray("com1.bin") << plain << "_com1.bin";
        QTest::newRow("mixed case device") << QByteArray("Aux.c") << plain << "_Aux.c";
        QTest::newRow("dot dot") << QByteArray("..") << plain << "rnd5000.bin";
        QTest::newRow("dot") << QByteArray(".") << plain << "rnd5000.bin";
        QTest::newRow("empty") << QByteArray() << plain << "rnd5000.bin";
        QTest::newRow("control characters") << QByteArray("a\x01"
                                                          "b\x7f.txt")
                                            << plain << "a_b_.txt";
        QTest::newRow("trailing dot and blank") << QByteArray("name. ") << plain << "name";
        // Never the name of a part or the state of any series, this one's or another's.
        QTest::newRow("series working file")
            << QByteArray("rnd5000.7mf") << plain << "rnd5000.7mf_";
        QTest::newRow("other report") << QByteArray("notes.err") << plain << "notes.err_";
        QTest::newRow("another series' part") << QByteArray("OTHER.P01") << plain << "OTHER.P01_";
        QTest::newRow("another series' index") << QByteArray("x.7IX") << plain << "x.7IX_";
        QTest::newRow("single part") << QByteArray("x.7pl") << plain << "x.7pl_";
        QTest::newRow("numbered correction") << QByteArray("x.c0a") << plain << "x.c0a_";
        QTest::newRow("8.3 name of a part") << QByteArray() << QByteArray("X.P02") << "x.p02_";
        QTest::newRow("not a part") << QByteArray("x.p1") << plain << "x.p1";
        QTest::newRow("hostile 8.3 name") << QByteArray() << QByteArray("..\\CON") << "_con";
        QTest::newRow("nothing usable") << QByteArray("...") << QByteArray("..") << "7plus.bin";
        QTest::newRow("too long") << QByteArray(300, 'a') << plain << QString(200, 'a');
    }

    void safeOutputNames() {
        QFETCH(QByteArray, longName);
        QFETCH(QByteArray, name83);
        QFETCH(QString, expected);
        QCOMPARE(safeOutputName(longName, name83), expected);
    }

    // The parts go into root/work, so a file written one level up would show up in root's listing.
    void hostileLongNameStaysInTheFolder() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("work"));
        const QString work = root.filePath("work");
        QVERIFY(copyParts(work));
        const QString part1 = work + "/rnd5000.p01";
        QList<QByteArray> lines = partLines(part1);
        // The second line carries the long name between slashes, which is what gets replaced.
        QVERIFY(lines[1].startsWith("/rnd5000.bin/"));
        // A '/' would end the name, so a hostile sender climbs with backslashes.
        lines[1] = sevenplusline::markedLine("/..\\..\\escaped.bin/" + QByteArray(43, '/'), '*');
        writeLines(part1, lines);

        int code = -1;
        const QString produced = runIn(work, {"rnd5000.p01"}, &code);

        QCOMPARE(code, 0);
        QCOMPARE(produced, QString("_.._escaped.bin"));
        QCOMPARE(contents(work + '/' + produced), original("rnd5000.bin"));
        // Root must still hold nothing but "work": the hostile name was cleaned instead of
        // climbing out.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"work"});
    }

    // Part 2 is cut in 23-byte steps; the full length is reached only if its size is a multiple of
    // 23.
    void truncatedPartsNeverCrash() {
        QTemporaryDir folder;
        QVERIFY(copyParts(folder.path()));
        const QByteArray part2 = contents(folder.filePath("rnd5000.p02"));
        const QStringList parts = filesIn(folder.path());
        for (qsizetype cut = 0; cut <= part2.size(); cut += 23) {
            writeFile(folder.filePath("rnd5000.p02"), part2.left(cut));
            // State files from the previous cut are removed so each cut is decoded from scratch.
            for (const char *state : {"rnd5000.7mf", "rnd5000.7ix", "rnd5000.err"})
                QFile::remove(folder.filePath(state));
            int code = -1;
            const QString produced = runIn(folder.path(), {"rnd5000.p01"}, &code);
            // Any other exit code, or a crash, fails and reports the cut length.
            QVERIFY2(QList<int>({0, 3, 5, 11}).contains(code), qPrintable(QString::number(cut)));
            // Only cut 0 is below 7 here; an empty part 2 must end with exit code 3.
            if (cut < 7)
                QCOMPARE(code, 3);
            if (code == 0)
                QCOMPARE(contents(folder.filePath(produced)), original("rnd5000.bin"));
            if (code == 11)
                QVERIFY(QFile::exists(folder.filePath("rnd5000.err")));
            // The decoded file is removed so the next cut cannot pass on an old result.
            QFile::remove(folder.filePath("rnd5000.bin"));
        }
        // Part 2 is restored to its full bytes after the last cut.
        writeFile(folder.filePath("rnd5000.p02"), part2);
    }

    void garbageParts_data() {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<int>("exitCode");
        QByteArray noise(20000, '\0');
        // Seed 7 makes the noise the same on every run, so a failing row can be reproduced.
        QRandomGenerator random(7);
        for (char &c : noise)
            c = char(random.bounded(256));
        const QByteArray header = " go_7+. 001 of 001 HUGE.BIN     ";
        // Empty input or pure noise gives 3; a start mark or a header the program rejects gives 5;
        // a header it accepts followed by garbage gives 11 and leaves state files.
        QTest::newRow("empty") << QByteArray() << 3;
        QTest::newRow("noise") << noise << 3;
        QTest::newRow("start mark and noise") << " go_7+." + noise << 5;
        QTest::newRow("start mark alone") << QByteArray(" go_7+.\n") << 5;
        QTest::newRow("size beyond any split")
            << sevenplusline::markedLine(header + "9999999 0040 FFF (7PLUS v2.2) ", char(0xDB)) +
                   '\n'
            << 5;
        QTest::newRow("zero parts")
            << sevenplusline::markedLine(" go_7+. 001 of 000 HUGE.BIN      0000100 0040 002 "
                                         "(7PLUS v2.2) ",
                                         char(0xDB)) +
                   '\n'
            << 5;
        QTest::newRow("split cannot hold the size")
            << sevenplusline::markedLine(header + "0001000 0040 002 (7PLUS v2.2) ", char(0xDB)) +
                   '\n'
            << 5;
        QTest::newRow("header then noise")
            << sevenplusline::markedLine(header + "0000100 0040 002 (7PLUS v2.2) ", char(0xDB)) +
                   '\n' + noise
            << 11;
        QTest::newRow("header then long lines")
            << sevenplusline::markedLine(header + "0000100 0040 002 (7PLUS v2.2) ", char(0xDB)) +
                   '\n' + QByteArray(100000, '!')
            << 11;
    }

    // The single input is named huge.7pl; only the rows with exit code 11 may add files to the
    // folder.
    void garbageParts() {
        QFETCH(QByteArray, part);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        writeFile(folder.filePath("huge.7pl"), part);
        int code = -1;
        runIn(folder.path(), {"huge.7pl"}, &code);
        QCOMPARE(code, exitCode);
        QStringList expected{"huge.7pl"};
        // Exit 11 leaves the index, metafile and report beside the input.
        if (exitCode == 11)
            expected = QStringList{"huge.7ix", "huge.7mf", "huge.7pl", "huge.err"};
        QCOMPARE(filesIn(folder.path()), expected);
    }

    void correctionFiles_data() {
        QTest::addColumn<QByteArray>("correction");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // The correction file made by the reference; each row changes one thing in it.
        const QByteArray good = correctionFile();
        QByteArray badCrc = good;
        badCrc.replace("CRC 4E73", "CRC 4E74");
        QByteArray noCrc = good;
        noCrc.replace("CRC 4E73\n", "");
        QByteArray otherFile = good;
        otherFile.replace("RND5000.BIN 5000", "OTHER.BIN 5000");
        // The CRC is recomputed after the changed value, so only the bracketed value differs and
        // the CRC check still passes.
        const QByteArray otherTime = withFreshCrc(QByteArray(good).replace("582F645C", "582F645E"));
        QList<QByteArray> lines = good.split('\n');
        // Removes the " P03:" line and the two after it, and the CRC is recomputed so the file
        // still passes its check.
        const qsizetype second = lines.indexOf(" P03:");
        lines.remove(second, 3); // the entry for part 3
        const QByteArray partial = withFreshCrc(lines.join('\n'));
        // A wrong or missing CRC and another file name give 7, another bracketed value gives 18,
        // and -f turns the CRC and bracketed-value failures into success.
        QTest::newRow("intact") << good << QStringList{} << 0;
        QTest::newRow("wrong crc") << badCrc << QStringList{} << 7;
        QTest::newRow("wrong crc forced") << badCrc << QStringList{"-f"} << 0;
        QTest::newRow("no crc line") << noCrc << QStringList{} << 7;
        QTest::newRow("no crc line forced") << noCrc << QStringList{"-f"} << 0;
        QTest::newRow("other file") << otherFile << QStringList{} << 7;
        QTest::newRow("other timestamp") << otherTime << QStringList{} << 18;
        QTest::newRow("other timestamp forced") << otherTime << QStringList{"-f"} << 0;
        QTest::newRow("one line left") << partial << QStringList{} << 16;
    }

    void correctionFiles() {
        QFETCH(QByteArray, correction);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        // Each row starts from the state after the damaged decode, with parts, metafile, index and
        // report.
        QVERIFY(copyIncompleteState(folder.path()));
        writeFile(folder.filePath("rnd5000.cor"), correction);

        int code = -1;
        const QString produced = runIn(folder.path(), QStringList{"rnd5000.cor"} + options, &code);

        QCOMPARE(code, exitCode);
        // A successful correction writes the original file and removes the metafile.
        if (code == 0) {
            QCOMPARE(contents(folder.filePath(produced)), original("rnd5000.bin"));
            QVERIFY(!QFile::exists(folder.filePath("rnd5000.7mf")));
            return;
        }
        // After any failure the decoded file is absent and the metafile stays, so a later
        // correction can still be applied.
        QVERIFY(!QFile::exists(folder.filePath("rnd5000.bin")));
        QVERIFY(QFile::exists(folder.filePath("rnd5000.7mf")));
        const QByteArray report = contents(folder.filePath("rnd5000.err")).replace("\r\n", "\n");
        QCOMPARE(report.contains("\n02\n005 FFF\n"), exitCode != 16);
        QVERIFY(report.contains("\n03\n00A FFF\n"));
    }

    // With -k a damaged decode leaves only index, metafile and report, and applying the correction
    // afterwards leaves only the decoded file.
    void killKeepsTheMetafileUntilCorrected() {
        QTemporaryDir folder;
        const VectorStep damaged = stepNamed("21-err-cor/step2-decode-damaged");
        for (const QString &name : damaged.before)
            QVERIFY(copyStepFile(damaged, name, folder.path()));
        int code = -1;
        QCOMPARE(runIn(folder.path(), {"rnd5000.p01", "-k", "-Q", "-Y"}, &code),
                 QString("rnd5000.err"));
        QCOMPARE(code, 11);
        QCOMPARE(filesIn(folder.path()),
                 QStringList({"rnd5000.7ix", "rnd5000.7mf", "rnd5000.err"}));

        writeFile(folder.filePath("rnd5000.cor"), correctionFile());
        QCOMPARE(runIn(folder.path(), {"rnd5000.cor", "-k", "-Q", "-Y"}, &code),
                 QString("rnd5000.bin"));
        QCOMPARE(code, 0);
        QCOMPARE(filesIn(folder.path()), QStringList{"rnd5000.bin"});
        QCOMPARE(contents(folder.filePath("rnd5000.bin")), original("rnd5000.bin"));
    }

    void brokenIndex() {
        QTemporaryDir folder;
        QVERIFY(copyIncompleteState(folder.path()));
        writeFile(folder.filePath("rnd5000.cor"), correctionFile());
        // Cutting the last 9 bytes from the index must end with exit code 7 and no decoded file.
        QByteArray index = contents(folder.filePath("rnd5000.7ix"));
        writeFile(folder.filePath("rnd5000.7ix"), index.left(index.size() - 9));
        int code = -1;
        runIn(folder.path(), {"rnd5000.cor"}, &code);
        QCOMPARE(code, 7);
        QVERIFY(!QFile::exists(folder.filePath("rnd5000.bin")));
    }

    // Each missing input, whatever its suffix, gives exit code 2, and no run may create a file.
    void nothingToDecode() {
        QTemporaryDir folder;
        for (const char *name : {"absent", "absent.p01", "absent.7pl", "absent.cor", "absent.7ix",
                                 "absent.err", "A.P0B"}) {
            int code = -1;
            runIn(folder.path(), {name}, &code);
            QCOMPARE(code, 2);
        }
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    // On success standard output holds just the decoded name and a line feed; with part 2 missing
    // the exit code is 2 and standard error reports "File not found.".
    void commandLineNamesTheDecodedFile_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("complete") << QStringList{"rnd5000.p01", "rnd5000.p02", "rnd5000.p03"} << 0
                                  << QByteArray("rnd5000.bin\n") << QByteArray();
        QTest::newRow("part missing") << QStringList{"rnd5000.p01", "rnd5000.p03"} << 2
                                      << QByteArray() << QByteArray("File not found.");
    }

    void commandLineNamesTheDecodedFile() {
        QFETCH(QStringList, parts);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, error);
        QTemporaryDir folder;
        const VectorStep source = stepNamed("08-sp3/step1-encode");
        for (const QString &name : parts)
            QVERIFY(copyStepFile(source, name, folder.path()));
        // QProcess is used directly because the helpers do not expose the program's standard
        // output and error.
        QProcess coder;
        coder.setWorkingDirectory(folder.path());
        coder.start(KRX_SEVENPLUS_PROGRAM, {"rnd5000.p01", "-k", "-Q", "-Y"});
        // A run that takes longer than 60 seconds fails the test.
        QVERIFY(coder.waitForFinished(60000));
        QCOMPARE(coder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(coder.exitCode(), exitCode);
        QCOMPARE(coder.readAllStandardOutput(), out);
        QVERIFY(coder.readAllStandardError().contains(error));
    }
};

// The tests need an application object but no GUI.
QTEST_GUILESS_MAIN(TestSevenPlusDecoder)
#include "test_sevenplusdecoder.moc"
