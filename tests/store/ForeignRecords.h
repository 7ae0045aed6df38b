#pragma once

#include <QByteArray>
#include <QtEndian>

namespace krx::test {

// A 194-byte record of the older T4 program's message store, laid out field by field:
// kind, status, number, size (500 + number), from, via, to, title, a 32-bit time stamp,
// the forward BBS, the BBS number (number + 7) and the BID.
inline QByteArray foreignRecord(char kind, char status, qint32 number, const QByteArray &title,
                                qint32 stamp, const QByteArray &bid) {
    const auto field = [](const QByteArray &text, int width) {
        return text.leftJustified(width, '\0', true);
    };
    const auto le32 = [](qint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray r;
    r += kind;
    r += status;
    r += le32(number);
    r += le32(500 + number);
    r += field("QQ3ABC", 7) + field("WW", 41) + field("QQ1ZZZ", 7) + field(title, 81);
    r += le32(stamp);
    r += field("", 20);
    r += le32(number + 7);
    r += bid.size() == 20 ? bid : field(bid, 20);
    return r;
}

} // namespace krx::test
