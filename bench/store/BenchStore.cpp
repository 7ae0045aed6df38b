/*
 * Builds the throw-away program directory that the store benchmarks run on: three settings files,
 * one list file per list filled with made-up headers, and then the store over that directory. Each
 * header field is derived from the header's number and position, so every run writes the same data
 * apart from the times taken from the clock. Any failed write ends the program through qFatal.
 */
#include "BenchStore.h"

#include "store/DateConversion.h"
#include "store/ListFile.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

namespace krx::bench {

namespace {

// Header i of a list: mostly new bulletins, some of every other status, stored over the last
// 60 days so that the purge (new bulletins kept 30 days) removes about half of the new ones.
HeaderRecord benchHeader(int number, int i, const QDateTime &now) {
    // i % 9 picks only among the first nine entries: six spaces, then Y, R and K. Every hundredth
    // header gets 'r' instead, and every seventh is of kind 'P'.
    static constexpr char statuses[] = {' ', ' ', ' ', ' ', ' ', ' ', 'Y', 'R', 'K', 'r'};
    HeaderRecord r;
    r.kind = i % 7 == 0 ? 'P' : 'B';
    r.status = i % 100 == 0 ? 'r' : statuses[i % 9];
    r.number = number;
    r.bbs_number = number;
    r.size = 1000 + i % 50000;
    r.from = "QQ3ABC";
    r.via = "WW";
    r.to = "ALL";
    r.title = "Benchmark header number " + QByteArray::number(number);
    r.bbs_time = toRecordDate(now.addSecs(-i * 60));
    // i % 60 spreads the stored days from today back to 59 days ago; for example, i = 95 lands 35
    // days back.
    r.stored_time = toRecordDate(now.addDays(-(i % 60)));
    return r;
}

void writeList(const QString &path, int firstNumber, int count, const QDateTime &now) {
    QFile file(path);
    // A list file is the mark followed by records of exactly HeaderRecord::byteSize bytes each,
    // and a short write of either stops the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(ListFile::mark) != ListFile::markBytes)
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 0; i < count; ++i)
        if (file.write(benchHeader(firstNumber + i, i, now).encode()) != HeaderRecord::byteSize)
            qFatal("cannot write %s", qPrintable(path));
}

} // namespace

long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(const QByteArray &what, qint64 nanoseconds) {
    std::printf("%-48s %8.1f ms   (peak memory %ld kB)\n", what.constData(), nanoseconds / 1e6,
                peakMemoryKb());
}

BenchStore::BenchStore() {
    if (!home_.isValid())
        qFatal("no temporary folder");
    QTemporaryDir &home = home_;
    const QDateTime now = clock_.now();
    QByteArray epurt = "OMAT\r\nALL";
    // The 40 spaces put the day count at the 44th character of the ALL line, right after its three
    // letters.
    epurt += QByteArray(44 - 1 - 3, ' ') + "30\r\n"; // new bulletins kept 30 days
    for (int list = 3; list <= listCount; ++list)
        epurt += "L" + QByteArray::number(list) + "\r\n";
    QDir(home.path()).mkpath(QStringLiteral("data"));
    auto write = [&home](const char *name, const QByteArray &content) {
        QFile file(home.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", name);
    };
    write("epurt.ini", epurt);
    write("read.ini", "M > L3.LST       SALE\r\n");
    write("KRX.INI", "[krx asetus]\r\noma kutsu=QQ1ZZZ\r\n");

    writeList(home.filePath(QStringLiteral("data/ALL.lst")), 1, biggestList, now);
    // (100,000 - 50,000) / 9 gives 5,555 headers to each of L3 to L10. OMAT takes the rest, 50,000
    // - 8 × 5,555 = 5,560, so the ten lists add up to exactly 100,000.
    const int perList = (allHeaders - biggestList) / (listCount - 1);
    const int personal = allHeaders - biggestList - perList * (listCount - 2);
    writeList(home.filePath(QStringLiteral("data/OMAT.lst")), 100, personal, now);
    for (int list = 3; list <= listCount; ++list)
        writeList(home.filePath(QStringLiteral("data/L%1.lst").arg(list)), 1, perList, now);

    mainSettings_ = std::make_unique<IniFile>(home.filePath(QStringLiteral("KRX.INI")));
    settings_.ownCall = "QQ1ZZZ";
    settings_.homeBbs = "QQ2BBS";
    // store_ is declared last, so it is destroyed before the clock, prompter, conversion and
    // settings handed to it here.
    store_ = std::make_unique<MessageStore>(ProgramDirectory(home.path()), settings_,
                                            StoreServices{clock_, prompter_, oem_, *mainSettings_});
}

} // namespace krx::bench
