/*
 * Builds the CRC lookup table at compile time and folds bytes through it one at a time. add
 * carries the register in crc_, so data may arrive in pieces; of checksums one buffer from a fresh
 * zero register.
 */
#include "terminal/AutobinChecksum.h"

#include <array>

namespace krx {

namespace {

constexpr quint16 polynomial = 0x1021;

constexpr std::array<quint16, 256> makeTable() {
    std::array<quint16, 256> table{};
    for (unsigned index = 0; index < table.size(); ++index) {
        unsigned crc = index << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ polynomial : crc << 1;
        table[index] = quint16(crc);
    }
    return table;
}

constexpr std::array<quint16, 256> table = makeTable();
// Index 1 has its only bit shifted to the top once, giving exactly the polynomial.
static_assert(table[1] == polynomial);

} // namespace

void AutobinChecksum::add(QByteArrayView bytes) {
    quint16 crc = crc_;
    for (const char byte : bytes)
        crc = quint16(table[crc >> 8] ^ ((crc << 8) | quint8(byte)));
    crc_ = crc;
}

quint16 AutobinChecksum::of(QByteArrayView bytes) {
    AutobinChecksum checksum;
    checksum.add(bytes);
    return checksum.value();
}

} // namespace krx
