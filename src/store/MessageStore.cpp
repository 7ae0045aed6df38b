/*
 * Keeps the header lists, their counters and their number files in step for the rest of the
 * program. Each status change or append is written to the list file through ListFile first. Only
 * when that write succeeds are the catalog's counters moved and headerChanged or headerAppended
 * emitted, so a failed write leaves counters and views untouched. Start() must succeed before the
 * newest number and local counter go to the number files and before PurgeLists runs. Repairs and
 * purges rewrite list files, after which the transfer queues are cleared and listReplaced tells
 * views to read the list again.
 */
#include "store/MessageStore.h"

#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "store/ListFile.h"
#include "store/MessageFiles.h"
#include "store/NumberFile.h"
#include "store/StoreStartup.h"
#include "store/WholeFile.h"

#include <algorithm>
#include <limits>

namespace krx {

namespace {

// Section of the main settings file that holds the headers-per-block key read in
// StoreSettings::from.
constexpr char generalSection[] = "krx asetus";
// Both the default used when the key is absent and the upper bound of the clamp.
constexpr int maxHeadersPerBlock = 500;
// Passed to NumberFile::writeVerified as the number of tries before a failure is reported.
constexpr int numberWriteAttempts = 3;

// What a header keeps of its status when it gets `newStatus`: the letter it had before it was
// first marked to be killed, while it stays so marked.
char statusKeptBeforeKill(const HeaderRecord &old, char newStatus) {
    // Only a kill mark keeps an earlier letter; any other new status clears it to '\0'.
    if (newStatus != status::toKill)
        return '\0';
    // Example: a header 'Y' marked to kill keeps 'Y'. Marked again while already 'toKill', it
    // keeps its stored 'Y' rather than taking the kill letter itself.
    return old.status == status::toKill ? old.statusBeforeKill : old.status;
}

} // namespace

StoreSettings StoreSettings::from(const Settings &settings, const IniFile &mainFile) {
    StoreSettings result;
    result.language = settings.language;
    result.ownCall = settings.ownCall;
    result.homeBbs = settings.homeBbs;
    // Out-of-range values are pulled in, not rejected: 0 becomes 1 and 800 becomes 500.
    result.headersPerBlock =
        std::clamp(mainFile.readInteger(generalSection, "OTSIKOITA KERRALLA", maxHeadersPerBlock),
                   1, maxHeadersPerBlock);
    return result;
}

// Members are built in declaration order, so reporter_ and catalog_ can use settings_.language and
// directory_ here. savedColumns_ copies the columns the parser has just loaded.
MessageStore::MessageStore(ProgramDirectory directory, StoreSettings settings,
                           StoreServices services, QObject *parent)
    : QObject(parent), directory_(std::move(directory)), settings_(std::move(settings)),
      services_(services), reporter_(services.prompter, settings_.language),
      catalog_(directory_, settings_.language),
      maintenance_(directory_, catalog_, reporter_, settings_.headersPerBlock),
      listParser_(ListColumns::load(services.mainSettings)), savedColumns_(listParser_.columns()) {
    // The catalog's signals are passed on unchanged, so callers connect only to the store.
    connect(&catalog_, &ListCatalog::listLineChanged, this, &MessageStore::listLineChanged);
    connect(&catalog_, &ListCatalog::totalsChanged, this, &MessageStore::totalsChanged);
    connect(&catalog_, &ListCatalog::newMessagesChanged, this, &MessageStore::newMessagesChanged);
}

MessageStore::~MessageStore() = default;

bool MessageStore::Start() {
    // exchange returns the earlier flag, so a second call returns the first call's result without
    // running start-up again.
    if (std::exchange(startAttempted_, true))
        return started_; // what it found was told once
    // A box here would hold up the channels and the TNC behind it: the boxes come after.
    const StoreReporter::AfterHandler afterStart(reporter_);
    StoreStartup startup(directory_, catalog_, reporter_, maintenance_);
    std::optional<StartupState> state =
        startup.run(settings_.ownCall, settings_.homeBbs, settings_.headersPerBlock);
    // On failure started_ stays false and, with startAttempted_ already set, every later call also
    // returns false.
    if (!state)
        return false;
    newestNumber_ = state->newestNumber;
    localCounter_ = state->localCounter;
    rules_ = std::move(state->rules);
    // Announced only after start-up has counted the lists, so the count sent is the loaded one.
    catalog_.announceNewMessages();
    started_ = true;
    return true;
}

// ---- maintenance ----------------------------------------------------------------------------

// Record indexes change when a list is written anew.
void MessageStore::forgetQueues() {
    // The headers in transfer are found again by their numbers when their transfer ends.
    fetchQueue_.clear();
    sendQueue_.clear();
}

void MessageStore::RepairList(int listIndex) {
    // The short-circuit skips maintenance for an unknown index. When nothing is rewritten, the
    // queues keep their record indexes and no signal is sent.
    if (!catalog_.contains(listIndex) || !maintenance_.RepairList(listIndex))
        return;
    forgetQueues();
    emit listReplaced(listIndex);
}

void MessageStore::PurgeLists() {
    // Before start-up nothing is known about the lists, so nothing is purged and no purge signals
    // are sent.
    if (!started_)
        return;
    emit purgeStarted();
    // The list definitions are read again on each purge, so changes to that file take effect
    // without a restart.
    const FileResult<QByteArray> epurt =
        readWholeFile(directory_.resolve(QStringLiteral("epurt.ini")));
    if (epurt.ok()) {
        const ListDefinitions lists = parseListDefinitions(epurt.value());
        // The callback emits purgingList with each position as maintenance reaches it, for
        // progress display.
        maintenance_.PurgeLists(lists.lists, services_.clock.now(),
                                [this](int position) { emit purgingList(position); });
        forgetQueues();
        // Every list is announced as replaced, since the purge may have moved records in any of
        // them.
        for (int list = 0; list < catalog_.count(); ++list)
            emit listReplaced(list);
    } else {
        // On a read failure nothing is purged, but purgeFinished is still emitted below, so each
        // purgeStarted gets its pair.
        reporter_.report(epurt.error());
    }
    emit purgeFinished();
}

// ---- record access --------------------------------------------------------------------------

std::optional<HeaderRecord> MessageStore::ReadHeader(int listIndex, int index) {
    // A null wording lets the reporter use its default text for a missing file.
    return readRecord(listIndex, index, nullptr);
}

std::optional<int> MessageStore::WriteHeader(int listIndex, const HeaderRecord &record, int index) {
    if (!catalog_.contains(listIndex))
        return std::nullopt;
    const FileResult<int> written =
        ListFile(catalog_.listPath(listIndex)).WriteHeader(record, index);
    if (!written.ok()) {
        reporter_.report(written.error());
        return std::nullopt;
    }
    // A negative index appends. The index the file assigned is what gets announced and returned.
    if (index < 0)
        emit headerAppended(listIndex, written.value(), record);
    else
        emit headerChanged(listIndex, index, record);
    return written.value();
}

bool MessageStore::hasMessageFile(int listIndex, qint32 number) const {
    // The short-circuit keeps an unknown list from being asked for its folder path.
    return catalog_.contains(listIndex) &&
           MessageFolder(catalog_.messageFolderPath(listIndex)).hasMessage(number);
}

QString MessageStore::messagePath(int listIndex, qint32 number) const {
    const MessageFolder folder(catalog_.messageFolderPath(listIndex));
    const QStringList existing = folder.existing(number);
    // With no file yet, the text path is where a new message file for that number would go.
    return existing.isEmpty() ? folder.textPath(number) : existing.constFirst();
}

std::optional<HeaderRecord> MessageStore::readRecord(int listIndex, int index,
                                                     const PathWording *missing) {
    if (!catalog_.contains(listIndex))
        return std::nullopt;
    const FileResult<HeaderRecord> read = ListFile(catalog_.listPath(listIndex)).ReadHeader(index);
    if (!read.ok()) {
        reporter_.report(read.error(), missing);
        return std::nullopt;
    }
    return read.value();
}

std::optional<MessageStore::LocatedHeader> MessageStore::locateHeader(int listIndex, int index,
                                                                      const HeaderRecord &header) {
    return locate(listIndex, index, header, nullptr);
}

std::optional<MessageStore::LocatedHeader> MessageStore::locate(int listIndex, int index,
                                                                const HeaderRecord &header,
                                                                const PathWording *missing) {
    if (!catalog_.contains(listIndex))
        return std::nullopt;
    // A message is identified by both numbers, since in the personal list the local number differs
    // from the BBS number.
    const auto sameMessage = [&header](const HeaderRecord &record) {
        return record.number == header.number && record.bbs_number == header.bbs_number;
    };
    const ListFile list(catalog_.listPath(listIndex));
    const FileResult<HeaderRecord> atIndex = list.ReadHeader(index);
    // Fast path: the record is still where the caller last saw it.
    if (atIndex.ok() && sameMessage(atIndex.value()))
        return LocatedHeader{index, atIndex.value()};
    // A missing list file cannot be scanned either, so it is reported at once. Other read errors,
    // such as an index past the end, fall through to the scan.
    if (!atIndex.ok() && atIndex.error().kind == FileError::Kind::Missing) {
        reporter_.report(atIndex.error(), missing);
        return std::nullopt;
    }
    std::optional<LocatedHeader> found;
    // The scan reads in blocks of headersPerBlock. The first matching record wins and later
    // duplicates are ignored.
    const FileStatus scanned =
        list.scan(settings_.headersPerBlock, [&](int at, const HeaderRecord &record) {
            if (!found && sameMessage(record))
                found = LocatedHeader{at, record};
        });
    // A scan error is reported with the caller's wording. A clean scan with no match gives a
    // notice naming the number and the list file.
    if (!scanned.ok())
        reporter_.report(scanned.error(), missing);
    else if (!found)
        reporter_.notify(storetexts::headerGone.in(reporter_.language())
                             .arg(header.number)
                             .arg(QString::fromLatin1(catalog_.fileName(listIndex))));
    return found;
}

std::optional<MessageStore::LocatedHeader> MessageStore::locateCurrent(CurrentHeader &current,
                                                                       const PathWording *missing) {
    // An unset header yields nothing and reports nothing.
    if (!current.isSet())
        return std::nullopt;
    std::optional<LocatedHeader> located =
        locate(current.listIndex, current.index, current.record, missing);
    // Storing the found index lets the next lookup of this header take the fast path.
    if (located)
        current.index = located->index;
    else
        current = {}; // told once; nothing more is written for it
    return located;
}

// ---- counters -------------------------------------------------------------------------------

void MessageStore::AdjustListCounter(int listIndex, CounterColumn column, int delta) {
    catalog_.adjust(listIndex, column, delta);
}

void MessageStore::AdjustCounterByName(CounterColumn column, int delta,
                                       const QByteArray &listFileName) {
    const std::optional<int> listIndex = catalog_.indexOfFile(listFileName);
    if (!listIndex) {
        // An unknown file name is shown to the user and no counter changes.
        reporter_.show(storetexts::unknownList.in(settings_.language) +
                       QString::fromLatin1(listFileName) +
                       storetexts::unknownListEnd.in(settings_.language));
        return;
    }
    catalog_.adjust(*listIndex, column, delta);
}

void MessageStore::moveCounters(int listIndex, char oldStatus, char newStatus) {
    // An unchanged status returns early, so no column gets a -1 and +1 pair for nothing.
    if (oldStatus == newStatus)
        return;
    // A status with no counter column is simply not counted. 'R' to 'Y' moves one from R's column
    // to Y's only where each has a column.
    if (const std::optional<CounterColumn> column = counterColumnOf(oldStatus))
        catalog_.adjust(listIndex, *column, -1);
    if (const std::optional<CounterColumn> column = counterColumnOf(newStatus))
        catalog_.adjust(listIndex, *column, 1);
}

void MessageStore::countAppended(int listIndex, const HeaderRecord &record) {
    catalog_.adjust(listIndex, CounterColumn::Total, 1);
    // New means numbered above the seen mark. With mark 120, header 121 counts as new and 120 does
    // not.
    if (record.number > catalog_.list(listIndex).seenMark)
        catalog_.adjust(listIndex, CounterColumn::New, 1);
    if (const std::optional<CounterColumn> column = counterColumnOf(record.status))
        catalog_.adjust(listIndex, *column, 1);
}

// ---- numbers --------------------------------------------------------------------------------

void MessageStore::writeOwnNumbers(int listIndex) {
    // The personal number file holds the local counter first and the other file holds the newest
    // BBS number; the seen mark follows in both.
    const qint32 first = listIndex == personalList ? localCounter_ : newestNumber_;
    const NumberFile file(catalog_.numberPath(listIndex));
    const FileStatus written =
        file.writeVerified({first, catalog_.list(listIndex).seenMark}, numberWriteAttempts);
    if (!written.ok())
        reporter_.report(written.error(), storetexts::numberNotSaved);
}

void MessageStore::SetNewestNumber(qint32 number) {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    // Example: with header 350 unstored, setting 360 leaves the newest number at 349.
    if (unstoredNumber_ && number >= *unstoredNumber_)
        number = *unstoredNumber_ - 1; // the next listing offers that header again
    newestNumber_ = number;
    // Before start-up the number is only kept in memory.
    if (started_)
        writeOwnNumbers(defaultList);
}

void MessageStore::holdNewestBelow(qint32 number) {
    // The lowest unstored number wins: holding 340 and then 350 keeps 340.
    if (!unstoredNumber_ || number < *unstoredNumber_)
        unstoredNumber_ = number;
    // Lowering goes through SetNewestNumber, which then sets it one below the held number.
    if (newestNumber_ >= number)
        SetNewestNumber(number);
}

void MessageStore::BeginListing() {
    // The hold and the told missing lists last only for one listing.
    lastStoredNumber_ = 0;
    unstoredNumber_.reset();
    toldMissingLists_.clear();
}

qint32 MessageStore::TakeLocalNumber() {
    // A number whose message files are still in the personal folder would take them over.
    if (catalog_.contains(personalList)) {
        const MessageFolder folder(catalog_.messageFolderPath(personalList));
        // Numbers whose files already exist are skipped: counter 104 with files for 105 present
        // hands out 106.
        do
            ++localCounter_;
        while (folder.hasMessage(localCounter_));
    } else {
        // Without a personal list there is no folder to check.
        ++localCounter_;
    }
    if (started_)
        writeOwnNumbers(personalList);
    return localCounter_;
}

qint32 MessageStore::seenMarkCeiling(int listIndex) const {
    // The personal list's mark stays at the local counter; other lists have no ceiling.
    return listIndex == personalList ? localCounter_ : std::numeric_limits<qint32>::max();
}

void MessageStore::SetSeenMark(int listIndex, qint32 mark, int seenCount) {
    if (!catalog_.contains(listIndex))
        return;
    // Example: local counter 130 and mark 200 give a personal seen mark of 130.
    catalog_.setSeenMark(listIndex, std::min(mark, seenMarkCeiling(listIndex)));
    if (listIndex == personalList || listIndex == defaultList) {
        writeOwnNumbers(listIndex);
    } else {
        const NumberFile file(catalog_.numberPath(listIndex));
        // Other lists keep the first number from their file. When the read fails, NumberLine's
        // default first value is written back.
        const qint32 first = file.read().value_or(NumberLine{}).first;
        if (const FileStatus written = file.write({first, mark}); !written.ok())
            reporter_.report(written.error());
    }
    const int stillNew = catalog_.list(listIndex).counters[CounterColumn::New];
    // The decrease is clamped so New never goes negative: with 3 still new and seenCount 5, it
    // drops by 3.
    catalog_.adjust(listIndex, CounterColumn::New, -std::clamp(seenCount, 0, stillNew));
}

std::optional<qint32> MessageStore::LeaveList(int listIndex,
                                              const std::vector<HeaderRecord> &records,
                                              int cursorIndex, int lastSeenIndex) {
    // Nothing happens unless the cursor moved past the last seen header and is inside the records.
    if (!catalog_.contains(listIndex) || cursorIndex <= lastSeenIndex ||
        cursorIndex >= int(records.size()))
        return std::nullopt;
    const qint32 before = catalog_.list(listIndex).seenMark;
    const qint32 mark =
        std::min(records[std::size_t(cursorIndex)].number, seenMarkCeiling(listIndex));
    // The seen mark never goes down.
    if (mark <= before)
        return std::nullopt;
    // Counts records above the old mark, up to and including the new one. With mark 100 moving to
    // 105, records 101, 103, 105 and 107 give 3.
    const auto seen = std::count_if(records.begin(), records.end(), [&](const HeaderRecord &r) {
        return r.number > before && r.number <= mark;
    });
    SetSeenMark(listIndex, mark, int(seen));
    return mark;
}

// ---- status changes -------------------------------------------------------------------------

bool MessageStore::applyStatus(int listIndex, int index, HeaderRecord record, char newStatus,
                               const PathWording *missing) {
    const char oldStatus = record.status;
    // Worked out before the write, so the file and the announced record carry the same kept
    // letter.
    const char before = statusKeptBeforeKill(record, newStatus);
    const FileStatus written =
        ListFile(catalog_.listPath(listIndex)).SetHeaderStatus(index, newStatus, before);
    if (!written.ok()) {
        reporter_.report(written.error(), missing);
        return false;
    }
    // The record is a local copy, updated to match what was written before it is announced.
    record.status = newStatus;
    record.statusBeforeKill = before;
    moveCounters(listIndex, oldStatus, newStatus);
    emit headerChanged(listIndex, index, record);
    return true;
}

bool MessageStore::MarkRead(int listIndex, int index) {
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    // Only an unread header changes. Any other status returns false without writing.
    return record && record->status == status::unread &&
           applyStatus(listIndex, index, *record, status::read, nullptr);
}

bool MessageStore::ToggleKill(int listIndex, int index) {
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    if (!record)
        return false;
    char next = status::toKill;
    // Any status other than 'toKill' becomes 'toKill'; a 'toKill' header goes back to
    // unkilledStatus.
    if (record->status == status::toKill)
        next = unkilledStatus(listIndex, *record);
    return applyStatus(listIndex, index, *record, next, nullptr);
}

// A written message that was not sent yet goes back to the send queue (`N`) or to the unsent
// drafts (`H`); anything else is read when its message is there, else new.
char MessageStore::unkilledStatus(int listIndex, const HeaderRecord &record) const {
    // Without its message file the header goes back to new, so it can be fetched again.
    if (!hasMessageFile(listIndex, record.number))
        return status::fresh;
    const char before = record.statusBeforeKill;
    // Example: a header killed from 'N' returns to 'N', and one killed from 'Y' returns to read.
    return before == status::notSent || before == status::unfinished ? before : status::read;
}

bool MessageStore::isOwnMessage(int listIndex, const HeaderRecord &record) const {
    return listIndex == personalList && record.from.text() == settings_.ownCall &&
           record.bbs_number == record.number;
}

// Never an own message: the fetch would replace its file with the BBS's message of its number.
bool MessageStore::MarkToFetch(int listIndex, int index) {
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    // Only a new header can be marked for fetching.
    return record && record->status == status::fresh && !isOwnMessage(listIndex, *record) &&
           applyStatus(listIndex, index, *record, status::toFetch, nullptr);
}

bool MessageStore::Unmark(int listIndex, int index) {
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    // Only a header marked for fetching goes back to new.
    return record && record->status == status::toFetch &&
           applyStatus(listIndex, index, *record, status::fresh, nullptr);
}

bool MessageStore::ChangeStatus(int listIndex, int index, char newStatus) {
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    // No check is made on the given status letter itself.
    return record && applyStatus(listIndex, index, *record, newStatus, nullptr);
}

bool MessageStore::ReplaceHeader(int listIndex, int index, const HeaderRecord &edited) {
    const std::optional<HeaderRecord> old = readRecord(listIndex, index, nullptr);
    if (!old)
        return false;
    HeaderRecord record = edited;
    // The kept letter is worked out from the record in the file; whatever the edited record
    // carried is replaced.
    record.statusBeforeKill = statusKeptBeforeKill(*old, record.status);
    const FileResult<int> written =
        ListFile(catalog_.listPath(listIndex)).WriteHeader(record, index);
    if (!written.ok()) {
        reporter_.report(written.error());
        return false;
    }
    // Counters move only after the write succeeded.
    moveCounters(listIndex, old->status, record.status);
    emit headerChanged(listIndex, index, record);
    return true;
}

std::optional<SearchHit> MessageStore::SearchHeaders(int listIndex,
                                                     const std::vector<HeaderRecord> &records,
                                                     int currentIndex,
                                                     const SearchCriteria &criteria) {
    if (!catalog_.contains(listIndex))
        return std::nullopt;
    const MessageFolder messages(catalog_.messageFolderPath(listIndex));
    const std::optional<SearchHit> hit =
        krx::SearchHeaders(records, currentIndex, criteria, messages);
    if (!hit) {
        reporter_.inform(storetexts::searchNotFound);
        return hit;
    }
    const HeaderRecord &record = records[hit->index];
    // MarkToFetch reads the file at the hit's index, so `records` must hold the file's record
    // positions.
    if (criteria.mark && record.status == status::fresh)
        MarkToFetch(listIndex, hit->index);
    // The reader opens only for a content hit and only when a hook is set.
    if (hit->byContent && readerOpener_)
        readerOpener_({listIndex, hit->index, record, messagePath(listIndex, record.number),
                       criteria.contains});
    return hit;
}

// A header entering the personal list takes a local number there; `bbs_number` keeps the
// number the BBS read command needs.
std::optional<int> MessageStore::appendEntering(int listIndex, HeaderRecord record) {
    // The record is taken by value, so the caller's copy keeps its number.
    if (listIndex == personalList)
        record.number = TakeLocalNumber();
    return appendTo(listIndex, record);
}

std::optional<int> MessageStore::appendTo(int listIndex, const HeaderRecord &record) {
    const FileResult<int> written = ListFile(catalog_.listPath(listIndex)).AppendRaw(record);
    if (!written.ok()) {
        // Counted so capture code can tell that an append failed.
        ++appendFailures_;
        reporter_.report(written.error());
        return std::nullopt;
    }
    // Counters and the announcement follow only a successful append.
    countAppended(listIndex, record);
    emit headerAppended(listIndex, written.value(), record);
    return written.value();
}

bool MessageStore::MoveHeader(int listIndex, int index, int destination) {
    // The destination must be a known list other than the source.
    if (!catalog_.contains(destination) || destination == listIndex)
        return false;
    const std::optional<HeaderRecord> record = readRecord(listIndex, index, nullptr);
    if (!record)
        return false;
    HeaderRecord moved = *record;
    if (destination == personalList)
        moved.number = TakeLocalNumber();
    // The message files go first and the header is marked to be killed last, so a failure on
    // the way never leaves a header without its message.
    MessageFolder target(catalog_.messageFolderPath(destination));
    // Files are copied from the old number in the source folder to the moved number in the target
    // folder.
    const FileStatus copied = MessageFolder(catalog_.messageFolderPath(listIndex))
                                  .copyMessage(record->number, target, moved.number);
    if (!copied.ok()) {
        reporter_.report(copied.error());
        return false;
    }
    // appendTo has already reported its own failure.
    if (!appendTo(destination, moved))
        return false;
    // A header already marked to be killed needs no second write and counts as moved.
    return record->status == status::toKill ||
           applyStatus(listIndex, index, *record, status::toKill, nullptr);
}

} // namespace krx
