/*
 * Counts headers by status and lays out the fixed-column lines of the list of lists. ListCounters
 * keeps one integer per CounterColumn, stored at that column's place in columns. count adds a
 * header to the total, adds it to new when its number is above the seen mark, and adds it to its
 * status counter. The line builders put a label at column 0 and each number at its column through
 * place, then pad the line to 50 characters.
 */
#include "store/ListCounters.h"

#include "foundation/CodePage.h"
#include "store/StoreTexts.h"

#include <algorithm>

namespace krx {

namespace {

constexpr int lineWidth = 50;

// Writes `text` from `column`, or one blank after what the line already holds when that
// reaches the column, so that nothing is overwritten or cut.
void place(QString &line, int column, const QString &text) {
    // With the label "OMAT" (4 characters) and column 11, seven blanks come first. With a
    // 12-character label the line is already past column 11, so a single blank goes in and the
    // number starts at 13.
    if (line.size() < column)
        line += QString(column - line.size(), QLatin1Char(' '));
    else if (!line.isEmpty())
        line += QLatin1Char(' ');
    line += text;
}

QString padded(QString line) {
    // A longer line is left as it is, not cut.
    if (line.size() < lineWidth)
        line += QString(lineWidth - line.size(), QLatin1Char(' '));
    return line;
}

QString countersLine(const QString &label, const ListCounters &counters) {
    QString line = label;
    for (const CounterColumn column : ListCounters::columns)
        place(line, int(column), QString::number(counters[column]));
    return padded(line);
}

} // namespace

std::optional<CounterColumn> counterColumnOf(char status) {
    switch (status) {
    // Only these five letters have their own counter; ' ', '+', 'H', '-' and other letters count
    // only in the total and new.
    case 'R':
        return CounterColumn::Unread;
    case 'r':
        return CounterColumn::ToFetch;
    case 'N':
        return CounterColumn::NotSent;
    case 'Y':
        return CounterColumn::Read;
    case 'K':
        return CounterColumn::ToKill;
    default:
        return std::nullopt;
    }
}

int ListCounters::slot(CounterColumn column) {
    // The slot is the column's place in columns: Total gives 0, Unread gives 2.
    return int(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

void ListCounters::count(const HeaderRecord &record, qint32 seenMark) {
    add(CounterColumn::Total, 1);
    // Only numbers strictly above the seen mark are new; a header numbered equal to the mark
    // counts as seen.
    if (record.number > seenMark)
        add(CounterColumn::New, 1);
    if (const std::optional<CounterColumn> column = counterColumnOf(record.status))
        add(*column, 1);
}

ListCounters &ListCounters::operator+=(const ListCounters &other) {
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] += other.values_[i];
    return *this;
}

ListCounters &ListCounters::operator-=(const ListCounters &other) {
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] -= other.values_[i];
    return *this;
}

QString listLine(const QByteArray &name, const ListCounters *counters) {
    const QString label = ansiToString(name);
    // A null counters pointer gives a line with only the name, as used for a list that could not
    // be counted.
    return counters ? countersLine(label, *counters) : padded(label);
}

QString totalsLine(Language language, const ListCounters &totals) {
    return countersLine(storetexts::totalLabel.in(language), totals);
}

QString columnHeaderLine(Language language) {
    QString line = storetexts::groupLabel.in(language);
    // Only the English header places MSG over the total column; the Finnish one has just the group
    // label there.
    if (language == Language::English)
        place(line, int(CounterColumn::Total), QStringLiteral("MSG"));
    static constexpr std::pair<CounterColumn, char> letters[] = {
        {CounterColumn::New, 'U'},     {CounterColumn::Unread, 'R'}, {CounterColumn::ToFetch, 'r'},
        {CounterColumn::NotSent, 'N'}, {CounterColumn::Read, 'Y'},   {CounterColumn::ToKill, 'K'}};
    for (const auto &[column, letter] : letters)
        place(line, int(column), QString(QLatin1Char(letter)));
    return padded(line);
}

QString statusSummary(const ListCounters &totals) {
    // For example "U:3 R:10 r:0".
    return QStringLiteral("U:%1 R:%2 r:%3")
        .arg(totals[CounterColumn::New])
        .arg(totals[CounterColumn::Unread])
        .arg(totals[CounterColumn::ToFetch]);
}

} // namespace krx
