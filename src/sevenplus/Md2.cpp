/*
 * Computes the 16-byte MD2 digest of a byte view entirely in local buffers, so calls share no
 * state. The message is padded to whole 16-byte blocks, and a checksum block derived through the
 * pi substitution table is appended. Every block, checksum included, is then mixed into a 48-byte
 * state by 18 substitution rounds, and the first 16 state bytes are the result.
 */
#include "sevenplus/Md2.h"

#include <array>
#include <cstdint>

namespace krx {

namespace {

constexpr int blockSize = 16;

// The permutation of 0..255 built from the digits of pi (RFC 1319, section 3.2).
constexpr std::array<std::uint8_t, 256> piSubstitution = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20};

} // namespace

QByteArray md2(QByteArrayView data) {
    // Padding: i bytes of value i, 1 <= i <= 16, to a whole number of blocks.
    QByteArray message = data.toByteArray();
    // Always 1 to 16, never 0: a 5-byte message gets 11 bytes of value 11, and a 16-byte message
    // gets a whole extra block of 16s.
    const int padding = blockSize - int(message.size() % blockSize);
    message.append(QByteArray(padding, char(padding)));

    // The checksum block is appended and digested with the rest.
    std::array<std::uint8_t, blockSize> checksum{};
    // Carried from one block into the next rather than reset, so each checksum byte depends on all
    // earlier bytes.
    std::uint8_t last = 0;
    for (qsizetype block = 0; block < message.size(); block += blockSize)
        for (int j = 0; j < blockSize; ++j) {
            const auto byte = std::uint8_t(message[block + j]);
            checksum[j] ^= piSubstitution[byte ^ last];
            last = checksum[j];
        }
    message.append(reinterpret_cast<const char *>(checksum.data()), blockSize);

    // Bytes 0-15 hold the running digest, 16-31 the current block and 32-47 their XOR.
    std::array<std::uint8_t, 3 * blockSize> state{};
    for (qsizetype block = 0; block < message.size(); block += blockSize) {
        for (int j = 0; j < blockSize; ++j) {
            state[blockSize + j] = std::uint8_t(message[block + j]);
            state[2 * blockSize + j] = state[blockSize + j] ^ state[j];
        }
        std::uint8_t t = 0;
        for (int round = 0; round < 18; ++round) {
            for (std::uint8_t &byte : state) {
                byte ^= piSubstitution[t];
                t = byte;
            }
            // The uint8_t cast keeps t within 0..255, a valid index into the table, once round is
            // added.
            t = std::uint8_t(t + round);
        }
    }
    // Only the first third of the state is the digest.
    return QByteArray(reinterpret_cast<const char *>(state.data()), blockSize);
}

} // namespace krx
