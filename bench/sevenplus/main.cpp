// 7plus figures: encoding and decoding a 5 MB file in 512-line parts, and decoding the same
// series with one damaged character in every tenth line (the repair path). With
// --reference PATH another 7plus coder does the same encode and decode through its command
// line (in its own folder) and its figures are printed beside ours.
//
// Then the collection on two hostile messages: 8,000 tiny sections of distinct names in about
// 279 KB (cut out, then a decode run over them), and a part of 2.5 MB of empty lines (cut out,
// which normalises its lines).

#include "sevenplus/SevenPlusCollection.h"
#include "sevenplus/SevenPlusCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace krx;

namespace {

constexpr qsizetype fileSize = 5 * 1024 * 1024;
constexpr int tinySections = 8000;
constexpr qsizetype emptyLineBytes = 2500 * 1000;
constexpr int processTimeoutMs = 300000;
const QString input = QStringLiteral("data.bin");

struct Figures {
    double encodeSeconds = -1;
    double decodeSeconds = -1;
    double repairSeconds = -1;
};

double timed(const std::function<bool()> &work) {
    QElapsedTimer timer;
    timer.start();
    const bool ok = work();
    return ok ? double(timer.nsecsElapsed()) / 1e9 : -1;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Substitutes one character in every tenth code line of every part.
void damageParts(const QString &folder) {
    for (const QString &name : QDir(folder).entryList({QStringLiteral("data.p*")}, QDir::Files)) {
        QByteArray part = readFile(folder + '/' + name);
        qsizetype lineStart = 0;
        for (int line = 0; lineStart < part.size(); ++line) {
            const qsizetype end = part.indexOf('\n', lineStart);
            if (end < 0)
                break;
            if (line > 2 && line % 10 == 0 && end - lineStart >= 69)
                part[lineStart + 20] = part[lineStart + 20] == 'A' ? 'B' : 'A';
            lineStart = end + 1;
        }
        writeFile(folder + '/' + name, part);
    }
}

using Coder = std::function<int(const QStringList &, const QString &)>;

// Encode, decode, decode with damage; every step must give back the original.
Figures measure(const Coder &coder, const QByteArray &data) {
    Figures figures;
    QTemporaryDir folder;
    if (!folder.isValid() || !writeFile(folder.filePath(input), data))
        return figures;
    figures.encodeSeconds = timed([&] {
        return coder({input, QStringLiteral("-s"), QStringLiteral("512")}, folder.path()) == 0;
    });
    QFile::remove(folder.filePath(input));
    figures.decodeSeconds = timed([&] {
        return coder({QStringLiteral("data.p01")}, folder.path()) == 0 &&
               readFile(folder.filePath(input)) == data;
    });
    QFile::remove(folder.filePath(input));
    damageParts(folder.path());
    figures.repairSeconds = timed([&] {
        return coder({QStringLiteral("data.p01")}, folder.path()) == 0 &&
               readFile(folder.filePath(input)) == data;
    });
    return figures;
}

int runReference(const QString &program, const QStringList &arguments, const QString &folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments + QStringList{QStringLiteral("-y")});
    if (!process.waitForFinished(processTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void printRow(const char *what, double ours, double theirs, bool haveReference) {
    auto rate = [](double seconds) { return seconds > 0 ? fileSize / seconds / 1e6 : 0.0; };
    if (ours < 0)
        std::printf("%-32s failed", what);
    else
        std::printf("%-32s %8.3f s %8.2f MB/s", what, ours, rate(ours));
    if (haveReference) {
        if (theirs < 0)
            std::printf("   | reference failed");
        else
            std::printf("   | reference %8.3f s %8.2f MB/s", theirs, rate(theirs));
    }
    std::printf("\n");
}

// " go_7+." and a stop line naming a part of its own, about 35 bytes each.
QByteArray tinySectionsMessage() {
    QByteArray text = "From: QQ1ZZZ\r\n\r\n";
    for (int i = 0; i < tinySections; ++i)
        text += " go_7+.\r\nx\r\n stop_7+. (t" + QByteArray::number(i) + ".7pl)\r\n";
    return text;
}

// A header line of the full 69 characters, so that normalising walks all the empty lines.
QByteArray emptyLinesMessage() {
    QByteArray text = QByteArray(" go_7+. 001 of 002 EMPTY.BIN    0010000 0040 080 (7PLUS v2.2)")
                          .leftJustified(69, ' ') +
                      "\r\n";
    text += QByteArray(emptyLineBytes, '\n');
    text += " stop_7+. (EMPTY.P01/02) [0]\r\n";
    return text;
}

void printHostile(const char *what, qsizetype bytes, double extract, double decode) {
    std::printf("%-32s %8.0f KB   extract %8.3f s", what, double(bytes) / 1000, extract);
    if (decode >= 0)
        std::printf("   decode run %8.3f s", decode);
    std::printf("\n");
}

// Cuts the message into a fresh decode folder and runs the decode that ends a fetch run.
void measureHostile(const char *what, const QByteArray &message) {
    QTemporaryDir folder;
    const QString decode = folder.filePath(QStringLiteral("decode"));
    const QString decoded = folder.filePath(QStringLiteral("7plus_in"));
    if (!QDir().mkpath(decode) || !QDir().mkpath(decoded))
        return;
    SevenPlusCollection collection(decode, decoded);
    const double extract = timed([&] {
        collection.ExtractSections(message);
        return true;
    });
    const double decodeRun = timed([&] {
        collection.DecodeRun();
        return true;
    });
    printHostile(what, message.size(), extract, decodeRun);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("Another 7plus coder to compare with."),
                                       QStringLiteral("PATH"));
    parser.addOption(reference);
    parser.process(app);

    QByteArray data(fileSize, '\0');
    QRandomGenerator random(1234);
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), fileSize / 4);

    std::printf("7plus: %lld bytes of random data in 512-line parts\n",
                static_cast<long long>(fileSize));
    const Figures ours =
        measure([](const QStringList &arguments,
                   const QString &folder) { return runSevenPlus(arguments, folder).exitCode; },
                data);
    Figures theirs;
    const bool haveReference = parser.isSet(reference);
    if (haveReference) {
        const QString program = parser.value(reference);
        theirs =
            measure([&](const QStringList &arguments,
                        const QString &folder) { return runReference(program, arguments, folder); },
                    data);
    }
    printRow("encode", ours.encodeSeconds, theirs.encodeSeconds, haveReference);
    printRow("decode", ours.decodeSeconds, theirs.decodeSeconds, haveReference);
    printRow("decode, every 10th line damaged", ours.repairSeconds, theirs.repairSeconds,
             haveReference);

    std::printf("\n7plus collection, hostile messages (at most %d sections a message)\n",
                SectionExtractor::maxSectionsPerMessage);
    measureHostile("8,000 tiny sections", tinySectionsMessage());
    measureHostile("a part of empty lines", emptyLinesMessage());
    return 0;
}
