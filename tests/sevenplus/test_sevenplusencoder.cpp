/*
 * Checks the 7plus encoder against stored reference vectors. initTestCase prepares the vectors.
 * The data function turns each manifest step that starts from an input file and uses only covered
 * options into a row. Each row runs the encoder in a fresh temporary folder and compares the exit
 * code, error text, written names, folder contents and every file's bytes with the vector. The
 * other tests run the built program as its own process, check the name mapping and the CRC, and
 * cover failures: missing, folder-like or unreadable input, too small a part size, too many parts
 * and bad command lines.
 */
#include "SevenPlusVectors.h"
#include "sevenplus/SevenPlusCommand.h"
#include "sevenplus/SevenPlusEncoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace krx;
using namespace krx::test;

namespace {

// Encoding steps of the vectors that use options the program never passes; they stay out of
// the table until those options exist:
const QMap<QString, QString> notCovered = {
    {"15-cr-separator/step1-encode", "-p (CR line ends)"},
    {"16-join-upl/step1-encode", "-j (one upload file)"},
    {"17-send-term/step1-encode", "-t and -send framing"},
    {"18-send2/step1-encode", "-send2 and -t framing"},
    {"27-options/step1-range", "-r (part range)"},
    {"27-options/step2-simulate", "-sim"},
    {"27-options/step3-encode-fls", "-# (7plus.fls)"},
    {"27-options/step6-alt-name", "-u (other output name)"},
    {"29-dos83-mode/step1-encode-b100", "made by an 8.3-name build"},
    {"29-dos83-mode/step2-encode-longname", "made by an 8.3-name build"},
};

// For each name, the reference file from the vector step is read and passed through withCrLf, and
// the file written into folder must then equal it byte for byte.
void compareWithVector(const QString &stepDir, const QStringList &files, const QString &folder) {
    for (const QString &name : files) {
        const QByteArray expected = withCrLf(contents(stepDir + '/' + name));
        // An empty reference would let an empty or absent output pass, so it fails here, and the
        // message names the file.
        QVERIFY2(!expected.isEmpty(), qPrintable(name));
        QCOMPARE(contents(folder + '/' + name), expected);
    }
}

} // namespace

class TestSevenPlusEncoder : public QObject {
    Q_OBJECT

private slots:
    // If the vectors cannot be prepared, the message shows the vectors folder and no test runs.
    void initTestCase() { QVERIFY2(prepareVectors(), qPrintable(vectorsDir())); }

    // Fixed answers of sevenPlusCrc; the empty input gives zero.
    void crcKnownAnswers() {
        QCOMPARE(sevenPlusCrc(""), quint16(0));
        QCOMPARE(sevenPlusCrc("A"), quint16(0x0041));
        QCOMPARE(sevenPlusCrc("123456789"), quint16(0xBEEF));
        QCOMPARE(sevenPlusCrc(" go_7+."), quint16(0xC40A));
    }

    // stemOf keeps the part before the last dot, lowercased, cut to eight characters, with spaces
    // made underscores: "My Long File.Name" gives "my_long_". headerNameOf uppercases that stem
    // and adds the last extension, and leaves a dotless name as it is.
    void names() {
        QCOMPARE(SevenPlusEncoder::stemOf("My Long File.Name.tar.gz"), QByteArray("my_long_"));
        QCOMPARE(SevenPlusEncoder::headerNameOf("My Long File.Name.tar.gz"),
                 QByteArray("MY_LONG_.GZ"));
        QCOMPARE(SevenPlusEncoder::headerNameOf("README"), QByteArray("README"));
        // Separators and dots never reach a written name.
        QCOMPARE(SevenPlusEncoder::stemOf("..\\a/b.c"), QByteArray("___a_b"));
        QCOMPARE(SevenPlusEncoder::stemOf(".profile"), QByteArray("_"));
    }

    // One row per manifest step whose first argument names a file in the inputs folder and that
    // notCovered does not list.
    void encodesLikeTheReference_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("created");
        const QStringList inputs = QDir(vectorsDir() + "/inputs").entryList(QDir::Files);
        int rows = 0;
        for (const VectorStep &step : manifestSteps()) {
            // Decoding, correcting and extracting steps do not start from an original file.
            if (step.arguments.isEmpty() || !inputs.contains(step.arguments.first()))
                continue;
            if (notCovered.contains(step.name))
                continue;
            // The row tag is the step name, and encodesLikeTheReference uses it to find the vector
            // folder again.
            QTest::newRow(qPrintable(step.name)) << step.arguments << step.exitCode << step.created;
            ++rows;
        }
        // At least 20 rows must remain, so a changed manifest or a failed inputs lookup cannot
        // quietly drop almost every step.
        QVERIFY(rows >= 20);
    }

    void encodesLikeTheReference() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, created);
        // Every argument after the file name must be -sp, -sb, -s or a number. Any other option
        // fails with its name, so a new vector needing it cannot pass or fail for an unrelated
        // reason.
        for (qsizetype i = 1; i < arguments.size(); ++i)
            QVERIFY2(QRegularExpression("^(-sp|-sb|-s|\\d+)$").match(arguments[i]).hasMatch(),
                     qPrintable("option not covered: " + arguments[i]));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(copyInput(arguments.first(), folder.path()));
        const QString currentBefore = QDir::currentPath();

        // -Q and -Y are added only for the run; the option check above saw the vector's arguments
        // without them.
        const SevenPlusRun run = runSevenPlus(arguments + QStringList{"-Q", "-Y"}, folder.path());

        // runSevenPlus gets the folder as an argument and must leave the process's current
        // directory as it found it.
        QCOMPARE(QDir::currentPath(), currentBefore);
        QCOMPARE(run.exitCode, exitCode);
        // The error text is empty exactly when the exit code is zero.
        QCOMPARE(run.error.isEmpty(), exitCode == 0);
        QCOMPARE(run.writtenFiles, created);
        // The folder must hold only the created files and the copied input; the list is sorted
        // before it is compared with filesIn.
        QStringList expectedFiles = created + QStringList{arguments.first()};
        expectedFiles.sort();
        QCOMPARE(filesIn(folder.path()), expectedFiles);
        // The vector folder is vectorsDir plus the data tag, for example "08-sp3/step1-encode".
        compareWithVector(vectorsDir() + '/' + QString::fromLatin1(QTest::currentDataTag()),
                          created, folder.path());
    }

    // Starts the built program in the temporary folder with TZ set to UTC and waits up to 60
    // seconds. With "-sp 3" it must leave exactly three parts beside the input, each equal to the
    // 08-sp3 vector.
    void commandLineEncodesInItsCurrentFolder() {
        QTemporaryDir folder;
        QVERIFY(copyInput("rnd5000.bin", folder.path()));
        QProcess coder;
        coder.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TZ", "UTC");
        coder.setProcessEnvironment(environment);
        coder.start(KRX_SEVENPLUS_PROGRAM, {"rnd5000.bin", "-sp", "3"});
        QVERIFY(coder.waitForFinished(60000));
        QCOMPARE(coder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(coder.exitCode(), 0);
        const QStringList parts{"rnd5000.p01", "rnd5000.p02", "rnd5000.p03"};
        QCOMPARE(filesIn(folder.path()), QStringList({"rnd5000.bin"}) + parts);
        compareWithVector(vectorsDir() + "/08-sp3/step1-encode", parts, folder.path());
    }

    // A name that does not exist gives fileNotFound with an error text, and nothing is written.
    void missingInput() {
        QTemporaryDir folder;
        const SevenPlusRun run = runSevenPlus({"nothing.bin"}, folder.path());
        QCOMPARE(run.exitCode, int(sevenplusexit::fileNotFound));
        QVERIFY(!run.error.isEmpty());
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    // A folder named like an input file is also fileNotFound and nothing is written.
    void folderAsInput() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("sub.bin"));
        QCOMPARE(runSevenPlus({"sub.bin"}, folder.path()).exitCode,
                 int(sevenplusexit::fileNotFound));
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    void unreadableInput() {
        QTemporaryDir folder;
        const QString path = folder.path() + "/locked.bin";
        writeFile(path, "data");
        // Only the owner's write permission remains, so reading should fail. If the probe still
        // opens the file, the user ignores permissions and the test is skipped.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
        QCOMPARE(runSevenPlus({"locked.bin"}, folder.path()).exitCode,
                 int(sevenplusexit::fileNotFound));
        QCOMPARE(filesIn(folder.path()), QStringList{"locked.bin"});
    }

    // Uses 1000 bytes of 'a'. The failed run must leave no part behind. The run at 142 gives the
    // single file a.7pl, named from the stem "a".
    void tooSmallPartSize() {
        QTemporaryDir folder;
        writeFile(folder.path() + "/a.bin", QByteArray(1000, 'a'));
        // Below 142 bytes no line fits beside header and stop line.
        QCOMPARE(runSevenPlus({"a.bin", "-sb", "141"}, folder.path()).exitCode,
                 int(sevenplusexit::writeError));
        QCOMPARE(filesIn(folder.path()), QStringList{"a.bin"});
        // From 142 to 212 the file is not split at all.
        const SevenPlusRun run = runSevenPlus({"a.bin", "-sb", "142"}, folder.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.writtenFiles, QStringList{"a.7pl"});
    }

    // The input is 256 times 62 bytes. With -s 1 the run fails with tooManyParts and writes
    // nothing. With -s 2 it makes 128 parts, and the last is big.p80 because 128 is 80 in
    // hexadecimal.
    void moreThan255Parts() {
        QTemporaryDir folder;
        writeFile(folder.path() + "/big.bin", QByteArray(256 * 62, 'x'));
        QCOMPARE(runSevenPlus({"big.bin", "-s", "1"}, folder.path()).exitCode,
                 int(sevenplusexit::tooManyParts));
        QCOMPARE(filesIn(folder.path()), QStringList{"big.bin"});
        const SevenPlusRun run = runSevenPlus({"big.bin", "-s", "2"}, folder.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.writtenFiles.size(), 128);
        QCOMPARE(run.writtenFiles.last(), QString("big.p80"));
    }

    // The input is named through "../elsewhere". The single part x_y.7pl, whose stem has the inner
    // dot turned into an underscore, appears only in the working folder. The input's folder keeps
    // only the input, and root holds no files.
    void partsStayInTheWorkingFolder() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("work"));
        QVERIFY(QDir(root.path()).mkpath("elsewhere"));
        writeFile(root.path() + "/elsewhere/x.y.bin", QByteArray(100, 'z'));
        const SevenPlusRun run = runSevenPlus({"../elsewhere/x.y.bin"}, root.path() + "/work");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.writtenFiles, QStringList{"x_y.7pl"});
        QCOMPARE(filesIn(root.path() + "/work"), QStringList{"x_y.7pl"});
        QCOMPARE(filesIn(root.path() + "/elsewhere"), QStringList{"x.y.bin"});
        QVERIFY(filesIn(root.path()).isEmpty());
    }

    // Each line must end with sevenPlusUsageError and a message: no arguments, -sp without a
    // value, -sp with a non-number, a negative -s, the unknown -z, and two input names. a.bin must
    // stay the only file.
    void badCommandLines() {
        QTemporaryDir folder;
        writeFile(folder.path() + "/a.bin", "abc");
        for (const QStringList &arguments :
             {QStringList{}, QStringList{"a.bin", "-sp"}, QStringList{"a.bin", "-sp", "x"},
              QStringList{"a.bin", "-s", "-3"}, QStringList{"a.bin", "-z"},
              QStringList{"a.bin", "b.bin"}}) {
            const SevenPlusRun run = runSevenPlus(arguments, folder.path());
            QCOMPARE(run.exitCode, sevenPlusUsageError);
            QVERIFY(!run.error.isEmpty());
        }
        QCOMPARE(filesIn(folder.path()), QStringList{"a.bin"});
    }
};

QTEST_GUILESS_MAIN(TestSevenPlusEncoder)
#include "test_sevenplusencoder.moc"
