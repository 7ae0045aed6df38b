// The fetch and send queues of the message store, used by the transfer procedures. They run
// while a response is routed, so their notices wait for nobody.

#include "store/ListFile.h"
#include "store/MessageStore.h"

namespace krx {

namespace {

// Each procedure has its own wording for a missing list file, a start and an end text around the
// path (StoreReporter::showPath): scanning for the fetch queue, reading an entry to fetch,
// recording a fetch's outcome, and scanning for the send queue.
const PathWording searchMissing{storetexts::searchFileMissing, storetexts::fileMissingEnd};
const PathWording fetchMissing{storetexts::fetchFileMissing, storetexts::fileMissingEndWide};
const PathWording fetchDoneMissing{storetexts::fetchDoneFileMissing,
                                   storetexts::fileMissingEndWide};
const PathWording transmitMissing{storetexts::transmitFileMissing, storetexts::fileMissingEnd};

} // namespace

// Queues one (list, index) entry for each header with status toFetch, over every list in catalog
// order. With clear false the entries already queued stay and the new ones are added after them. A
// list that fails to scan is reported and the rest are still scanned. The result is true whenever
// the queue holds anything afterwards, including kept entries.
bool MessageStore::BuildFetchQueue(bool clear) {
    // The handler lives for the whole call, so every report raised here or in the scan callback
    // waits for nobody.
    const StoreReporter::AfterHandler onWirePath(reporter_);
    if (clear)
        fetchQueue_.clear();
    for (int list = 0; list < catalog_.count(); ++list) {
        const FileStatus scanned = ListFile(catalog_.listPath(list))
                                       .scan(settings_.headersPerBlock,
                                             [this, list](int index, const HeaderRecord &record) {
                                                 if (record.status == status::toFetch)
                                                     fetchQueue_.add({list, index});
                                             });
        if (!scanned.ok())
            reporter_.report(scanned.error(), &searchMissing);
    }
    return !fetchQueue_.isEmpty();
}

// One line per queued entry: the list's file name, a space, then the record index, such as the
// file name followed by " 7" for index 7.
QByteArrayList MessageStore::fetchQueueText() const {
    QByteArrayList lines;
    for (const FetchEntry &entry : fetchQueue_.entries())
        lines << catalog_.fileName(entry.listIndex) + ' ' + QByteArray::number(entry.index);
    return lines;
}

// currentFetch_ is cleared first, so after a false return (empty queue or unreadable header)
// fetchMessagePath() gives an empty path. The entry has already left the queue in either case, so
// the next call moves on to the following one.
bool MessageStore::NextFetch() {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    currentFetch_ = {};
    const std::optional<FetchEntry> entry = fetchQueue_.takeFirst();
    if (!entry)
        return false;
    const std::optional<HeaderRecord> record =
        readRecord(entry->listIndex, entry->index, &fetchMissing);
    if (!record)
        return false;
    currentFetch_ = {entry->listIndex, entry->index, *record};
    return true;
}

// Builds mail\<list name>\<number>.txt from the header's local number, not its BBS number, and
// resolves it for writing.
QString MessageStore::fetchMessagePath() const {
    if (!currentFetch_.isSet())
        return {};
    return directory_.resolveForWrite(
        QStringLiteral("mail\\%1\\%2.txt")
            .arg(QString::fromLatin1(catalog_.name(currentFetch_.listIndex)))
            .arg(currentFetch_.record.number));
}

QByteArray MessageStore::fetchBbsNumber() const {
    return QByteArray::number(currentFetch_.record.bbs_number);
}

QByteArray MessageStore::fetchNumber() const {
    return QByteArray::number(currentFetch_.record.number);
}

qint32 MessageStore::fetchSize() const {
    return currentFetch_.record.size;
}

// Finds the current header again, classifies the received file, then rewrites the header with its
// new status and title. Any failure on the way is reported and leaves the header, currentFetch_
// and the counters as they were.
void MessageStore::FetchDone(const QString &messageFile, const QByteArray &title) {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    // The index written back is the one located here, not necessarily currentFetch_'s. When
    // nothing is found, the message file is not even classified.
    const std::optional<LocatedHeader> located = locateCurrent(currentFetch_, &fetchDoneMissing);
    if (!located)
        return;
    const int list = currentFetch_.listIndex;
    const int index = located->index;
    HeaderRecord record = located->record;
    // Classifying may extract sections and convert, rewrite or replace the message file (see
    // ReceivedMessage.h).
    const FileResult<ReceivedMessage> received =
        classifyReceivedMessage(messageFile, sectionExtraction_, services_.oem);
    if (!received.ok()) {
        reporter_.report(received.error());
        return;
    }
    // The old status is kept so that moveCounters can shift this header from the old status's
    // count to the new one's.
    const char oldStatus = record.status;
    record.status = received.value().sevenPlus ? status::sevenPlus : status::unread;
    // An empty title keeps the title already stored in the header.
    if (!title.isEmpty())
        record.title = services_.oem.receivedToAnsi(title);
    // The header is written before currentFetch_ and the counters change, so a failed write leaves
    // memory matching the file.
    const FileResult<int> written = ListFile(catalog_.listPath(list)).WriteHeader(record, index);
    if (!written.ok()) {
        reporter_.report(written.error(), &fetchDoneMissing);
        return;
    }
    currentFetch_.record = record;
    moveCounters(list, oldStatus, record.status);
    emit headerChanged(list, index, record);
}

// currentFetch_'s copy takes fetchFailed only when applyStatus reports that the header was
// written.
void MessageStore::FetchFailed() {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    const std::optional<LocatedHeader> located = locateCurrent(currentFetch_, &fetchDoneMissing);
    if (located && applyStatus(currentFetch_.listIndex, located->index, located->record,
                               status::fetchFailed, &fetchDoneMissing))
        currentFetch_.record.status = status::fetchFailed;
}

// Only emits the signal; the queue and the current fetch are untouched.
void MessageStore::FetchRoundEnded() {
    emit fetchRoundEnded();
}

// Unlike BuildFetchQueue, this always starts from an empty queue and scans only the personal list,
// queuing (number, index) for each notSent header. With no lists it returns false without
// scanning.
bool MessageStore::BuildSendQueue() {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    sendQueue_.clear();
    if (catalog_.count() == 0)
        return false;
    const FileStatus scanned =
        ListFile(catalog_.listPath(personalList))
            .scan(settings_.headersPerBlock, [this](int index, const HeaderRecord &record) {
                if (record.status == status::notSent)
                    sendQueue_.add({record.number, index});
            });
    if (!scanned.ok())
        reporter_.report(scanned.error(), &transmitMissing);
    return !sendQueue_.isEmpty();
}

// For example, header number 105 at index 3 gives the line "105 3".
QByteArrayList MessageStore::sendQueueText() const {
    QByteArrayList lines;
    for (const SendEntry &entry : sendQueue_.entries())
        lines << QByteArray::number(entry.number) + ' ' + QByteArray::number(entry.index);
    return lines;
}

// Works like NextFetch, but on the personal list, and returns the send command's argument: "P "
// for kind 'P', else a lone space, then the addressee, then '@' and the via field when there is
// one. For example, kind 'P', to X, via Y gives "P X@Y". A missing file is reported under the
// general heading, since no wording is passed.
std::optional<QByteArray> MessageStore::NextSend() {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    currentSend_ = {};
    const std::optional<SendEntry> entry = sendQueue_.takeFirst();
    if (!entry)
        return std::nullopt;
    const std::optional<HeaderRecord> record = readRecord(personalList, entry->index, nullptr);
    if (!record)
        return std::nullopt;
    currentSend_ = {personalList, entry->index, *record};
    QByteArray argument = (record->kind == 'P' ? "P " : " ") + record->to.text();
    if (!record->via.isEmpty())
        argument += '@' + record->via.text();
    return argument;
}

QByteArray MessageStore::sendTitle() const {
    return services_.oem.outgoingToOem(currentSend_.record.title.text());
}

// Unlike fetchMessagePath, the path is resolved for reading, since the message must already be
// there.
QString MessageStore::sendMessagePath() const {
    if (!currentSend_.isSet())
        return {};
    return directory_.resolve(QStringLiteral("mail\\%1\\%2.txt")
                                  .arg(QString::fromLatin1(catalog_.name(personalList)))
                                  .arg(currentSend_.record.number));
}

// Kind, from, via, to, bid and size follow "FA" with one space between each, so an empty via still
// leaves two spaces in a row.
QByteArray MessageStore::sendProposal() const {
    const HeaderRecord &r = currentSend_.record;
    return "FA " + QByteArray(1, r.kind) + ' ' + r.from.text() + ' ' + r.via.text() + ' ' +
           r.to.text() + ' ' + r.bid.text() + ' ' + QByteArray::number(r.size);
}

QByteArray MessageStore::sendNumber() const {
    return QByteArray::number(currentSend_.record.number);
}

void MessageStore::SendDone() {
    markCurrentSend(status::read);
}

void MessageStore::SendRefused() {
    markCurrentSend(status::unfinished);
}

// Shared by SendDone (read) and SendRefused (unfinished). currentSend_'s copy follows only a
// status that applyStatus reports as written.
void MessageStore::markCurrentSend(char newStatus) {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    const std::optional<LocatedHeader> located = locateCurrent(currentSend_, nullptr);
    if (located && applyStatus(personalList, located->index, located->record, newStatus, nullptr))
        currentSend_.record.status = newStatus;
}

} // namespace krx
