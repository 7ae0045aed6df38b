#pragma once

#include <QByteArray>
#include <optional>

// The short text lines that frame the counted binary data of an autobin transfer.
namespace krx::autobin {

inline constexpr char binMark[] = "#BIN#";
inline constexpr char okMark[] = "#OK#";
inline constexpr char abortLine[] = "#ABORT#";
inline constexpr char senderChecksumMark[] = "BIN-TX OK #";
inline constexpr char receiverChecksumMark[] = "BIN-RX OK #";
// A size beyond this (the largest the transfer meter counts) is refused.
inline constexpr qint64 maxFileSize = 0x7fffffff;

// The sender's announcement in a line that holds "#BIN#": the size is the text after it, up to
// a further "#" in the extended form ("#BIN#1500#|12345#name").
struct Announcement {
    QByteArray sizeText;
    std::optional<qint64> size; // nothing when the text is no size from 0 to maxFileSize
    bool extended = false;
};
Announcement announcementIn(const QByteArray &line);

// The checksum after `mark` in a line (the decimal number up to the line end); nothing when it
// is no 16-bit number.
std::optional<quint16> checksumAfter(const QByteArray &line, const char *mark);

// A refusal: a line with "***" at its first, second or third character. The text after it.
std::optional<QByteArray> refusalIn(const QByteArray &line);

// The lines of the dialogue as they arrive in records split anywhere. A line ends at CR or LF
// (an LF right after a CR belongs to it); text without a line end is held up to maxLine
// characters, of which the newest are kept.
class FramingLines {
public:
    static constexpr qsizetype maxLine = 1024;

    void add(const QByteArray &text);
    // The next complete line without its end; nothing while no line end has come.
    std::optional<QByteArray> next();
    // The text of the line still arriving (after next() has given every complete line).
    const QByteArray &partial() const { return buffer_; }
    // Everything not taken as a line, such as data bytes that followed the last line.
    QByteArray takeRest();
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

} // namespace krx::autobin
