#pragma once

#include <QByteArray>

// LZHUF (LZSS + adaptive Huffman) in the form FBB forwarding uses: a 2048-byte ring, look-ahead
// 60, a 4-byte little-endian length header and, in version 1, a CRC-16 in front of it.
namespace krx::lzhuf {

enum class Variant {
    v0, // "B": length + code bits
    v1, // "B1": CRC-16/XMODEM of the rest + length + code bits
};

enum class Error {
    none,
    shortHeader,  // fewer bytes than the header needs
    absurdLength, // the header's length cannot come from so few code bytes
    truncated,    // the code bits ended before the header's length was decoded
    crcMismatch,  // version 1 only: the CRC does not cover the rest
};

struct ExpandResult {
    QByteArray data; // what was decoded before an error; complete when error is none
    Error error = Error::none;
    bool ok() const { return error == Error::none; }
};

// The most bytes one code byte can expand to: a 60-byte match costs at least 10 bits.
inline constexpr qsizetype maxRatio = 48;

// Compresses bytes exactly as the FBB reference encoder does. Input longer than 4 GiB - 1
// cannot be described by the header; it gives an empty result.
QByteArray compress(const QByteArray &input, Variant variant);

// Expands a stream. Stops with an error rather than trusting the header: the length must be
// within maxRatio of the code bytes and within maxLength, and decoding stops at the end of input.
ExpandResult expand(const QByteArray &stream, Variant variant, qsizetype maxLength = 64 << 20);

// CRC-16/XMODEM (poly 0x1021, init 0), the check of version-1 streams.
quint16 crc16(const char *data, qsizetype size);

} // namespace krx::lzhuf
