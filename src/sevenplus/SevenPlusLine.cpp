#include "sevenplus/SevenPlusLine.h"

#include "sevenplus/SevenPlusEncoder.h"

#include <algorithm>
#include <array>
#include <functional>

namespace krx::sevenplusline {

namespace {

constexpr int symbolCount = 216;
constexpr int repairedSpan = 67; // positions 0..66; the crc15 symbols themselves are not repaired
constexpr int dataSymbols = 64;
constexpr int halfBytes = 31;
constexpr int wordsPerHalf = 8;
const QByteArray marker = QByteArrayLiteral("\xB0\xB1\xB2");

// The gaps keep '*', DEL and the XON/XOFF images out of the code.
constexpr char symbolOf(int value) {
    if (value <= 8)
        return char(value + 0x21);
    if (value <= 92)
        return char(value + 0x22);
    if (value <= 109)
        return char(value + 0x23);
    if (value == 110)
        return char(0x92);
    return char(value + 0x25);
}

constexpr std::array<char, symbolCount> symbolTable = [] {
    std::array<char, symbolCount> table{};
    for (int value = 0; value < symbolCount; ++value)
        table[std::size_t(value)] = symbolOf(value);
    return table;
}();

constexpr std::array<qint16, 256> valueTable = [] {
    std::array<qint16, 256> table{};
    for (qint16 &value : table)
        value = -1;
    for (int value = 0; value < symbolCount; ++value)
        table[quint8(symbolOf(value))] = qint16(value);
    return table;
}();

using CrcTable = std::array<quint16, 256>;

// crcShift[k][h] is h x^(8 (k + 2)) reduced by the polynomial 0x1021: the register shifted by
// two to five bytes at once, so that four bytes go in with look-ups that do not wait on one
// another. crcShift[0] is the usual table of one byte.
constexpr std::array<CrcTable, 4> crcShift = [] {
    std::array<CrcTable, 4> tables{};
    for (int n = 0; n < 256; ++n) {
        quint16 value = quint16(n << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = quint16((value & 0x8000) ? (value << 1) ^ 0x1021 : value << 1);
        tables[0][std::size_t(n)] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::size_t n = 0; n < 256; ++n) {
            const quint16 shorter = tables[k - 1][n];
            tables[k][n] = quint16(tables[0][shorter >> 8] ^ ((shorter & 0xFF) << 8));
        }
    return tables;
}();

inline quint16 crcStep(quint16 crc, char byte) {
    return quint16(crcShift[0][crc >> 8] ^ (((crc & 0xFF) << 8) | quint8(byte)));
}

// The coder's CRC of `count` bytes fed from `first` on, towards higher addresses for a step
// of 1 and lower ones for -1.
template <int step> quint16 crcOf(const char *first, int count) {
    quint16 crc = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const auto at = [first, i](int n) { return quint8(first[step * (i + n)]); };
        crc = quint16(crcShift[3][crc >> 8] ^ crcShift[2][crc & 0xFF] ^ crcShift[1][at(0)] ^
                      crcShift[0][at(1)] ^ (at(2) << 8 | at(3)));
    }
    for (; i < count; ++i)
        crc = crcStep(crc, first[step * i]);
    return crc;
}

// crc15 runs over positions 66..0 backwards, so that a decoder can cheaply try
// single-character repairs.
quint16 crc15Of(const char *line) {
    return crcOf<-1>(line + repairedSpan - 1, repairedSpan) & 0x7FFF;
}

// Writes value as `digits` base-216 symbols, least significant first.
void putNumber(char *out, quint32 value, int digits) {
    for (int i = 0; i < digits; ++i) {
        out[i] = symbolTable[value % symbolCount];
        value /= symbolCount;
    }
}

// Appends value as `digits` base-216 symbols, least significant first.
void appendNumber(QByteArray &line, quint32 value, int digits) {
    char symbols[4];
    putNumber(symbols, value, digits);
    line.append(symbols, digits);
}

// Ends a 67-byte line with its crc15.
QByteArray finished(QByteArray line) {
    appendNumber(line, crc15Of(line.constData()), 2);
    return line;
}

// 31 bytes as one big-endian 248-bit number, cut into eight 31-bit words from the top, each
// written as four symbols.
void packHalf(const char *bytes, char *out) {
    quint64 bits = 0;
    int count = 0;
    for (int word = 0; word < wordsPerHalf; ++word, out += 4) {
        while (count < 31) {
            bits = bits << 8 | quint8(*bytes++);
            count += 8;
        }
        count -= 31;
        putNumber(out, quint32(bits >> count) & 0x7FFFFFFFu, 4);
    }
}

// The value of four symbols, or -1 when one is no symbol or the value cannot be a word.
qint64 wordAt(const char *symbols) {
    qint64 value = 0;
    for (int i = 3; i >= 0; --i) {
        const int digit = valueTable[quint8(symbols[i])];
        if (digit < 0)
            return -1;
        value = value * symbolCount + digit;
    }
    return value < 0x80000000LL ? value : -1;
}

// The eight words of a half back to its 31 bytes; false when a word is no word.
bool unpackHalf(const char *symbols, char *bytes) {
    quint64 bits = 0;
    int count = 0;
    for (int word = 0; word < wordsPerHalf; ++word, symbols += 4) {
        const qint64 value = wordAt(symbols);
        if (value < 0)
            return false;
        bits = bits << 31 | quint64(value);
        count += 31;
        while (count >= 8) {
            count -= 8;
            *bytes++ = char(bits >> count);
        }
    }
    return true;
}

// effect[q][b]: what byte b contributes to the crc of a sequence when q bytes follow it. The
// crc is linear, so a one-byte change alters it by a table look-up instead of a recount.
using EffectTable = std::array<std::array<quint16, 256>, repairedSpan>;

const EffectTable &effects() {
    static const EffectTable table = [] {
        EffectTable t{};
        const QByteArray zero(1, '\0');
        for (int b = 0; b < 256; ++b) {
            QByteArray bytes(1, char(b));
            for (int q = 0; q < repairedSpan; ++q) {
                t[std::size_t(q)][std::size_t(b)] = sevenPlusCrc(bytes);
                bytes += zero;
            }
        }
        return t;
    }();
    return table;
}

quint16 effect(int distance, char byte) {
    return effects()[std::size_t(distance)][quint8(byte)];
}

using Check = std::function<bool(const QByteArray &)>;

// The first candidate (position 66 down to 0, then symbol order) whose crc15 equals the stored
// one and that passes `check`. The stored crc15 sits at the end of what was received.
std::optional<QByteArray> repaired(QByteArrayView received, const QByteArray &replacements,
                                   const Check &check) {
    const int length = int(received.size());
    if (length < lineLength - 1 || length > lineLength + 1)
        return std::nullopt;
    const std::optional<quint32> wanted = readNumber(received.sliced(length - 2, 2));
    if (!wanted)
        return std::nullopt;
    const int shift = length - lineLength; // -1 lost, 0 substituted, +1 inserted
    // Contribution of received byte r[i] when it lands on candidate position q.
    auto at = [&](int q, int i) { return effect(q, received[i]); };
    std::array<quint16, repairedSpan + 1> below{}; // positions < p keep their bytes
    for (int q = 0; q < repairedSpan; ++q)
        below[std::size_t(q + 1)] = below[std::size_t(q)] ^ at(q, q);
    std::array<quint16, repairedSpan + 1> above{}; // positions >= p+1 (or p for insertion)
    const int from = shift > 0 ? 0 : 1;
    for (int q = repairedSpan - 1; q >= 0; --q) {
        const int source = q + shift;
        above[std::size_t(q)] = above[std::size_t(q + 1)];
        if (q >= from && source >= 0 && source < length)
            above[std::size_t(q)] ^= at(q, source);
    }
    auto candidateAt = [&](int p, char byte) {
        QByteArray line = received.first(p).toByteArray();
        if (shift >= 0)
            line.append(byte).append(received.sliced(p + 1 + shift).toByteArray());
        else
            line.append(byte).append(received.sliced(p).toByteArray());
        return line.left(lineLength);
    };
    for (int p = repairedSpan - 1; p >= 0; --p) {
        if (shift > 0) {
            // The surplus byte at p is removed; candidate q >= p takes r[q + 1].
            if ((quint32(below[std::size_t(p)] ^ above[std::size_t(p)]) & 0x7FFF) != *wanted)
                continue;
            QByteArray line =
                received.first(p).toByteArray() + received.sliced(p + 1).toByteArray();
            if (check(line))
                return line;
            continue;
        }
        const quint16 rest = below[std::size_t(p)] ^ above[std::size_t(p + 1)];
        for (char byte : replacements) {
            if (((rest ^ effect(p, byte)) & 0x7FFF) != *wanted)
                continue;
            const QByteArray line = candidateAt(p, byte);
            if (check(line))
                return line;
        }
    }
    return std::nullopt;
}

const QByteArray &symbols() {
    static const QByteArray all(symbolTable.data(), symbolCount);
    return all;
}

// The line field's crc14 matches the data symbols, which must all be symbols.
bool codeLineValid(const char *line) {
    bool symbols = true;
    for (int i = 0; i < dataSymbols; ++i)
        symbols = symbols && valueTable[quint8(line[i])] >= 0;
    if (!symbols)
        return false;
    const std::optional<quint32> field = readNumber(QByteArrayView(line + dataSymbols, 3));
    return field && (crcOf<1>(line, dataSymbols) & 0x3FFF) == (*field & 0x3FFF);
}

bool miniCrcValid(QByteArrayView line) {
    const int stored = symbolValue(line[flagPosition + 1]);
    return stored >= 0 && sevenPlusCrc(line.first(flagPosition + 1)) % symbolCount == stored;
}

// The number and the 62 bytes of a code line whose checks have passed.
std::optional<CodeLine> unpacked(const char *line, bool rebuilt) {
    CodeLine code;
    code.data = QByteArray(bytesPerLine, Qt::Uninitialized);
    if (!unpackHalf(line, code.data.data()) ||
        !unpackHalf(line + dataSymbols / 2, code.data.data() + halfBytes))
        return std::nullopt;
    code.number = int(*readNumber(QByteArrayView(line + dataSymbols, 3)) >> 14);
    code.rebuilt = rebuilt;
    return code;
}

} // namespace

char symbol(int value) {
    return symbolOf(value);
}

int symbolValue(char byte) {
    return valueTable[quint8(byte)];
}

std::optional<quint32> readNumber(QByteArrayView digits) {
    quint32 value = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int digit = valueTable[quint8(digits[i])];
        if (digit < 0)
            return std::nullopt;
        value = value * symbolCount + quint32(digit);
    }
    return value;
}

// A header, long-name or stop line: 62 bytes of text, the marker, flag, mini-CRC, crc15.
QByteArray markedLine(const QByteArray &text, char flag) {
    QByteArray line = text.leftJustified(markerPosition, ' ', true) + marker + flag;
    appendNumber(line, sevenPlusCrc(line) % symbolCount, 1);
    return finished(line);
}

void writeCodeLine(const char *block, int lineNumber, char *out) {
    packHalf(block, out);
    packHalf(block + halfBytes, out + dataSymbols / 2);
    const quint32 crc14 = crcOf<1>(out, dataSymbols) & 0x3FFF;
    putNumber(out + dataSymbols, quint32(lineNumber & 0x1FF) * 16384 + crc14, 3);
    putNumber(out + repairedSpan, crc15Of(out), 2);
}

QByteArray codeLine(const QByteArray &block, int lineNumber) {
    QByteArray line(lineLength, Qt::Uninitialized);
    writeCodeLine(block.constData(), lineNumber, line.data());
    return line;
}

std::optional<CodeLine> decodeCodeLine(QByteArrayView received) {
    if (received.size() >= lineLength && codeLineValid(received.data()))
        return unpacked(received.data(), false);
    // Trailing blanks are no damage; what is left decides the kind of repair.
    while (received.size() > lineLength - 1 && received.back() == ' ')
        received.chop(1);
    const std::optional<QByteArray> candidate = repaired(
        received, symbols(), [](const QByteArray &l) { return codeLineValid(l.constData()); });
    if (!candidate)
        return std::nullopt;
    return unpacked(candidate->constData(), true);
}

std::optional<QByteArray> checkedMarkedLine(QByteArrayView received, bool allowRepair) {
    if (received.size() >= lineLength && miniCrcValid(received))
        return received.first(lineLength).toByteArray();
    if (!allowRepair)
        return std::nullopt;
    static const QByteArray withSpace = symbols() + ' ';
    return repaired(received, withSpace, [](const QByteArray &l) { return miniCrcValid(l); });
}

} // namespace krx::sevenplusline

namespace krx {

quint16 sevenPlusCrc(QByteArrayView bytes) {
    return sevenplusline::crcOf<1>(bytes.data(), int(bytes.size()));
}

} // namespace krx
