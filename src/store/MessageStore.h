#pragma once

#include "foundation/Clock.h"
#include "foundation/Language.h"
#include "foundation/OemConversion.h"
#include "foundation/ProgramDirectory.h"
#include "store/HeaderRecord.h"
#include "store/HeaderSearch.h"
#include "store/ListCatalog.h"
#include "store/ListDefinitions.h"
#include "store/ListLineParser.h"
#include "store/ListMaintenance.h"
#include "store/ReadRules.h"
#include "store/ReceivedMessage.h"
#include "store/StoreReporter.h"
#include "store/TransferQueues.h"
#include "store/UnprotoHeaderParser.h"

#include <QByteArrayList>
#include <QObject>
#include <optional>
#include <set>

namespace krx {

class IniFile;
class Prompter;
struct Settings;

// The values of the settings the store works with.
struct StoreSettings {
    Language language = Language::Finnish;
    QByteArray ownCall; // upper case, without SSID
    QByteArray homeBbs;
    int headersPerBlock = 500; // OTSIKOITA KERRALLA, 1 to 500

    static StoreSettings from(const Settings &settings, const IniFile &mainFile);
};

struct StoreServices {
    Clock &clock;
    Prompter &prompter;
    const OemConversion &oem;
    IniFile &mainSettings; // the [lista] columns are written back here
};

// The header last taken from the fetch or the send queue.
struct CurrentHeader {
    int listIndex = -1;
    int index = -1;
    HeaderRecord record;

    bool isSet() const { return listIndex >= 0; }
};

// The message store: the lists of headers under data\, their message files under mail\, the
// per-list counters, the fetch and send queues and the capture of new headers. It lives on
// the main thread; every operation catches its own file errors, shows them through the
// Prompter and leaves the list as it was.
class MessageStore : public QObject {
    Q_OBJECT
public:
    static constexpr int personalList = ListCatalog::personalList;
    static constexpr int defaultList = ListCatalog::defaultList;

    MessageStore(ProgramDirectory directory, StoreSettings settings, StoreServices services,
                 QObject *parent = nullptr);
    ~MessageStore() override;

    // Start-up: loads epurt.ini, creates the folders and the missing files, restores a list
    // from its backup, converts lists of the older format, counts every list and loads
    // read.ini. False when the store cannot work (no epurt.ini or fewer than two lists).
    // It runs once; what it finds is told after the caller has returned, waiting for nobody.
    bool Start();
    bool isStarted() const { return started_; }

    // The lists and their lines.
    const ListCatalog &catalog() const { return catalog_; }
    int listCount() const { return catalog_.count(); }
    QByteArray ListFileName(int listIndex) const { return catalog_.fileName(listIndex); }
    // The real path of a list file, for a reader in a worker thread (see readListFile).
    QString listFilePath(int listIndex) const { return catalog_.listPath(listIndex); }
    int headersPerBlock() const { return settings_.headersPerBlock; }
    const ReadRules &rules() const { return rules_; }

    // Record access.
    std::optional<HeaderRecord> ReadHeader(int listIndex, int index);
    // Writes the record at its index, or appends it when index is negative; the counters are
    // the caller's to adjust. Returns the index written.
    std::optional<int> WriteHeader(int listIndex, const HeaderRecord &record, int index);
    // Where the list holds `header` now: at `index` while the record there is still that
    // message (the same local and BBS numbers), else wherever a repair or purge has moved it.
    // Nothing, after a notice that needs no answer, when the list no longer holds it.
    struct LocatedHeader {
        int index = 0;
        HeaderRecord record;
    };
    std::optional<LocatedHeader> locateHeader(int listIndex, int index, const HeaderRecord &header);
    bool hasMessageFile(int listIndex, qint32 number) const;
    // A message written here: in the personal list, from the own call, its BBS number its
    // local number.
    bool isOwnMessage(int listIndex, const HeaderRecord &record) const;
    QString messagePath(int listIndex, qint32 number) const;

    // Counters.
    void AdjustListCounter(int listIndex, CounterColumn column, int delta);
    void AdjustCounterByName(CounterColumn column, int delta, const QByteArray &listFileName);

    // Numbers kept in the number files: the newest BBS number handled (default list), the
    // local counter (personal list) and each list's seen mark.
    qint32 newestNumber() const { return newestNumber_; }
    void SetNewestNumber(qint32 number);
    // The number of the last listing line stored (the listing fetch raises the newest
    // number to it), 0 when none.
    qint32 lastStoredNumber() const { return lastStoredNumber_; }
    // A header that could not be stored holds the newest number below its own until the
    // next listing starts, so that listing offers it again.
    void BeginListing();
    qint32 localCounter() const { return localCounter_; }
    // Hands out the next local number, never one whose message files are in the personal
    // folder, and writes it to the personal number file.
    qint32 TakeLocalNumber();
    // `mark` becomes the list's seen mark and `seenCount` headers stop being new. The personal
    // list's mark stops at the local counter, so that the headers numbered next count as new.
    void SetSeenMark(int listIndex, qint32 mark, int seenCount);
    // Leaving a list view with the cursor on `cursorIndex` of `records` (the list as shown):
    // when the cursor went past `lastSeenIndex`, the headers numbered up to the cursor's stop
    // being new. Returns the new seen mark when it moved.
    std::optional<qint32> LeaveList(int listIndex, const std::vector<HeaderRecord> &records,
                                    int cursorIndex, int lastSeenIndex);

    // Fetch side.
    bool BuildFetchQueue(bool clear);
    bool NextFetch();
    const FetchQueue &hakulista() const { return fetchQueue_; }
    // The fetch queue as the debug window shows it: list file name, a space, record index.
    QByteArrayList fetchQueueText() const;
    const CurrentHeader &currentFetch() const { return currentFetch_; }
    QString fetchMessagePath() const;
    QByteArray fetchBbsNumber() const;
    QByteArray fetchNumber() const;
    qint32 fetchSize() const;
    void FetchDone(const QString &messageFile, const QByteArray &title);
    void FetchFailed();
    void FetchRoundEnded();

    // Send side.
    bool BuildSendQueue();
    // The send command's argument for the next queued message: "P " + to for a private
    // message, else " " + to, then "@" + via when there is a route.
    std::optional<QByteArray> NextSend();
    const SendQueue &lahetyslista() const { return sendQueue_; }
    // The send queue as the debug window shows it: local number, a space, record index.
    QByteArrayList sendQueueText() const;
    const CurrentHeader &currentSend() const { return currentSend_; }
    QByteArray sendTitle() const;
    QString sendMessagePath() const;
    QByteArray sendProposal() const;
    QByteArray sendNumber() const;
    void SendDone();
    // The BBS refused the message being sent: it goes back to unfinished (`H`), out of the
    // send queue until the user has looked at it and sends it again.
    void SendRefused();

    // Status changes on one header; each writes the record, moves the counters from the old
    // status's column to the new one's and announces the header.
    bool MarkRead(int listIndex, int index); // R becomes Y: reader closed, or reply
    bool ToggleKill(int listIndex, int index);
    bool MarkToFetch(int listIndex, int index);
    bool Unmark(int listIndex, int index);
    bool ChangeStatus(int listIndex, int index, char status);
    bool ReplaceHeader(int listIndex, int index, const HeaderRecord &record);
    // Appends the header to another list with its status and message files, and marks it to
    // be killed in its own list. In the personal list it takes a local number, and its message
    // files are copied under that number.
    bool MoveHeader(int listIndex, int index, int destination);

    // Capture of new headers.
    // The list file a header goes to, nothing when the rules drop it; may change its status.
    // Copies asked for by C rules are made at once.
    std::optional<QByteArray> SortHeader(HeaderRecord &record);
    // Appends the header to the list (the default list when that one cannot take it); in the
    // personal list it takes a local number.
    bool StoreCapturedHeader(const HeaderRecord &record, const QByteArray &listFileName);
    // A line of a listing fetch; the columns it teaches are kept until the listing ends.
    void ParseListLine(const QByteArray &line, bool store);
    // The listing fetch has reached its prompt (or the run ends): the columns learnt are
    // written, once, when they differ from those in the settings file. A failure is told
    // after the handler has returned while on the wire path, at once at the end of the run.
    void FinishListing(bool onWirePath = true);
    const ListColumns &listColumns() const { return listParser_.columns(); }
    // An unproto header line (the text after its number): parsed, sorted and stored; the
    // newest number becomes `number` unless the size did not convert. The capture, the
    // listing's lines and the newest number run on the wire path: their notices wait for
    // nobody (StoreReporter::AfterHandler).
    UnprotoHeader::Outcome CaptureUnprotoHeader(const QByteArray &line, qint32 number);

    // The next header of the list (its records as shown) that matches the search, marked for
    // fetching when asked; a content hit opens the reader through its hook. Shows the
    // not-found notice when there is none.
    std::optional<SearchHit> SearchHeaders(int listIndex, const std::vector<HeaderRecord> &records,
                                           int currentIndex, const SearchCriteria &criteria);

    // Maintenance.
    void RepairList(int listIndex);
    void PurgeLists();

    // Hooks filled by later parts of the program.
    void setSectionExtraction(SectionExtraction extraction) {
        sectionExtraction_ = std::move(extraction);
    }
    void setReaderOpener(ReaderOpener opener) { readerOpener_ = std::move(opener); }

signals:
    void listLineChanged(int listIndex);
    void totalsChanged();
    void newMessagesChanged(int count);
    // A header was written in place / added at the end of its list.
    void headerChanged(int listIndex, int index, const krx::HeaderRecord &record);
    void headerAppended(int listIndex, int index, const krx::HeaderRecord &record);
    // A list file was written anew (repair, purge): a view of it must be read again.
    void listReplaced(int listIndex);
    void fetchRoundEnded();
    // The lists window's caption shows this notice.
    void captionNotice(const QString &text);
    void purgeStarted();
    void purgingList(int listIndex);
    void purgeFinished();

private:
    std::optional<HeaderRecord> readRecord(int listIndex, int index, const PathWording *missing);
    std::optional<LocatedHeader> locate(int listIndex, int index, const HeaderRecord &header,
                                        const PathWording *missing);
    // The header a transfer is on, where the list holds it now; the transfer forgets a header
    // the list no longer holds.
    std::optional<LocatedHeader> locateCurrent(CurrentHeader &current, const PathWording *missing);
    void markCurrentSend(char newStatus);
    bool applyStatus(int listIndex, int index, HeaderRecord record, char newStatus,
                     const PathWording *missing);
    void moveCounters(int listIndex, char oldStatus, char newStatus);
    // The status a header to be killed returns to when the mark is taken back.
    char unkilledStatus(int listIndex, const HeaderRecord &record) const;
    void countAppended(int listIndex, const HeaderRecord &record);
    std::optional<int> appendTo(int listIndex, const HeaderRecord &record);
    std::optional<int> appendEntering(int listIndex, HeaderRecord record);
    void holdNewestBelow(qint32 number);
    struct Capture {
        bool stored = false;
        bool dropped = false; // by a rule: nothing was to be stored
    };
    Capture captureHeader(HeaderRecord &record, qint32 bbsNumber);
    void copyByRule(const QByteArray &listFileName, const HeaderRecord &record);
    std::optional<int> capturedTarget(const QByteArray &listFileName);
    void writeOwnNumbers(int listIndex);
    qint32 seenMarkCeiling(int listIndex) const;
    void forgetQueues();

    ProgramDirectory directory_;
    StoreSettings settings_;
    StoreServices services_;
    StoreReporter reporter_;
    ListCatalog catalog_;
    ListMaintenance maintenance_;
    ReadRules rules_;
    ListLineParser listParser_;
    ListColumns savedColumns_; // as in the settings file
    FetchQueue fetchQueue_;
    SendQueue sendQueue_;
    CurrentHeader currentFetch_;
    CurrentHeader currentSend_;
    SectionExtraction sectionExtraction_;
    ReaderOpener readerOpener_;
    qint32 newestNumber_ = 0;
    qint32 localCounter_ = 100;
    qint32 lastStoredNumber_ = 0;
    std::optional<qint32> unstoredNumber_;
    int appendFailures_ = 0;
    std::set<QByteArray> toldMissingLists_; // since the last listing began
    bool startAttempted_ = false;
    bool started_ = false;
};

} // namespace krx
