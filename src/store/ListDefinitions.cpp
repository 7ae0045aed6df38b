/*
 * Parses the list definitions file: one list per line, with the name first and retention days per
 * status in fixed columns. textLines splits the content into lines without a byte-order mark, line
 * endings or a final empty line. parseListDefinitions skips comments and blank lines, skips lines
 * holding a tab while setting tabLinesDropped, and keeps each remaining raw line with its name and
 * days. Retention::daysFor then looks up the days by message kind and status.
 */
#include "store/ListDefinitions.h"

#include <QList>

namespace krx {

namespace {

struct RetentionColumn {
    int first; // 1-based
    int width;
};

// The fixed columns of the private and the other kinds' retention days, by status.
constexpr RetentionColumn privateColumns[] = {{16, 5}, {21, 4}, {25, 5}, {30, 5}, {35, 5}, {40, 4}};
constexpr RetentionColumn otherColumns[] = {{44, 5}, {49, 5}, {54, 5}, {59, 5}, {64, 5}, {69, 5}};

// R and r share one column. Statuses without a column, such as N or H, have no retention days.
std::optional<int> statusColumn(char status) {
    switch (status) {
    case ' ':
        return 0;
    case '-':
        return 1;
    case 'K':
        return 2;
    case 'Y':
        return 3;
    case 'R':
    case 'r':
        return 4;
    case '+':
        return 5;
    default:
        return std::nullopt;
    }
}

void readDays(const QByteArray &line, const RetentionColumn (&columns)[Retention::statusCount],
              std::array<int, Retention::statusCount> &days) {
    for (int i = 0; i < Retention::statusCount; ++i) {
        bool ok = false;
        const int value = line.mid(columns[i].first - 1, columns[i].width).trimmed().toInt(&ok, 10);
        // A column that is blank, too short or not a number leaves that day count as it was.
        if (ok)
            days[i] = value;
    }
}

QByteArray listName(const QByteArray &line) {
    const QByteArray text = line.trimmed();
    const int space = text.indexOf(' ');
    // The name is the first word, upper-cased, without anything from its last dot on: "omat.lst
    // 10" gives "OMAT".
    QByteArray name = (space < 0 ? text : text.left(space)).trimmed().toUpper();
    const int dot = name.lastIndexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

bool isComment(const QByteArray &line) {
    return line.startsWith(';') || line.startsWith(':');
}

} // namespace

std::optional<int> Retention::daysFor(char kind, char status) const {
    const std::optional<int> column = statusColumn(status);
    if (!column)
        return std::nullopt;
    // Kind P reads the private columns; every other kind reads the others.
    return kind == 'P' ? privateDays[*column] : otherDays[*column];
}

std::vector<QByteArray> textLines(const QByteArray &content) {
    // A Windows editor saving as UTF-8 puts a byte-order mark first; it is not part of a line.
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    const QByteArray text = content.startsWith(byteOrderMark) ? content.mid(3) : content;
    std::vector<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
    }
    // Only one empty line is dropped, the one a final line ending leaves; earlier empty lines
    // stay.
    if (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

ListDefinitions parseListDefinitions(const QByteArray &content) {
    ListDefinitions result;
    for (const QByteArray &line : textLines(content)) {
        if (isComment(line) || line.trimmed().isEmpty())
            continue;
        // A line holding a tab is not parsed at all; the result only records that some were
        // skipped.
        if (line.contains('\t')) {
            result.tabLinesDropped = true;
            continue;
        }
        ListDefinition list{listName(line), line, {}};
        readDays(line, privateColumns, list.retention.privateDays);
        readDays(line, otherColumns, list.retention.otherDays);
        result.lists.push_back(list);
    }
    return result;
}

} // namespace krx
