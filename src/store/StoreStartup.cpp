/*
 * Brings the store up at program start: reads the list definitions, makes the folders, restores
 * lists from backups, creates missing list and number files, converts old-format lists, counts
 * headers and loads the sorting rules. run keeps that order and returns the starting numbers and
 * rules, or nothing when the lists cannot be defined. Every other failure is reported and startup
 * goes on.
 */
#include "store/StoreStartup.h"

#include "store/ListCatalog.h"
#include "store/ListFile.h"
#include "store/ListMaintenance.h"
#include "store/NumberFile.h"
#include "store/StoreReporter.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>

namespace krx {

namespace {

constexpr qint32 firstLocalCounter = 100;

} // namespace

StoreStartup::StoreStartup(const ProgramDirectory &directory, ListCatalog &catalog,
                           const StoreReporter &reporter, ListMaintenance &maintenance)
    : directory_(directory), catalog_(catalog), reporter_(reporter), maintenance_(maintenance) {}

// newestNumber comes from the default list's number file; localCounter comes from the personal one
// (100 when unreadable) and is raised to the highest personal header number. The order matters:
// the files exist before they are read, the format is converted before scanning, counting uses the
// raised counter to cap the seen mark, and the counter is written back last.
std::optional<StartupState> StoreStartup::run(const QByteArray &ownCall, const QByteArray &homeBbs,
                                              int blockSize) {
    if (!loadLists())
        return std::nullopt;
    createFolders();
    restoreFromBackups();
    createMissingFiles(ownCall, homeBbs);
    StartupState state;
    state.newestNumber = NumberFile(catalog_.numberPath(ListCatalog::defaultList))
                             .read()
                             .value_or(NumberLine{})
                             .first;
    state.localCounter = NumberFile(catalog_.numberPath(ListCatalog::personalList))
                             .read()
                             .value_or(NumberLine{firstLocalCounter, 0})
                             .first;
    checkFormat();
    state.localCounter = std::max(state.localCounter, highestPersonalNumber(blockSize));
    countLists(blockSize, state.localCounter);
    settlePersonalNumbers(state.localCounter);
    state.rules = loadRules();
    return state;
}

// Fewer than two lists stop startup. Lines dropped for a tab are only reported.
bool StoreStartup::loadLists() {
    const FileResult<QByteArray> content =
        readWholeFile(directory_.resolve(QStringLiteral("epurt.ini")));
    if (!content.ok()) {
        reporter_.report(content.error());
        return false;
    }
    const ListDefinitions definitions = parseListDefinitions(content.value());
    if (definitions.tabLinesDropped)
        reporter_.show(storetexts::epurtTab);
    if (definitions.lists.size() < 2) {
        reporter_.show(storetexts::tooFewLists);
        return false;
    }
    catalog_.setLists(definitions.lists);
    return true;
}

// A folder that cannot be made is reported on its own, and the rest are still made.
void StoreStartup::createFolders() {
    QStringList folders{QStringLiteral("mail"), QStringLiteral("data")};
    for (int list = 0; list < catalog_.count(); ++list)
        folders << QStringLiteral("mail\\") + QString::fromLatin1(catalog_.name(list));
    folders << QStringLiteral("decode") << QStringLiteral("pub") << QStringLiteral("autocon")
            << QStringLiteral("7plus_in");
    for (const QString &folder : std::as_const(folders)) {
        const QString path = directory_.resolve(folder);
        if (!QDir().mkpath(path))
            reporter_.report(faultyFile(path, storetexts::folderNotCreated));
    }
}

// A backup is copied only when its list is missing and the backup exists, so an existing list is
// never overwritten. The copy leaves the backup in place, and the notice names both paths.
void StoreStartup::restoreFromBackups() {
    for (int list = 0; list < catalog_.count(); ++list) {
        const QString path = catalog_.listPath(list);
        const QString backup = catalog_.backupPath(list);
        if (QFile::exists(path) || !QFile::exists(backup))
            continue;
        QFile source(backup);
        if (!source.copy(path)) {
            reporter_.report(failedFile(path, source.errorString()));
            continue;
        }
        reporter_.show(storetexts::listRestored.in(reporter_.language())
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
    }
}

// The personal list's number file starts at 100 and may be taken over from one named after the own
// call. The default list's starts at 0 and may come from one named after the home BBS. The others
// are always written new.
void StoreStartup::createMissingFiles(const QByteArray &ownCall, const QByteArray &homeBbs) {
    for (int list = 0; list < catalog_.count(); ++list) {
        if (const FileStatus created = ListFile(catalog_.listPath(list)).create(); !created.ok())
            reporter_.report(created.error());
        if (list == ListCatalog::personalList)
            createNumberFile(list, ownCall, firstLocalCounter);
        else if (list == ListCatalog::defaultList)
            createNumberFile(list, homeBbs, 0);
        else
            createNumberFile(list, {}, 0);
    }
}

// A missing number file is taken over from data\<olderName>.num when there is one, else
// written new.
void StoreStartup::createNumberFile(int listIndex, const QByteArray &olderName, qint32 first) {
    // An existing number file is never touched. A rename moves the older file away from its old
    // name; when the rename fails it is reported and no new file is written.
    const QString path = catalog_.numberPath(listIndex);
    if (QFile::exists(path))
        return;
    if (!olderName.isEmpty()) {
        const QString older = directory_.resolve(
            QStringLiteral("data\\") + QString::fromLatin1(olderName) + QStringLiteral(".num"));
        QFile olderFile(older);
        if (olderFile.exists()) {
            if (!olderFile.rename(path))
                reporter_.report(failedFile(older, olderFile.errorString()));
            return;
        }
    }
    if (const FileStatus written = NumberFile(path).write({first, 0}); !written.ok())
        reporter_.report(written.error());
}

// All old lists are converted when the personal list's leading bytes differ from ListFile::mark.
// When those bytes cannot be read, nothing is converted.
void StoreStartup::checkFormat() {
    const FileResult<QByteArray> lead =
        ListFile(catalog_.listPath(ListCatalog::personalList)).leadingBytes();
    if (lead.ok() && lead.value() != ListFile::mark)
        maintenance_.convertOldLists();
}

// A personal list taken over without its number file holds numbers the counter has not
// handed out yet; they must never be handed out again.
qint32 StoreStartup::highestPersonalNumber(int blockSize) const {
    // Starting at the lowest value means an empty personal list never raises the counter in run's
    // std::max.
    qint32 highest = std::numeric_limits<qint32>::min();
    // A torn tail is reported when the lists are counted; the whole records count here.
    ListFile(catalog_.listPath(ListCatalog::personalList))
        .scan(
            blockSize,
            [&](int, const HeaderRecord &record) { highest = std::max(highest, record.number); },
            ListFile::Tail::Skip);
    return highest;
}

// The personal number file follows a counter raised past the list's numbers and a seen mark
// lowered to the counter.
void StoreStartup::settlePersonalNumbers(qint32 localCounter) {
    // The file is written only when it could be read and differs. For example, a stored {100, 150}
    // with a counter raised to 120 has its seen mark capped to 120 by countLists, and {120, 120}
    // is written.
    const NumberFile file(catalog_.numberPath(ListCatalog::personalList));
    const NumberLine settled{localCounter, catalog_.list(ListCatalog::personalList).seenMark};
    const std::optional<NumberLine> stored = file.read();
    if (!stored || *stored == settled)
        return;
    if (const FileStatus written = file.write(settled); !written.ok())
        reporter_.report(written.error(), storetexts::numberNotSaved);
}

// The personal list's seen mark never stands above `localCounter`, or the headers numbered
// next would not count as new.
void StoreStartup::countLists(int blockSize, qint32 localCounter) {
    // A list whose scan fails is reported and marked uncounted, but its seen mark is still set.
    const PathWording missing{storetexts::countFileMissing, storetexts::fileMissingEnd};
    for (int list = 0; list < catalog_.count(); ++list) {
        qint32 seenMark =
            NumberFile(catalog_.numberPath(list)).read().value_or(NumberLine{}).seenMark;
        if (list == ListCatalog::personalList)
            seenMark = std::min(seenMark, localCounter);
        catalog_.setSeenMark(list, seenMark);
        ListCounters counters;
        const FileStatus scanned =
            ListFile(catalog_.listPath(list)).scan(blockSize, [&](int, const HeaderRecord &record) {
                counters.count(record, seenMark);
            });
        if (scanned.ok()) {
            catalog_.setCounted(list, counters);
        } else {
            reporter_.report(scanned.error(), &missing);
            catalog_.setUncounted(list);
        }
    }
}

// A missing read.ini gives empty rules and startup goes on. Lines with a tab are only reported.
ReadRules StoreStartup::loadRules() {
    const FileResult<QByteArray> content =
        readWholeFile(directory_.resolve(QStringLiteral("read.ini")));
    if (!content.ok()) {
        reporter_.report(content.error());
        return {};
    }
    ReadRules rules = parseReadRules(content.value());
    if (rules.tabLinesFound)
        reporter_.show(storetexts::readIniTab);
    return rules;
}

} // namespace krx
