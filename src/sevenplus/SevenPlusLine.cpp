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
const QByteArray marker = QByteArrayLiteral("\xB0\xB1\xB2");

// Appends value as `digits` base-216 symbols, least significant first.
void appendNumber(QByteArray &line, quint32 value, int digits) {
    for (int i = 0; i < digits; ++i) {
        line.append(sevenplusline::symbol(int(value % 216)));
        value /= 216;
    }
}

// Ends a 67-byte line with its crc15, taken over positions 66..0 backwards so that a
// decoder can cheaply try single-character repairs.
QByteArray finished(QByteArray line) {
    QByteArray reversed(line);
    std::reverse(reversed.begin(), reversed.end());
    appendNumber(line, sevenPlusCrc(reversed) & 0x7FFF, 2);
    return line;
}

// 31 bytes as one big-endian 248-bit number, cut into eight 31-bit words from the top.
void appendHalf(QByteArray &line, const char *bytes) {
    for (int word = 0; word < 8; ++word) {
        quint32 value = 0;
        for (int bit = 0; bit < 31; ++bit) {
            const int index = word * 31 + bit;
            const int byteBits = quint8(bytes[index / 8]);
            value = (value << 1) | quint32((byteBits >> (7 - index % 8)) & 1);
        }
        appendNumber(line, value, 4);
    }
}

std::array<int, 256> makeSymbolValues() {
    std::array<int, 256> values{};
    values.fill(-1);
    for (int value = 0; value < symbolCount; ++value)
        values[quint8(symbol(value))] = value;
    return values;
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
    static const QByteArray all = [] {
        QByteArray bytes;
        for (int value = 0; value < symbolCount; ++value)
            bytes.append(symbol(value));
        return bytes;
    }();
    return all;
}

std::optional<QByteArray> unpackedData(QByteArrayView line) {
    QByteArray data(bytesPerLine, '\0');
    for (int half = 0; half < 2; ++half) {
        int bitIndex = half * 31 * 8;
        for (int word = 0; word < 8; ++word) {
            const std::optional<quint32> value = readNumber(line.sliced(half * 32 + word * 4, 4));
            if (!value || *value >= 0x80000000u)
                return std::nullopt;
            for (int bit = 30; bit >= 0; --bit, ++bitIndex)
                if ((*value >> bit) & 1)
                    data[bitIndex / 8] =
                        char(quint8(data[bitIndex / 8]) | (0x80 >> (bitIndex % 8)));
        }
    }
    return data;
}

// The line field's crc14 matches the data symbols (which must all be symbols).
bool codeLineValid(QByteArrayView line) {
    const std::optional<quint32> field = readNumber(line.sliced(dataSymbols, 3));
    if (!field)
        return false;
    for (char c : line.first(dataSymbols))
        if (symbolValue(c) < 0)
            return false;
    return (sevenPlusCrc(line.first(dataSymbols).toByteArray()) & 0x3FFF) == (*field & 0x3FFF);
}

bool miniCrcValid(QByteArrayView line) {
    const int stored = symbolValue(line[flagPosition + 1]);
    return stored >= 0 && sevenPlusCrc(line.first(flagPosition + 1).toByteArray()) % 216 == stored;
}

} // namespace

// The gaps keep '*', DEL and the XON/XOFF images out of the code.
char symbol(int value) {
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

int symbolValue(char byte) {
    static const std::array<int, 256> values = makeSymbolValues();
    return values[quint8(byte)];
}

std::optional<quint32> readNumber(QByteArrayView digits) {
    quint32 value = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int digit = symbolValue(digits[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * symbolCount + quint32(digit);
    }
    return value;
}

// A header, long-name or stop line: 62 bytes of text, the marker, flag, mini-CRC, crc15.
QByteArray markedLine(const QByteArray &text, char flag) {
    QByteArray line = text.leftJustified(markerPosition, ' ', true) + marker + flag;
    appendNumber(line, sevenPlusCrc(line) % 216, 1);
    return finished(line);
}

QByteArray codeLine(const QByteArray &block, int lineNumber) {
    QByteArray line;
    line.reserve(lineLength);
    appendHalf(line, block.constData());
    appendHalf(line, block.constData() + 31);
    const quint32 crc14 = sevenPlusCrc(line) & 0x3FFF;
    appendNumber(line, quint32(lineNumber & 0x1FF) * 16384 + crc14, 3);
    return finished(line);
}

std::optional<CodeLine> decodeCodeLine(QByteArrayView received) {
    QByteArray line;
    bool rebuilt = false;
    if (received.size() >= lineLength && codeLineValid(received)) {
        line = received.first(lineLength).toByteArray();
    } else {
        // Trailing blanks are no damage; what is left decides the kind of repair.
        while (received.size() > lineLength - 1 && received.back() == ' ')
            received.chop(1);
        const std::optional<QByteArray> candidate =
            repaired(received, symbols(), [](const QByteArray &l) { return codeLineValid(l); });
        if (!candidate)
            return std::nullopt;
        line = *candidate;
        rebuilt = true;
    }
    const std::optional<QByteArray> data = unpackedData(line);
    if (!data)
        return std::nullopt;
    return CodeLine{int(*readNumber(QByteArrayView(line).sliced(dataSymbols, 3)) >> 14), *data,
                    rebuilt};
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
