/*
 * Turns one line of a BBS message listing into a HeaderRecord by cutting it at 1-based columns.
 * The columns come from the settings through load, or from DetectListColumns, which walks a line
 * with a number of two or more digits. parse then cuts each field at its column; readSize may move
 * the size column right while reading, which parse reports as a layout change. save writes only
 * the seven field columns, and load derives the end columns again.
 */
#include "store/ListLineParser.h"

#include "foundation/IniFile.h"
#include "store/BbsDate.h"
#include "store/DateConversion.h"

#include <algorithm>

namespace krx {

namespace {

constexpr char section[] = "lista";
constexpr int noGreaterColumn = 1000;

// A 1-based position over a line, with the moves the layout detection makes.
class Cursor {
public:
    // Holds a reference, so the line must outlive the cursor.
    explicit Cursor(const QByteArray &line) : line_(line) {}

    int p = 1;

    // Outside the line this gives '\0', which no skip loop accepts, so no move runs past the end.
    char at() const { return p >= 1 && p <= line_.size() ? line_.at(p - 1) : '\0'; }
    bool atEnd() const { return p > line_.size(); }

    void skipDigits() {
        while (at() >= '0' && at() <= '9')
            ++p;
    }
    void skipSpaces() {
        while (at() == ' ')
            ++p;
    }
    // A word also ends at '@', so a route written straight after the addressee still starts its
    // own field.
    void skipWord() {
        while (!atEnd() && at() != ' ' && at() != '@')
            ++p;
    }
    // In the sample line of the header this is the B at column 8.
    void findType() {
        while (!atEnd() && at() != 'B' && at() != 'P' && at() != 'A')
            ++p;
    }
    QByteArray rest(int count) const { return line_.mid(p - 1, count); }

private:
    const QByteArray &line_;
};

// `count` characters from a 1-based column, trimmed; empty when the column is beyond the line.
QByteArray field(const QByteArray &line, int column, int count) {
    if (column < 1 || column > line.size() || count <= 0)
        return {};
    return line.mid(column - 1, count).trimmed();
}

// The smallest column above `column`, or 1000.
int nextColumnAfter(const ListColumns &c, int column) {
    // For the sample layout, the column after size 9 is to 21. An unset lst_via of 0 is never
    // above a real column.
    int next = noGreaterColumn;
    for (const int other :
         {c.lst_type, c.lst_size, c.lst_to, c.lst_via, c.lst_from, c.lst_time, c.lst_title})
        if (other > column)
            next = std::min(next, other);
    return next;
}

// The digits at the start of `text` as a number; `complete` tells whether that was all of it.
qint32 leadingNumber(const QByteArray &text, bool &complete) {
    qint64 value = 0;
    int i = 0;
    // Clamped at every step, so a long run of digits cannot overflow: "99999999999" gives
    // 2147483647.
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i)
        value = std::min<qint64>(value * 10 + (text.at(i) - '0'), INT32_MAX);
    // False for empty text or digits followed by anything else: "293x" gives 293 with complete
    // false.
    complete = i > 0 && i == text.size();
    return qint32(value);
}

} // namespace

bool ListColumns::valid() const {
    // lst_via must be set too, so a layout taken from a line with no '@' route does not count as
    // valid.
    return lst_type && lst_size && lst_to && lst_via && lst_from && lst_time && lst_title;
}

void ListColumns::deriveEnds() {
    // The number stands before every field, so it ends at the smallest column.
    numberEnd = std::min({lst_type, lst_size, lst_to, lst_via, lst_from, lst_time, lst_title});
    sizeEnd = nextColumnAfter(*this, lst_size);
    timeEnd = nextColumnAfter(*this, lst_time);
}

ListColumns ListColumns::load(const IniFile &settings) {
    ListColumns c;
    c.lst_type = settings.readInteger(section, "lst_type", 0);
    c.lst_size = settings.readInteger(section, "lst_size", 0);
    c.lst_to = settings.readInteger(section, "lst_to", 0);
    c.lst_via = settings.readInteger(section, "lst_via", 0);
    c.lst_from = settings.readInteger(section, "lst_from", 0);
    c.lst_time = settings.readInteger(section, "lst_time", 0);
    c.lst_title = settings.readInteger(section, "lst_title", 0);
    // When any column is 0 the end columns stay 0, and numberOf then looks only at the first three
    // characters.
    if (c.valid())
        c.deriveEnds();
    return c;
}

std::optional<QString> ListColumns::save(IniFile &settings) const {
    const std::pair<const char *, int> values[] = {{"lst_type", lst_type},  {"lst_size", lst_size},
                                                   {"lst_to", lst_to},      {"lst_via", lst_via},
                                                   {"lst_from", lst_from},  {"lst_time", lst_time},
                                                   {"lst_title", lst_title}};
    // Stops at the first failed write, and the keys before it stay written.
    for (const auto &[key, value] : values)
        if (std::optional<QString> error = settings.writeInteger(section, key, value))
            return error;
    return std::nullopt;
}

bool ListLineParser::DetectListColumns(const QByteArray &line) {
    if (line.size() < 2)
        return false;
    Cursor c(line);
    c.skipDigits();
    // p of 2 or less means at most one leading digit, as in "7 new messages", which gives no
    // layout.
    if (c.p <= 2)
        return false;
    ListColumns &l = columns_;
    c.skipSpaces();
    c.findType();
    // Traced on the header's sample line: type 8, size 9, to 21, via 28, from 35, time 42, title
    // 52.
    l.lst_type = c.p;
    // The size column starts on the type's second letter; readSize later moves it past any such
    // letters.
    l.lst_size = c.p + 1;
    ++c.p;
    c.skipWord();
    c.skipSpaces();
    c.skipDigits();
    c.skipSpaces();
    l.lst_to = c.p;
    c.skipWord();
    c.skipSpaces();
    // lst_via is set only when a route follows the addressee.
    if (c.at() == '@') {
        l.lst_via = c.p + 1;
        ++c.p;
        c.skipWord();
        c.skipSpaces();
    }
    l.lst_from = c.p;
    c.skipWord();
    c.skipSpaces();
    l.lst_time = c.p;
    // For the sample, rest(5) is "0127/", so one word is skipped for date and time.
    if (!c.rest(5).contains('/')) { // the date and the time are two words
        c.skipWord();
        c.skipSpaces();
    }
    c.skipWord();
    c.skipSpaces();
    l.lst_title = c.p;
    // For the sample the ends are 8, 21 and 52, the same as deriveEnds gives.
    l.numberEnd = l.lst_type;
    l.sizeEnd = l.lst_to;
    l.timeEnd = l.lst_title;
    return true;
}

std::optional<qint32> ListLineParser::numberOf(const QByteArray &line) const {
    QByteArray text;
    // With no number end, the number is looked for in the first three characters.
    if (columns_.numberEnd < 1)
        text = line.left(3);
    else if (columns_.numberEnd > line.size())
        return std::nullopt;
    else
        text = line.left(columns_.numberEnd - 1);
    int lastDigit = int(text.size()) - 1;
    // Trailing non-digits are cut: "261692 " gives 261692. Text with no digit becomes empty, so
    // toInt fails and there is no number.
    while (lastDigit >= 0 && (text.at(lastDigit) < '0' || text.at(lastDigit) > '9'))
        --lastDigit;
    bool ok = false;
    const qint32 number = text.left(lastDigit + 1).toInt(&ok, 10);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

// The size field: leading characters that cannot start a size move its column right.
qint32 ListLineParser::readSize(const QByteArray &line, bool &fault) {
    // For the sample this is 21 - 9 = 12 characters.
    const int width = columns_.sizeEnd - columns_.lst_size;
    QByteArray text =
        columns_.lst_size >= 1 && width > 0 ? line.mid(columns_.lst_size - 1, width) : QByteArray();
    // Anything but a space or 1 to 9, a leading '0' too, is dropped and moves the column right for
    // this and later lines. In the sample the 'F' is dropped and lst_size becomes 10.
    while (!text.isEmpty() && text.at(0) != ' ' && (text.at(0) < '1' || text.at(0) > '9')) {
        text.remove(0, 1);
        ++columns_.lst_size;
    }
    bool complete = false;
    const qint32 size = leadingNumber(text.trimmed(), complete);
    fault = !complete;
    return size;
}

ListLineResult ListLineParser::parse(const QByteArray &rawLine, qint32 newestNumber,
                                     const QDateTime &now) {
    ListLineResult result;
    const ListColumns before = columns_;
    const QByteArray line = rawLine.trimmed();
    // While the columns are not all set, every line is detected anew. layoutKnown_ becomes true on
    // the first line detection accepts.
    if (!columns_.valid() && DetectListColumns(line))
        layoutKnown_ = true;
    // Taken before the early returns, so a line that only taught the layout still reports it.
    result.layoutChanged = columns_ != before;
    if (!layoutKnown_)
        return result; // "7 new messages" before any listing line is no header

    const std::optional<qint32> number = numberOf(line);
    // For the sample layout, the title column 52 means the line needs at least 49 characters.
    if (!number || *number <= newestNumber || line.size() < columns_.lst_title - 3)
        return result;

    HeaderRecord record;
    const ListColumns &c = columns_;
    record.kind = c.lst_type >= 1 && c.lst_type <= line.size() ? line.at(c.lst_type - 1) : ' ';
    record.size = readSize(line, result.sizeFault);
    // Taken again because readSize may have moved the size column.
    result.layoutChanged = columns_ != before;

    // A size above 99999 with a space at the to column moves to, via, from, time and title one
    // column right.
    const int shift = record.size > 99999 && c.lst_to >= 1 && c.lst_to <= line.size() &&
                              line.at(c.lst_to - 1) == ' '
                          ? 1
                          : 0;
    record.to = field(line, c.lst_to + shift, 6);
    record.via = c.lst_via > 0 ? field(line, c.lst_via + shift, 6) : QByteArray();
    record.from = field(line, c.lst_from + shift, 6);
    record.bbs_time =
        toRecordDate(listingDateTime(field(line, c.lst_time + shift, c.timeEnd - c.lst_time), now));
    record.stored_time = toRecordDate(now);
    const int titleStart = c.lst_title + shift;
    record.title =
        titleStart >= 1 && titleStart <= line.size() ? line.mid(titleStart - 1) : QByteArray();
    record.status = status::fresh;
    record.number = *number;
    record.bbs_number = *number;
    result.record = record;
    return result;
}

} // namespace krx
