#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The 69-byte lines of a 7plus part: symbols, checksums and the single-character repair.
namespace krx::sevenplusline {

inline constexpr int lineLength = 69;
inline constexpr int bytesPerLine = 62;
inline constexpr int markerPosition = 62;
inline constexpr int flagPosition = 65;

// Symbol value 0..215 to its byte, and back (-1 for a byte that is no symbol).
char symbol(int value);
int symbolValue(char byte);

// A number of `digits` symbols, least significant first; nullopt when a byte is no symbol.
std::optional<quint32> readNumber(QByteArrayView digits);

// A header, long-name or stop line (text padded to 62 bytes, marker, flag, mini-CRC, crc15)
// and a code line carrying 62 bytes; 69 bytes each, without line end.
QByteArray markedLine(const QByteArray &text, char flag);
QByteArray codeLine(const QByteArray &block, int lineNumber);
// The code line of the 62 bytes at `block`, written into the 69 bytes at `out`.
void writeCodeLine(const char *block, int lineNumber, char *out);

struct CodeLine {
    int number = 0;  // line number inside its part, 0..511
    QByteArray data; // 62 bytes
    bool rebuilt = false;
};

// A received code line (without separator): checked, repaired when one character was
// substituted, lost or inserted, and unpacked. nullopt when it cannot be trusted.
std::optional<CodeLine> decodeCodeLine(QByteArrayView received);

// A header, long-name or stop line with a valid mini-CRC (repaired like a code line when
// allowRepair); nullopt when none can be had.
std::optional<QByteArray> checkedMarkedLine(QByteArrayView received, bool allowRepair);

} // namespace krx::sevenplusline
