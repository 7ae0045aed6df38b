/*
 * Reads and writes the address book text file. Every lookup reads and splits the whole file again,
 * so nothing is cached between calls. Lookups match the call as an upper-cased prefix of the line,
 * additions append in place, and saving rewrites the file from the given entries.
 */
#include "messages/AddressBook.h"

#include "store/WholeFile.h"

#include <QFile>
#include <algorithm>

namespace krx {

namespace {

constexpr char crlf[] = "\r\n";

// A missing or unreadable file gives no lines. Both CR LF and bare LF endings are accepted. Only
// the empty piece left by the final line end is dropped; blank lines in the middle stay.
QByteArrayList linesOf(const QString &path) {
    const FileResult<QByteArray> content = readWholeFile(path);
    if (!content.ok())
        return {};
    QByteArrayList lines = content.value().split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Missing fields come out empty, so a line without TABs is a call alone.
AddressEntry entryOf(const QByteArray &line) {
    const QByteArrayList fields = line.split('\t');
    AddressEntry entry;
    entry.call = fields.value(0).trimmed();
    entry.note = fields.value(1).trimmed();
    entry.via = fields.value(2).trimmed();
    // Only one "@" is dropped: "@@BBS" becomes "@BBS".
    if (entry.via.startsWith('@'))
        entry.via = entry.via.mid(1).trimmed();
    return entry;
}

} // namespace

std::vector<AddressEntry> AddressBook::entries() const {
    std::vector<AddressEntry> result;
    for (const QByteArray &line : linesOf(path_))
        result.push_back(entryOf(line));
    return result;
}

// This is a prefix match on the raw line, so "AB1" also finds a line for "AB1CD", and the first
// matching line wins.
std::optional<QByteArray> AddressBook::lineFor(const QByteArray &call) const {
    const QByteArray wanted = call.trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QByteArray &line : linesOf(path_))
        if (line.toUpper().startsWith(wanted))
            return line;
    return std::nullopt;
}

bool AddressBook::isKnown(const QByteArray &call) const {
    return lineFor(call).has_value();
}

QByteArray AddressBook::viaOf(const QByteArray &call) const {
    const std::optional<QByteArray> line = lineFor(call);
    if (!line)
        return {};
    // The via is taken from the raw line after the second TAB, so a leading "@" stays. A line with
    // fewer than two TABs gives an empty via.
    const qsizetype first = line->indexOf('\t');
    const qsizetype second = first < 0 ? -1 : line->indexOf('\t', first + 1);
    return second < 0 ? QByteArray() : line->mid(second + 1).trimmed().toUpper();
}

// A file whose last line has no line end (written by hand) gets one first: the new line must
// not run on from it.
FileStatus AddressBook::addLine(const QByteArray &line) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return failedFile(path_, file.errorString());
    QByteArray added = line + crlf;
    // Starting from '\n' means an empty file gets no extra line end.
    char last = '\n';
    if (file.size() > 0 && (!file.seek(file.size() - 1) || !file.getChar(&last)))
        return failedFile(path_, file.errorString());
    if (last != '\n')
        added.prepend(crlf);
    // A short write or a failed flush is reported like an open failure.
    if (file.write(added) != added.size() || !file.flush())
        return failedFile(path_, file.errorString());
    return Done{};
}

FileStatus AddressBook::save(const std::vector<AddressEntry> &entries) {
    QByteArray content;
    for (const AddressEntry &entry : entries) {
        const QByteArray call = entry.call.trimmed();
        // Entries without a call are dropped rather than written as empty lines.
        if (call.isEmpty())
            continue;
        content += call + '\t' + entry.note.trimmed() + '\t' + entry.via.trimmed() + crlf;
    }
    return writeWholeFile(path_, content);
}

void AddressBook::sortByCall(std::vector<AddressEntry> &entries) {
    // The sort must be stable, so that stations with calls equal apart from case keep their
    // relative order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AddressEntry &a, const AddressEntry &b) {
                         return a.call.toUpper() < b.call.toUpper();
                     });
}

} // namespace krx
