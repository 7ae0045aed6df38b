// Capture of new headers: sorting by the rules, storing, and the BBS listing and unproto lines.

#include "foundation/IniFile.h"
#include "store/HeaderSorter.h"
#include "store/ListFile.h"
#include "store/MessageStore.h"

namespace krx {

// The list a captured header can be stored in: one of the lists whose file is there. A list
// that is not is told once a listing, not once a header.
std::optional<int> MessageStore::capturedTarget(const QByteArray &listFileName) {
    const std::optional<int> listIndex = catalog_.indexOfFile(listFileName);
    if (!listIndex || !ListFile(catalog_.listPath(*listIndex)).exists()) {
        if (toldMissingLists_.insert(listFileName.toUpper()).second)
            reporter_.show(storetexts::missingRuleList.in(settings_.language) +
                           QString::fromLatin1(listFileName) +
                           storetexts::missingRuleListEnd.in(settings_.language));
        return std::nullopt;
    }
    // A torn list takes nothing until it is repaired: what goes to it is not lost meanwhile.
    if (const FileResult<int> count = ListFile(catalog_.listPath(*listIndex)).recordCount();
        !count.ok()) {
        reporter_.report(count.error());
        return std::nullopt;
    }
    return listIndex;
}

void MessageStore::copyByRule(const QByteArray &listFileName, const HeaderRecord &record) {
    if (const std::optional<int> listIndex = capturedTarget(listFileName))
        appendEntering(*listIndex, record);
}

std::optional<QByteArray> MessageStore::SortHeader(HeaderRecord &record) {
    if (catalog_.count() < 2)
        return std::nullopt;
    const HeaderSorter sorter(rules_, settings_.ownCall, catalog_.fileName(personalList),
                              catalog_.fileName(defaultList));
    const SortOutcome outcome = sorter.SortHeader(record);
    for (const RuleCopy &copy : outcome.copies)
        copyByRule(copy.listFileName, copy.record);
    if (outcome.dropped)
        return std::nullopt;
    return outcome.target;
}

bool MessageStore::StoreCapturedHeader(const HeaderRecord &record, const QByteArray &listFileName) {
    if (catalog_.count() < 2)
        return false;
    const int listIndex = capturedTarget(listFileName).value_or(defaultList);
    return appendEntering(listIndex, record).has_value();
}

void MessageStore::FinishListing(bool onWirePath) {
    if (listParser_.columns() == savedColumns_)
        return;
    std::optional<StoreReporter::AfterHandler> afterHandler;
    if (onWirePath)
        afterHandler.emplace(reporter_);
    if (const std::optional<QString> error = listParser_.columns().save(services_.mainSettings))
        reporter_.report(failedFile(services_.mainSettings.path(), *error));
    else
        savedColumns_ = listParser_.columns();
}

void MessageStore::ParseListLine(const QByteArray &line, bool store) {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    const ListLineResult parsed = listParser_.parse(line, newestNumber_, services_.clock.now());
    if (!parsed.record)
        return;
    if (parsed.sizeFault)
        emit captionNotice(storetexts::sizeFieldFault.in(settings_.language));
    HeaderRecord record = *parsed.record;
    const qint32 number = record.number;
    // A probing listing only moves the newest number: no rule may copy or number anything.
    if (!store) {
        SetNewestNumber(number);
        return;
    }
    const Capture capture = captureHeader(record, number);
    if (capture.stored)
        lastStoredNumber_ = number;
    else if (capture.dropped)
        SetNewestNumber(number);
}

// Sorts and stores one captured header; an append that fails on the way (the header or a rule's
// copy) holds the newest number below the header's BBS number.
MessageStore::Capture MessageStore::captureHeader(HeaderRecord &record, qint32 bbsNumber) {
    const int failuresBefore = appendFailures_;
    const std::optional<QByteArray> target = SortHeader(record);
    const bool stored = target && StoreCapturedHeader(record, *target);
    if (appendFailures_ != failuresBefore)
        holdNewestBelow(bbsNumber);
    return {stored, !target};
}

UnprotoHeader::Outcome MessageStore::CaptureUnprotoHeader(const QByteArray &line, qint32 number) {
    const StoreReporter::AfterHandler onWirePath(reporter_);
    UnprotoHeader header = ParseUnprotoHeader(line, number, services_.clock.now(), services_.oem);
    if (header.outcome == UnprotoHeader::Outcome::SizeError) {
        reporter_.show(storetexts::unprotoSizeError);
        return header.outcome;
    }
    if (header.outcome == UnprotoHeader::Outcome::Parsed)
        captureHeader(header.record, number);
    SetNewestNumber(number);
    return header.outcome;
}

} // namespace krx
