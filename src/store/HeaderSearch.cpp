/*
 * Finds the next header in a list that meets a search, going forward or backward from the current
 * one. HeaderTest checks the title, sender and recipient of the criteria against each record. When
 * these hold and at least one of them was given, the header itself is the hit. Otherwise, when
 * body text is sought, the message file is read and searched, but only for headers whose status
 * shows the message has been fetched.
 */
#include "store/HeaderSearch.h"

#include "foundation/CodePage.h"
#include "store/MessageFiles.h"

#include <QFile>

namespace krx {

namespace {

// Letters compare in any case, the 8-bit ones of Windows-1252 too ("kevät" finds "KEVÄT").
struct HeaderTest {
    QString title;
    QString from;
    QString to;

    // The criteria are trimmed before conversion, so a field of blanks counts as not given.
    explicit HeaderTest(const SearchCriteria &criteria)
        : title(ansiToString(criteria.title.trimmed())),
          from(ansiToString(criteria.from.trimmed())), to(ansiToString(criteria.to.trimmed())) {}

    bool anyGiven() const { return !title.isEmpty() || !from.isEmpty() || !to.isEmpty(); }
    // An empty criterion always holds, because every string starts with and contains the empty
    // string. So any field left out restricts nothing.
    bool givenHold(const HeaderRecord &record) const {
        return ansiToString(record.to.text()).startsWith(to, Qt::CaseInsensitive) &&
               ansiToString(record.from.text()).startsWith(from, Qt::CaseInsensitive) &&
               ansiToString(record.title.text()).contains(title, Qt::CaseInsensitive);
    }
};

// The message text the search reads: the HTML file when there is one, else the plain text.
std::optional<QString> messageToSearch(const MessageFolder &messages, qint32 number) {
    // An HTML file is chosen wherever it stands in the list; without one the first existing file
    // is used.
    const QStringList files = messages.existing(number);
    for (const QString &path : files)
        if (path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive))
            return path;
    if (files.isEmpty())
        return std::nullopt;
    return files.constFirst();
}

bool messageContains(const QString &path, const QByteArray &text) {
    QFile file(path);
    // A file that cannot be opened counts as not containing the text.
    return file.open(QIODevice::ReadOnly) &&
           ansiToString(file.readAll()).contains(ansiToString(text), Qt::CaseInsensitive);
}

} // namespace

std::optional<SearchHit> SearchHeaders(const std::vector<HeaderRecord> &records, int currentIndex,
                                       const SearchCriteria &criteria,
                                       const MessageFolder &messages) {
    const HeaderTest header(criteria);
    const int step = criteria.direction < 0 ? -1 : 1;
    const int count = int(records.size());
    // With no current header (a negative index) the search starts at the first or the last record;
    // from index 4 going backward it starts at 3.
    int index = currentIndex >= 0 ? currentIndex + step : (step > 0 ? 0 : count - 1);
    for (; index >= 0 && index < count; index += step) {
        const HeaderRecord &record = records[index];
        const bool given = header.givenHold(record);
        // A hit on the header fields alone is returned with false.
        if (given && header.anyGiven())
            return SearchHit{index, false};
        // The body is not searched when no text is sought, when the given header fields fail, or
        // when the status is fresh or to fetch.
        if (criteria.contains.isEmpty() || !given || record.status == status::fresh ||
            record.status == status::toFetch)
            continue;
        const std::optional<QString> path = messageToSearch(messages, record.number);
        // A fetched header without any message file is returned as a hit without reading anything;
        // hits from the body search carry true.
        if (!path || messageContains(*path, criteria.contains))
            return SearchHit{index, true};
    }
    return std::nullopt;
}

} // namespace krx
