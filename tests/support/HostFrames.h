#pragma once

#include <QByteArray>

// The bytes of WA8DED host-mode frames and answers as a test writes them down, kept apart from
// the product's encoder so that a fault in it cannot hide in the expected values.
namespace krx::test {

// A frame from the host: channel, code (0 information, 1 command), length - 1, payload.
inline QByteArray hostFrame(int channel, int code, const QByteArray &payload) {
    return QByteArray(1, char(channel)) + char(code) + char(payload.size() - 1) + payload;
}
inline QByteArray commandFrame(int channel, const QByteArray &text) {
    return hostFrame(channel, 1, text);
}
inline QByteArray informationFrame(int channel, const QByteArray &data) {
    return hostFrame(channel, 0, data);
}
// An answer with a zero-ended text (codes 1 to 5).
inline QByteArray textAnswer(int channel, int code, const QByteArray &text) {
    return QByteArray(1, char(channel)) + char(code) + text + '\0';
}
// An answer with counted data (codes 6 and 7).
inline QByteArray dataAnswer(int channel, int code, const QByteArray &data) {
    return QByteArray(1, char(channel)) + char(code) + char(data.size() - 1) + data;
}
// Success without text (code 0).
inline QByteArray okAnswer(int channel) {
    return QByteArray(1, char(channel)) + '\0';
}

} // namespace krx::test
