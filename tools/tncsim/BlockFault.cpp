#include "tncsim/BlockFault.h"

namespace krx::tncsim {

namespace {

constexpr char eot = 0x04;

// Where the data blocks begin: after SOH, the header length and the header.
qsizetype dataStart(const QByteArray &block) {
    return block.size() < 2 ? block.size() : 2 + quint8(block.at(1));
}

// The size of the data block at `at` (a length byte of 0 stands for 256).
qsizetype dataSize(const QByteArray &block, qsizetype at) {
    const quint8 n = quint8(block.at(at + 1));
    return n == 0 ? 256 : n;
}

} // namespace

QByteArray withFault(QByteArray block, BlockFault fault) {
    const qsizetype first = dataStart(block);
    if (first + 2 >= block.size())
        return block;
    const qsizetype second = first + 2 + dataSize(block, first);
    switch (fault) {
    case BlockFault::none:
        break;
    case BlockFault::badSoh:
        block[1] = 2;
        break;
    case BlockFault::badFirstStx:
        block[first] = 'X';
        break;
    case BlockFault::badSecondStx:
        if (second < block.size() && block.at(second) != eot)
            block[second] = 'X';
        break;
    case BlockFault::badEot: {
        if (second >= block.size() || block.at(second) == eot)
            break;
        unsigned sum = 0;
        for (qsizetype i = first + 2; i < second; ++i)
            sum += quint8(block.at(i));
        block = block.left(second) + eot + char(-sum & 0xFF);
        break;
    }
    case BlockFault::checksum:
        block[block.size() - 1] = char(block.back() + 1);
        break;
    }
    return block;
}

} // namespace krx::tncsim
