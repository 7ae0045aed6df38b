/*
 * Compresses and expands LZHUF streams. The method is LZSS over a 2048-byte ring prefilled with
 * spaces. Literal bytes and match lengths are coded with an adaptive Huffman tree, and match
 * positions with a fixed prefix code for their upper six bits plus six plain bits. Encoder and
 * decoder each start from a fresh HuffmanModel and update it after every symbol, so their trees
 * stay the same throughout. compress writes a four-byte little-endian length followed by the code
 * bits, and for v1 puts a CRC-16 of that body in front. expand checks the header, the CRC and the
 * stated length, then decodes exactly that many bytes.
 */
#include "sevenplus/Lzhuf.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace krx::lzhuf {

namespace {

// Positions wrap with & (ringSize - 1), so this must stay a power of two.
constexpr int ringSize = 2048;
// The longest match, in bytes.
constexpr int lookAhead = 60;
// Matches of this length or shorter are sent as literals instead.
constexpr int threshold = 2;
// Symbols 0 to 255 are literal bytes and 256 to 313 are match lengths 3 to 60, coded as 255 -
// threshold + length; for example, length 3 gives 256.
constexpr int charCount = 256 - threshold + lookAhead; // 314 symbols
// A full binary tree over 314 leaves has 2 * 314 - 1 = 627 nodes; a son_ value of tableSize +
// symbol marks a leaf.
constexpr int tableSize = charCount * 2 - 1;           // 627 nodes
constexpr int root = tableSize - 1;
// Once the root's count reaches this, rebuild halves every count, so the 16-bit frequencies never
// overflow.
constexpr unsigned maxFreq = 0x8000;
// Tree links use ringSize to mean "none"; index ringSize is still a real array slot, so writes
// through a nil link stay inside the arrays.
constexpr int nil = ringSize; // the empty tree link
// Both sides start at 2048 - 60 = 1988, with every ring byte before it a space.
constexpr int prefillEnd = ringSize - lookAhead;

// The static prefix code for the upper 6 bits of a position, left-aligned in a byte.
struct PositionTables {
    std::array<std::uint8_t, 64> codeOf{};
    std::array<std::uint8_t, 64> lengthOf{};
    std::array<std::uint8_t, 256> upperOf{};
    std::array<std::uint8_t, 256> lengthOfByte{};
};

// Assigns codes canonically: 1 + 3 + 8 + 12 + 24 + 16 = 64 upper values with lengths 3 to 8,
// counting up within a length and doubling when the length grows. The lengths fill the code space
// exactly (1/8 + 3/16 + 8/32 + 12/64 + 24/128 + 16/256 = 1). codeOf and lengthOf serve the
// encoder. upperOf and lengthOfByte let the decoder look up any byte that starts with a code.
constexpr PositionTables makePositionTables() {
    // How many upper values take each code length 3..8.
    constexpr std::array<int, 6> counts{1, 3, 8, 12, 24, 16};
    PositionTables t;
    unsigned code = 0;
    int u = 0;
    for (int len = 3; len <= 8; ++len) {
        for (int n = 0; n < counts[static_cast<std::size_t>(len - 3)]; ++n, ++u, ++code) {
            t.codeOf[static_cast<std::size_t>(u)] = static_cast<std::uint8_t>(code << (8 - len));
            t.lengthOf[static_cast<std::size_t>(u)] = static_cast<std::uint8_t>(len);
            // Every byte whose top len bits equal the code maps to u; for example, the 3-bit code
            // 000 fills bytes 0x00 to 0x1F.
            for (unsigned b = 0; b < (1u << (8 - len)); ++b) {
                const std::size_t byte = (code << (8 - len)) | b;
                t.upperOf[byte] = static_cast<std::uint8_t>(u);
                t.lengthOfByte[byte] = static_cast<std::uint8_t>(len);
            }
        }
        code <<= 1;
    }
    return t;
}

constexpr PositionTables positionTables = makePositionTables();

// The adaptive Huffman model; encoder and decoder must update it identically.
class HuffmanModel {
public:
    // Leaves start in nodes 0 to 313 with count 1. Internal nodes 314 to 626 join the nodes two at
    // a time from the front, so node 314 is the parent of nodes 0 and 1. The counts end up
    // non-decreasing by index, which update keeps and relies on.
    HuffmanModel() {
        for (int i = 0; i < charCount; ++i) {
            freq_[i] = 1;
            son_[i] = i + tableSize;
            prnt_[i + tableSize] = i;
        }
        for (int i = 0, j = charCount; j <= root; i += 2, ++j) {
            freq_[j] = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
            son_[j] = i;
            prnt_[i] = prnt_[i + 1] = j;
        }
        // A sentinel above the root, larger than any count, which stops update's forward scan.
        freq_[tableSize] = 0xFFFF;
        // update's climb ends when it reaches parent 0, which this sets for the root.
        prnt_[root] = 0;
    }

    int son(int node) const { return son_[node]; }
    // prnt_ at tableSize + symbol holds where that symbol's leaf currently sits; update moves
    // leaves.
    int leafNode(int symbol) const { return prnt_[symbol + tableSize]; }
    int parent(int node) const { return prnt_[node]; }

    // Adds one to the count of the symbol's leaf and of each node above it. When a new count
    // passes the next node's, the node trades places with the last node whose count is still
    // lower, so the counts stay sorted by index. The parent links of both moved subtrees are then
    // fixed, where an internal node's children are at son and son + 1. rebuild runs first once the
    // root has reached maxFreq.
    void update(int symbol) {
        if (freq_[root] == maxFreq)
            rebuild();
        int c = prnt_[symbol + tableSize];
        do {
            const unsigned k = ++freq_[c];
            int l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = static_cast<std::uint16_t>(k);
                const int i = son_[c];
                prnt_[i] = l;
                // Only an internal node has a second child at son + 1; a leaf's son is tableSize +
                // symbol.
                if (i < tableSize)
                    prnt_[i + 1] = l;
                const int j = son_[l];
                son_[l] = i;
                prnt_[j] = c;
                if (j < tableSize)
                    prnt_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = prnt_[c]) != 0);
    }

private:
    // Moves the leaves to the front with halved counts, rounded up so that none drops to zero (5
    // becomes 3). It then rebuilds the internal nodes bottom-up, inserting each one where the
    // counts stay sorted, and finally resets every parent link from the son links.
    void rebuild() {
        int j = 0;
        for (int i = 0; i < tableSize; ++i) {
            if (son_[i] >= tableSize) {
                freq_[j] = static_cast<std::uint16_t>((freq_[i] + 1) / 2);
                son_[j] = son_[i];
                ++j;
            }
        }
        // Node n joins nodes i and i + 1 and is moved back past any larger counts.
        for (int i = 0, n = charCount; n < tableSize; i += 2, ++n) {
            const unsigned f = freq_[i] + freq_[i + 1];
            freq_[n] = static_cast<std::uint16_t>(f);
            int k = n - 1;
            while (f < freq_[k])
                --k;
            ++k;
            for (int m = n; m > k; --m) {
                freq_[m] = freq_[m - 1];
                son_[m] = son_[m - 1];
            }
            freq_[k] = static_cast<std::uint16_t>(f);
            son_[k] = i;
        }
        for (int i = 0; i < tableSize; ++i) {
            const int k = son_[i];
            if (k >= tableSize)
                prnt_[k] = i;
            else
                prnt_[k] = prnt_[k + 1] = i;
        }
    }

    // The extra slot at index tableSize holds the sentinel.
    std::array<std::uint16_t, tableSize + 1> freq_{};
    std::array<int, tableSize> son_{};
    // Internal links are indexed by node; leaf positions by tableSize + symbol.
    std::array<int, tableSize + charCount> prnt_{};
};

// Packs bits most significant first into whole bytes that are appended to the output.
class BitWriter {
public:
    explicit BitWriter(QByteArray &out) : out_(out) {}
    void put(unsigned value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((value >> b) & 1u));
            if (++used_ == 8) {
                out_.append(static_cast<char>(acc_));
                acc_ = 0;
                used_ = 0;
            }
        }
    }
    // Pads the last partial byte with zero bits on the right.
    void flush() {
        if (used_ > 0)
            out_.append(static_cast<char>(acc_ << (8 - used_)));
        acc_ = 0;
        used_ = 0;
    }

private:
    QByteArray &out_;
    std::uint8_t acc_ = 0;
    int used_ = 0;
};

class BitReader {
public:
    BitReader(const char *data, qsizetype size) : data_(data), bits_(size * 8) {}
    // Past the end gives zero bits and marks the reader overrun.
    unsigned bit() {
        if (pos_ >= bits_) {
            overrun_ = true;
            return 0;
        }
        const auto byte = static_cast<std::uint8_t>(data_[pos_ >> 3]);
        const unsigned b = (byte >> (7 - (pos_ & 7))) & 1u;
        ++pos_;
        return b;
    }
    unsigned bits(int count) {
        unsigned v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 1) | bit();
        return v;
    }
    bool overrun() const { return overrun_; }

private:
    const char *data_;
    qsizetype bits_;
    qsizetype pos_ = 0;
    bool overrun_ = false;
};

// Okumura's binary-tree match finder, mirrored exactly so the output matches the reference.
class MatchTree {
public:
    // Slots ringSize + 1 to ringSize + 256 are the roots of 256 trees, one per first byte; a dad_
    // value of nil marks a position that is in no tree.
    explicit MatchTree(const std::vector<std::uint8_t> &text) : text_(text) {
        for (int i = ringSize + 1; i <= ringSize + 256; ++i)
            rson_[static_cast<std::size_t>(i)] = nil;
        for (int i = 0; i < ringSize; ++i)
            dad_[static_cast<std::size_t>(i)] = nil;
    }

    int matchLength = 0;
    int matchPosition = 0;

    // Walks the tree for key[0], comparing up to lookAhead bytes at each node. The longest match
    // seen sets matchLength and matchPosition, and a tie keeps the smaller distance. On a full
    // 60-byte match, r takes p's place in the tree and p is unlinked, since both hold the same
    // string.
    void insert(int r) {
        // Starts at 1 so that the first step takes the right link, the only link a root uses.
        int cmp = 1;
        const std::uint8_t *key = &text_[static_cast<std::size_t>(r)];
        int p = ringSize + 1 + key[0];
        rson_[r] = lson_[r] = nil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson_[p] != nil) {
                    p = rson_[p];
                } else {
                    rson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            } else {
                if (lson_[p] != nil) {
                    p = lson_[p];
                } else {
                    lson_[p] = r;
                    dad_[r] = p;
                    return;
                }
            }
            int i = 1;
            for (; i < lookAhead; ++i) {
                cmp = key[i] - text_[static_cast<std::size_t>(p + i)];
                if (cmp != 0)
                    break;
            }
            if (i > threshold) {
                // Distance back from r to p, minus one, wrapped to the ring; for example, r = 100
                // and p = 90 give 9.
                const int distance = ((r - p) & (ringSize - 1)) - 1;
                if (i > matchLength) {
                    matchPosition = distance;
                    matchLength = i;
                    if (matchLength >= lookAhead)
                        break;
                }
                if (i == matchLength && distance < matchPosition)
                    matchPosition = distance;
            }
        }
        dad_[r] = dad_[p];
        lson_[r] = lson_[p];
        rson_[r] = rson_[p];
        dad_[lson_[p]] = r;
        dad_[rson_[p]] = r;
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = r;
        else
            lson_[dad_[p]] = r;
        dad_[p] = nil;
    }

    // Unlinks position p before its ring slot is overwritten. When p has two children, the
    // rightmost node of its left subtree takes p's place.
    void remove(int p) {
        if (dad_[p] == nil)
            return;
        int q;
        if (rson_[p] == nil) {
            q = lson_[p];
        } else if (lson_[p] == nil) {
            q = rson_[p];
        } else {
            q = lson_[p];
            if (rson_[q] != nil) {
                do {
                    q = rson_[q];
                } while (rson_[q] != nil);
                rson_[dad_[q]] = lson_[q];
                dad_[lson_[q]] = dad_[q];
                lson_[q] = lson_[p];
                dad_[lson_[p]] = q;
            }
            rson_[q] = rson_[p];
            dad_[rson_[p]] = q;
        }
        dad_[q] = dad_[p];
        if (rson_[dad_[p]] == p)
            rson_[dad_[p]] = q;
        else
            lson_[dad_[p]] = q;
        dad_[p] = nil;
    }

private:
    // Held by reference, so the text buffer must outlive the tree.
    const std::vector<std::uint8_t> &text_;
    // Index nil is written as a harmless sink, as in the reference.
    std::array<int, ringSize + 1> lson_{};
    // Larger than lson_ because it also holds the 256 per-byte roots.
    std::array<int, ringSize + 257> rson_{};
    std::array<int, ringSize + 1> dad_{};
};

// Low byte first, the order in which expand reads the length back.
void putLength(QByteArray &out, quint32 length) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((length >> (8 * i)) & 0xFF));
}

class Encoder {
public:
    explicit Encoder(QByteArray &out) : writer_(out) {}

    void symbol(int c) {
        // The path from leaf to root, emitted root first; it is at most as deep as the tree.
        std::array<std::uint8_t, tableSize> path{};
        std::size_t depth = 0;
        int k = model_.leafNode(c);
        do {
            // The low bit of a node index tells which child it is: 0 for son, 1 for son + 1,
            // matching the decoder's son(c + bit).
            path[depth++] = static_cast<std::uint8_t>(k & 1);
        } while ((k = model_.parent(k)) != root);
        while (depth > 0)
            writer_.put(path[--depth], 1);
        model_.update(c);
    }

    // For p = 200, the upper part is 3 and the low bits are 8; upper 3 has a 4-bit code, so this
    // position costs 4 + 6 bits.
    void position(int p) {
        const auto u = static_cast<std::size_t>(p >> 6);
        const int len = positionTables.lengthOf[u];
        writer_.put(positionTables.codeOf[u] >> (8 - len), len);
        writer_.put(static_cast<unsigned>(p & 0x3F), 6);
    }

    void finish() { writer_.flush(); }

private:
    BitWriter writer_;
    HuffmanModel model_;
};

// In the main loop, r is the ring slot of the next byte to code, s is the oldest slot, about to be
// overwritten, and len is the number of bytes still in the look-ahead. Each step sends a literal,
// or a length symbol and a position, then slides the window by that many bytes, removing the
// string at s and inserting the one at r.
void encodeBits(const QByteArray &input, QByteArray &out) {
    const auto *in = reinterpret_cast<const std::uint8_t *>(input.constData());
    const qsizetype inSize = input.size();
    qsizetype inPos = 0;

    // The ring plus lookAhead - 1 bytes that mirror its start, so that comparisons near the end
    // need no wrap.
    std::vector<std::uint8_t> text(ringSize + lookAhead - 1, 0);
    MatchTree tree(text);
    Encoder encoder(out);

    int s = 0;
    int r = prefillEnd;
    for (int i = s; i < r; ++i)
        text[static_cast<std::size_t>(i)] = ' ';
    int len = 0;
    for (; len < lookAhead && inPos < inSize; ++len)
        text[static_cast<std::size_t>(r + len)] = in[inPos++];
    // The strings starting in the spaces just before r go into the tree too, so the first input
    // can match against the prefill the decoder also holds.
    for (int i = 1; i <= lookAhead; ++i)
        tree.insert(r - i);
    tree.insert(r);
    do {
        // Near the end of the input, a match may not run past the bytes left.
        if (tree.matchLength > len)
            tree.matchLength = len;
        if (tree.matchLength <= threshold) {
            // A literal slides the window by one byte.
            tree.matchLength = 1;
            encoder.symbol(text[static_cast<std::size_t>(r)]);
        } else {
            encoder.symbol(255 - threshold + tree.matchLength);
            encoder.position(tree.matchPosition);
        }
        const int lastMatchLength = tree.matchLength;
        int i = 0;
        for (; i < lastMatchLength && inPos < inSize; ++i) {
            const std::uint8_t c = in[inPos++];
            tree.remove(s);
            text[static_cast<std::size_t>(s)] = c;
            if (s < lookAhead - 1)
                text[static_cast<std::size_t>(s + ringSize)] = c;
            s = (s + 1) & (ringSize - 1);
            r = (r + 1) & (ringSize - 1);
            tree.insert(r);
        }
        // Once the input runs out, the window keeps sliding with no new bytes, and len falls to 0,
        // which ends the loop.
        for (; i < lastMatchLength; ++i) {
            tree.remove(s);
            s = (s + 1) & (ringSize - 1);
            r = (r + 1) & (ringSize - 1);
            if (--len != 0)
                tree.insert(r);
        }
    } while (len > 0);
    encoder.finish();
}

// Decodes exactly `length` bytes or stops at the end of the code bits.
Error decodeBits(const char *code, qsizetype codeSize, quint32 length, QByteArray &out) {
    // Mirrors the encoder: the same ring prefilled up to 1988, and the same model updated after
    // each symbol.
    BitReader reader(code, codeSize);
    HuffmanModel model;
    std::array<std::uint8_t, ringSize> ring{};
    for (int i = 0; i < prefillEnd; ++i)
        ring[static_cast<std::size_t>(i)] = ' ';
    int r = prefillEnd;
    out.reserve(static_cast<qsizetype>(length));
    auto putByte = [&](std::uint8_t c) {
        out.append(static_cast<char>(c));
        ring[static_cast<std::size_t>(r)] = c;
        r = (r + 1) & (ringSize - 1);
    };
    while (static_cast<quint32>(out.size()) < length) {
        // The tree always leads to a leaf within tableSize steps.
        int c = model.son(root);
        while (c < tableSize)
            c = model.son(c + static_cast<int>(reader.bit()));
        c -= tableSize;
        model.update(c);
        // Symbols below 256 are literal bytes; reading past the end only sets overrun, so it is
        // checked before the byte is kept.
        if (c < 256) {
            if (reader.overrun())
                return Error::truncated;
            putByte(static_cast<std::uint8_t>(c));
            continue;
        }
        // Reads 8 bits, from which the table gives the upper value and its code length len, then
        // reads len - 2 more bits. For a 3-bit code that is 9 bits in all, 3 of code and 6 of low
        // position, and b & 0x3F keeps the last six.
        unsigned b = reader.bits(8);
        const int upper = positionTables.upperOf[b];
        b = (b << (positionTables.lengthOfByte[b] - 2)) |
            reader.bits(positionTables.lengthOfByte[b] - 2);
        if (reader.overrun())
            return Error::truncated;
        const int p = (upper << 6) | static_cast<int>(b & 0x3F);
        // The copy source is p + 1 bytes back from r, undoing the encoder's distance minus one.
        const int from = (r - p - 1) & (ringSize - 1);
        // Symbol 256 gives count 3 and symbol 313 gives count 60.
        const int count = c - 255 + threshold;
        // Stops at the stated length, even in the middle of a match; the source may reach bytes
        // this same loop has just written, which repeats them.
        for (int k = 0; k < count && static_cast<quint32>(out.size()) < length; ++k)
            putByte(ring[static_cast<std::size_t>((from + k) & (ringSize - 1))]);
    }
    return Error::none;
}

} // namespace

// Bits are fed most significant first, with polynomial 0x1021, a start value of 0 and no final
// xor.
quint16 crc16(const char *data, qsizetype size) {
    unsigned crc = 0;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned>(static_cast<std::uint8_t>(data[i])) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    }
    return static_cast<quint16>(crc & 0xFFFF);
}

// A length that does not fit in 32 bits cannot be written, and the result is then empty.
QByteArray compress(const QByteArray &input, Variant variant) {
    if (input.size() > static_cast<qsizetype>(std::numeric_limits<quint32>::max()))
        return {};
    QByteArray body;
    putLength(body, static_cast<quint32>(input.size()));
    // Empty input gives only the four zero length bytes, with the CRC in front for v1.
    if (!input.isEmpty())
        encodeBits(input, body);
    if (variant == Variant::v0)
        return body;
    const quint16 crc = crc16(body.constData(), body.size());
    QByteArray out;
    out.reserve(body.size() + 2);
    // The CRC goes first, low byte first, and covers the length and the code bits.
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    out.append(body);
    return out;
}

// Returns shortHeader, crcMismatch or absurdLength before any decoding, and otherwise whatever
// decodeBits reports.
ExpandResult expand(const QByteArray &stream, Variant variant, qsizetype maxLength) {
    ExpandResult result;
    // In v1, the two CRC bytes come before the four length bytes.
    const qsizetype headerSize = variant == Variant::v1 ? 6 : 4;
    if (stream.size() < headerSize) {
        result.error = Error::shortHeader;
        return result;
    }
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(stream.constData());
    const qsizetype lengthAt = headerSize - 4;
    if (variant == Variant::v1) {
        const quint16 stored = static_cast<quint16>(bytes[0] | (bytes[1] << 8));
        // The CRC covers everything after its own two bytes.
        if (crc16(stream.constData() + 2, stream.size() - 2) != stored) {
            result.error = Error::crcMismatch;
            return result;
        }
    }
    quint32 length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | bytes[lengthAt + i];
    const qsizetype codeSize = stream.size() - headerSize;
    // Rejects a length larger than maxRatio bytes per code byte, or larger than maxLength, before
    // decodeBits reserves room for it.
    if (static_cast<qsizetype>(length) > codeSize * maxRatio ||
        static_cast<qsizetype>(length) > maxLength) {
        result.error = Error::absurdLength;
        return result;
    }
    // When the bits run out first the error is truncated, and data keeps the bytes decoded up to
    // that point.
    result.error = decodeBits(stream.constData() + headerSize, codeSize, length, result.data);
    return result;
}

} // namespace krx::lzhuf
