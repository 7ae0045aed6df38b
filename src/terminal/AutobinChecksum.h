#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace krx {

// The 16-bit checksum an autobin transfer carries as a decimal number: CRC-16 with the
// polynomial 0x1021, starting at 0, without a final XOR, each byte shifted in below the
// register: crc = T[crc >> 8] ^ (crc << 8 | byte), T the most-significant-bit-first table
// (T[1] = 0x1021). "123456789" gives 0xBEEF. It is not the CRC-16 of compressed forwarding.
class AutobinChecksum {
public:
    void add(QByteArrayView bytes);
    quint16 value() const { return crc_; }

    static quint16 of(QByteArrayView bytes);

private:
    quint16 crc_ = 0;
};

} // namespace krx
