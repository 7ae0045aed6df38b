/*
 * Reads the short framing lines of an autobin transfer and cuts arriving records into lines.
 * announcementIn, checksumAfter and refusalIn each inspect one complete line. FramingLines
 * collects bytes until a CR or LF ends a line, while next hands out complete lines in order and
 * takeRest gives back what follows them.
 */
#include "terminal/AutobinFraming.h"

#include <algorithm>

namespace krx::autobin {

namespace {

// Index 2 is the third character.
constexpr int refusalMarkLatest = 2; // "***" may start at the first three characters

bool isDecimal(const QByteArray &text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Announcement announcementIn(const QByteArray &line) {
    Announcement announcement;
    const qsizetype mark = line.indexOf(binMark);
    if (mark < 0)
        return announcement;
    // sizeof counts the terminating zero, so this skips exactly "#BIN#". For
    // "#BIN#1500#|12345#name", after is "1500#|12345#name", the "#" sits at 4, and sizeText is
    // "1500".
    QByteArray after = line.mid(mark + qsizetype(sizeof(binMark)) - 1);
    const qsizetype further = after.indexOf('#');
    announcement.extended = further >= 0;
    announcement.sizeText = (announcement.extended ? after.left(further) : after).trimmed();
    bool ok = false;
    const qint64 size = announcement.sizeText.toLongLong(&ok);
    // isDecimal rejects the signs toLongLong would take, so "-5" or "+5" gives no size; an empty
    // text gives none either.
    if (isDecimal(announcement.sizeText) && ok && size <= maxFileSize)
        announcement.size = size;
    return announcement;
}

std::optional<quint16> checksumAfter(const QByteArray &line, const char *mark) {
    const qsizetype at = line.indexOf(mark);
    if (at < 0)
        return std::nullopt;
    const QByteArray number = line.mid(at + qsizetype(qstrlen(mark))).trimmed();
    bool ok = false;
    const uint value = number.toUInt(&ok);
    // Rejects, for example, "70000", which does not fit 16 bits, and any text with a sign.
    if (!isDecimal(number) || !ok || value > 0xffff)
        return std::nullopt;
    return quint16(value);
}

std::optional<QByteArray> refusalIn(const QByteArray &line) {
    const qsizetype at = line.indexOf("***");
    if (at < 0 || at > refusalMarkLatest)
        return std::nullopt;
    return line.mid(at + 3);
}

void FramingLines::add(const QByteArray &text) {
    buffer_ += text;
    // Cut only while the buffer has no line end, so complete lines are never shortened; the newest
    // maxLine bytes are kept.
    if (buffer_.size() > maxLine && !buffer_.contains('\r') && !buffer_.contains('\n'))
        buffer_ = buffer_.right(maxLine);
}

std::optional<QByteArray> FramingLines::next() {
    const auto end = std::find_if(buffer_.cbegin(), buffer_.cend(),
                                  [](char c) { return c == '\r' || c == '\n'; });
    if (end == buffer_.cend())
        return std::nullopt;
    const qsizetype at = end - buffer_.cbegin();
    const QByteArray line = buffer_.left(at);
    // A CR followed by an LF is consumed as one end. A CR that is the buffer's last byte ends the
    // line alone, so an LF opening the next record then gives an empty line.
    const bool crLf =
        buffer_.at(at) == '\r' && at + 1 < buffer_.size() && buffer_.at(at + 1) == '\n';
    buffer_.remove(0, at + (crLf ? 2 : 1));
    // A line longer than maxLine keeps only its newest characters.
    return line.right(maxLine);
}

QByteArray FramingLines::takeRest() {
    return std::exchange(buffer_, {});
}

} // namespace krx::autobin
