// Builds a message store of 10 lists holding 100,000 headers (the biggest 50,000) in a
// throw-away program directory and prints how long the store's heavy operations take.

#include "BenchStore.h"
#include "store/ListFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace krx;
using bench::report;

namespace {

// Caps the timed FetchDone calls; the loop also stops early once NextFetch finds nothing more to
// fetch.
constexpr int fetchRuns = 500;

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    bench::BenchStore data;
    MessageStore &store = data.store();
    test::ScriptedPrompter &prompter = data.prompter();
    const StoreSettings &settings = data.settings();
    std::printf("store: %d lists, %d headers, biggest list %d headers, blocks of %d\n",
                bench::listCount, bench::allHeaders, bench::biggestList, settings.headersPerBlock);
    std::printf("peak memory before the store works: %ld kB\n", bench::peakMemoryKb());

    QElapsedTimer timer;
    timer.start();
    // On failure, the last box the prompter recorded (if any) is the only reason at hand, so it
    // goes into the fatal message.
    if (!store.Start())
        qFatal("the store did not start: %s",
               qPrintable(prompter.shown.empty() ? QString() : prompter.shown.back().text));
    report("start-up: folders, files, counting every list", timer.nsecsElapsed());
    std::printf("  %s\n", qPrintable(store.catalog().totalsLine()));

    timer.restart();
    // Timed apart from the store: list 1 is read straight from its file and must come back with
    // the biggest list's 50,000 records, or the run stops.
    const ListContents contents = readListFile(store.listFilePath(1), settings.headersPerBlock);
    const qint64 reading = timer.nsecsElapsed();
    if (contents.error || int(contents.records.size()) != bench::biggestList)
        qFatal("the biggest list was not read");
    report("reading all records of the biggest list", reading);
    std::printf("  %zu records of %zu bytes each in memory\n", contents.records.size(),
                sizeof(HeaderRecord));

    timer.restart();
    store.BuildFetchQueue(true);
    report("BuildFetchQueue over every list", timer.nsecsElapsed());
    std::printf("  %d headers queued\n", store.hakulista().size());

    const QByteArray message = QByteArray("A fetched message.\r\n").repeated(50);
    qint64 fetching = 0;
    int fetched = 0;
    // Each pass writes the 1,000-byte message (50 lines of 20 bytes) to the path the store names.
    // Only the FetchDone call is timed, not the file writing.
    for (; fetched < fetchRuns && store.NextFetch(); ++fetched) {
        const QString path = store.fetchMessagePath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        timer.restart();
        store.FetchDone(path, "Fetched title");
        fetching += timer.nsecsElapsed();
    }
    report("FetchDone x " + QByteArray::number(fetched), fetching);
    // std::max keeps the division defined when nothing was fetched; the figure is then 0 ms.
    std::printf("  %.2f ms each\n", fetching / 1e6 / std::max(fetched, 1));

    timer.restart();
    // Runs last, over the headers left after the fetches, with the 30-day rule that the bench
    // wrote into epurt.ini.
    store.PurgeLists();
    report("PurgeLists over every list", timer.nsecsElapsed());
    std::printf("  %s\n", qPrintable(store.catalog().totalsLine()));
    // Every box the store raised during the run was recorded instead of shown, and this counts
    // them.
    std::printf("boxes shown: %d\n", int(prompter.shown.size()));
    return 0;
}
