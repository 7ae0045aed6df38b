/*
 * Rewrites list files through ListRewriter. rewrite scans a list in blocks and hands the records a
 * predicate keeps to the rewriter, committing only when the scan and every add succeeded.
 * RepairList and purgeList each pass a predicate that also counts the kept headers, and the
 * catalog's counters change only after a successful rewrite. purgeList then deletes the message
 * files of removed headers. convertOldLists reads whole files and feeds decoded older records to
 * the rewriter directly. Failures go to the StoreReporter.
 */
#include "store/ListMaintenance.h"

#include "store/DateConversion.h"
#include "store/ListCatalog.h"
#include "store/ListFile.h"
#include "store/ListRewriter.h"
#include "store/MessageFiles.h"
#include "store/OldRecords.h"
#include "store/StoreReporter.h"
#include "store/WholeFile.h"

#include <QFile>
#include <QSet>

namespace krx {

namespace {

// Copies the records that `keep` accepts into a new version of the list and puts it in place.
// `keep` sees every record in file order.
FileStatus rewrite(const QString &listPath, const QString &backupPath, int blockSize,
                   const std::function<bool(const HeaderRecord &)> &keep,
                   ListFile::Tail tail = ListFile::Tail::Refuse) {
    ListRewriter rewriter(listPath, backupPath, blockSize);
    FileStatus status = rewriter.begin();
    if (!status.ok())
        return status;
    const FileStatus scanned = ListFile(listPath).scan(
        blockSize,
        [&](int, const HeaderRecord &record) {
            // keep runs before status is tested, so a predicate with side effects sees every
            // record even after a failed add. The adds stop at the first failure.
            if (keep(record) && status.ok())
                status = rewriter.add(record);
        },
        tail);
    // A scan failure is returned ahead of an add failure, and commit is not reached in either
    // case.
    if (!scanned.ok())
        return scanned;
    if (!status.ok())
        return status;
    return rewriter.commit();
}

QString systemPath(const char *folder, const QByteArray &name, const char *extension) {
    // The name is taken as Latin-1. The folder strings use backslashes, and the result is passed
    // through directory_.resolve.
    return QLatin1String(folder) + QString::fromLatin1(name) + QLatin1String(extension);
}

} // namespace

ListMaintenance::ListMaintenance(const ProgramDirectory &directory, ListCatalog &catalog,
                                 const StoreReporter &reporter, int blockSize)
    : directory_(directory), catalog_(catalog), reporter_(reporter), blockSize_(blockSize) {}

bool ListMaintenance::RepairList(int listIndex) {
    const QString path = catalog_.listPath(listIndex);
    if (!QFile::exists(path)) {
        reporter_.showPath({storetexts::repairFileMissing, storetexts::repairFileMissingEnd}, path);
        return false;
    }
    const qint32 seenMark = catalog_.list(listIndex).seenMark;
    ListCounters counters;
    // Starting at -1 keeps a record numbered 0. Numbers 5, 7, 7, 6, 9 keep 5, 7 and 9 and drop
    // two.
    qint32 lastKept = -1;
    int dropped = 0;
    // The torn tail of an interrupted append is dropped; the backup keeps the file as it was.
    const FileStatus rewritten = rewrite(
        path, catalog_.backupPath(listIndex), blockSize_,
        [&](const HeaderRecord &record) {
            if (record.number <= lastKept) {
                ++dropped;
                return false;
            }
            lastKept = record.number;
            counters.count(record, seenMark);
            return true;
        },
        ListFile::Tail::Skip);
    // On failure the catalog's counters stay as they were.
    if (!rewritten.ok()) {
        reporter_.report(rewritten.error(), storetexts::repairWriteFailed);
        return false;
    }
    catalog_.setCounted(listIndex, counters);
    if (dropped > 0)
        reporter_.show(storetexts::repairDropped.in(reporter_.language()) +
                       QString::number(dropped) +
                       storetexts::repairDroppedEnd.in(reporter_.language()));
    return true;
}

bool ListMaintenance::PurgeLists(const std::vector<ListDefinition> &lists, const QDateTime &now,
                                 const std::function<void(int position)> &purging) {
    // Ages are compared in whole days, on this value and on each record's stored_time.
    const qint64 today = wholeDays(toRecordDate(now));
    bool rewrote = false;
    for (std::size_t position = 0; position < lists.size(); ++position) {
        if (purging)
            purging(int(position));
        // purgeList comes first so that it runs for every list; with rewrote first, || would skip
        // every list after the first rewrite.
        rewrote = purgeList(lists[position], today) || rewrote;
    }
    return rewrote;
}

bool ListMaintenance::purgeList(const ListDefinition &list, qint64 today) {
    const QString path = directory_.resolve(systemPath("data\\", list.name, ".lst"));
    if (!QFile::exists(path)) {
        reporter_.showPath({storetexts::purgeFileMissing, storetexts::fileMissingEnd}, path);
        return false;
    }
    const std::optional<int> listIndex = catalog_.indexOfFile(list.fileName());
    // A list file missing from the catalog is still purged, counted against mark 0, and its
    // counters are not stored.
    const qint32 seenMark = listIndex ? catalog_.list(*listIndex).seenMark : 0;
    ListCounters counters;
    QSet<qint32> keptNumbers;
    QList<qint32> removedNumbers;
    const FileStatus rewritten =
        rewrite(path, directory_.resolve(systemPath("data\\", list.name, ".bak")), blockSize_,
                [&](const HeaderRecord &record) {
                    const std::optional<int> days =
                        list.retention.daysFor(record.kind, record.status);
                    // A header goes when its kind and status have at least one retention day and
                    // its age reaches them. With 30 days, a header stored 30 days ago goes and one
                    // stored 29 days ago stays. No days, or 0, keeps it.
                    if (days && *days >= 1 && today - wholeDays(record.stored_time) >= *days) {
                        removedNumbers << record.number;
                        return false;
                    }
                    // Kept numbers are remembered because a removed header may share its number
                    // with one that stays.
                    keptNumbers.insert(record.number);
                    counters.count(record, seenMark);
                    return true;
                });
    if (!rewritten.ok()) {
        reporter_.report(rewritten.error(), storetexts::purgeWriteFailed);
        return false;
    }
    if (listIndex)
        catalog_.setCounted(*listIndex, counters);
    // The messages go only once the new list is in place, and never one a kept header names.
    const MessageFolder folder(directory_.resolve(systemPath("mail\\", list.name, "")));
    // A number may appear twice. The second removal finds no file, because removeMessage forgets
    // each name it deletes.
    for (const qint32 number : std::as_const(removedNumbers)) {
        if (keptNumbers.contains(number))
            continue;
        // Deletion stops at the first failure, yet true is returned because the list itself was
        // rewritten.
        if (const FileStatus removed = folder.removeMessage(number); !removed.ok()) {
            reporter_.report(removed.error());
            break;
        }
    }
    return true;
}

void ListMaintenance::convertOldLists() {
    for (int list = 0; list < catalog_.count(); ++list) {
        const QString path = catalog_.listPath(list);
        const FileResult<QByteArray> read = readWholeFile(path);
        if (!read.ok())
            continue; // a missing list is reported when the lists are counted
        const QByteArray &content = read.value();
        const bool current = content.startsWith(ListFile::mark) &&
                             (content.size() - ListFile::markBytes) % HeaderRecord::byteSize == 0;
        if (current)
            continue;
        // A file of neither format is reported with its length and left unchanged. An empty file
        // passes this test and is rewritten with no records.
        if (content.size() % oldListRecordBytes != 0) {
            reporter_.report(
                faultyFile(path, storetexts::lengthInBytes, QString::number(content.size())),
                storetexts::listNotConverted);
            continue;
        }
        ListRewriter rewriter(path, catalog_.backupPath(list), blockSize_);
        FileStatus status = rewriter.begin();
        // The source is the content already in memory, not a scan. The adds stop at the first
        // failure, and commit runs only if all succeeded.
        for (qsizetype at = 0; status.ok() && at < content.size(); at += oldListRecordBytes)
            status = rewriter.add(decodeOldListRecord(content.constData() + at));
        if (status.ok())
            status = rewriter.commit();
        if (!status.ok())
            reporter_.report(status.error());
    }
}

} // namespace krx
