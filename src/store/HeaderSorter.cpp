/*
 * Decides which list an incoming header goes to and what status it gets. A header addressed to the
 * own call goes to the personal list marked to be fetched, and the rules are not consulted. Every
 * other header starts in the default list with status fresh. Each matching read rule, taken in
 * order, may then drop it, move it, add a copy or change its status, and a later rule overrides an
 * earlier one.
 */
#include "store/HeaderSorter.h"

namespace krx {

// The own call is upper-cased once here, so the comparison in SortHeader ignores case.
HeaderSorter::HeaderSorter(const ReadRules &rules, QByteArray ownCall, QByteArray personalFileName,
                           QByteArray defaultFileName)
    : rules_(rules), ownCall_(ownCall.toUpper()), personalFileName_(std::move(personalFileName)),
      defaultFileName_(std::move(defaultFileName)) {}

SortOutcome HeaderSorter::SortHeader(HeaderRecord &record) const {
    SortOutcome outcome;
    if (!ownCall_.isEmpty() && record.to.text().toUpper() == ownCall_) {
        record.status = status::toFetch;
        outcome.target = personalFileName_;
        outcome.personal = true;
        return outcome;
    }
    outcome.target = defaultFileName_;
    record.status = status::fresh;
    for (const ReadRule &rule : rules_.rules) {
        if (rule.hasTab || !rule.matches(record))
            continue;
        switch (rule.action) {
        case 'D':
            // Dropping does not end the loop: a later matching M rule clears the drop again.
            outcome.dropped = true;
            break;
        case 'M':
            outcome.dropped = false;
            outcome.target = rule.listFileName;
            break;
        case 'C':
            // The copy takes the record as it is at this rule, so status changes made by later
            // rules do not reach it.
            outcome.copies.push_back({rule.listFileName, record});
            break;
        case '+':
            record.status = status::toFetch;
            break;
        case '-':
            record.status = status::fresh;
            break;
        default:
            break;
        }
    }
    return outcome;
}

} // namespace krx
