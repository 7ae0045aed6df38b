#include "sevenplus/FbbFrames.h"

#include <algorithm>

namespace krx::fbb {

namespace {

// An offset is 1 to 6 digits; FBB pads it with spaces, others do not.
qint64 parseOffset(QByteArrayView text) {
    const QByteArrayView digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 6)
        return -1;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Header body: title, NUL, offset, NUL. Fills title and offset; false when malformed.
bool parseHeader(QByteArrayView body, Frames &frames) {
    const qsizetype titleSize = std::find(body.begin(), body.end(), '\0') - body.begin();
    // Both NULs must be there: the title's, and the offset's at the very end.
    if (titleSize > body.size() - 2 || body.back() != '\0')
        return false;
    const QByteArrayView offsetText = body.sliced(titleSize + 1, body.size() - titleSize - 2);
    const qint64 offset = parseOffset(offsetText);
    if (offset < 0)
        return false;
    frames.title = body.first(titleSize).toByteArray();
    frames.offset = offset;
    return true;
}

quint8 byteAt(QByteArrayView bytes, qsizetype i) {
    return static_cast<quint8>(bytes[i]);
}

// STX length byte 0 stands for 256.
qsizetype blockSize(quint8 lengthByte) {
    return lengthByte == 0 ? 256 : lengthByte;
}

// A NUL would end the title early on the other side, so the title stops before one.
QByteArray sendableTitle(const QByteArray &title) {
    const qsizetype nul = title.indexOf('\0');
    return title.left(std::min(nul < 0 ? title.size() : nul, maxTitle));
}

// FBB right-aligns the offset in six places; every reader we know accepts that.
constexpr char fbbZeroOffset[] = "     0";

} // namespace

Frames readFrames(QByteArrayView received) {
    using namespace blockstatus;
    Frames frames;
    const qsizetype size = received.size();
    if (size == 0)
        return frames;
    if (received[0] != soh) {
        frames.status = badSoh;
        return frames;
    }
    if (size < 2)
        return frames;
    const qsizetype headerSize = byteAt(received, 1);
    if (headerSize < 3) { // shortest: empty title, NUL, one digit, NUL
        frames.status = badSoh;
        return frames;
    }
    if (size < 2 + headerSize)
        return frames;
    if (!parseHeader(received.sliced(2, headerSize), frames)) {
        frames.status = badSoh;
        return frames;
    }

    const qsizetype dataStart = 2 + headerSize;
    qsizetype pos = dataStart;
    unsigned sum = 0;
    frames.status = inData;
    while (pos < size) {
        const char type = received[pos];
        if (type == eot && pos > dataStart) {
            if (pos + 1 >= size) {
                frames.status = atEnd;
                return frames;
            }
            if (((sum + byteAt(received, pos + 1)) & 0xFF) != 0) {
                frames.status = checksumError;
                return frames;
            }
            break;
        }
        if (type != stx) {
            frames.status = pos == dataStart ? badFirstStx : badSecondStx;
            return frames;
        }
        if (pos + 1 >= size)
            return frames;
        const qsizetype n = blockSize(byteAt(received, pos + 1));
        if (pos + 2 + n > size)
            return frames;
        for (qsizetype i = pos + 2; i < pos + 2 + n; ++i)
            sum += byteAt(received, i);
        pos += 2 + n;
    }
    if (pos >= size)
        return frames;

    frames.frameSize = pos + 2;
    for (qsizetype at = dataStart; at < pos;) {
        const qsizetype n = blockSize(byteAt(received, at + 1));
        frames.data.append(received.sliced(at + 2, n));
        at += 2 + n;
    }
    frames.status = complete;
    return frames;
}

bool FrameScanner::settled(QByteArrayView received) {
    const qsizetype size = received.size();
    if (size == 0)
        return false;
    if (received[0] != soh)
        return true;
    if (next_ == 0) {
        if (size < 2)
            return false;
        // The header is read until it is whole (it is short); a broken one settles the block.
        const qsizetype headerEnd = 2 + byteAt(received, 1);
        const int status = readFrames(received.first(std::min(size, headerEnd))).status;
        if (status != blockstatus::inHeader && status != blockstatus::inData)
            return true;
        if (size < headerEnd)
            return false;
        next_ = dataStart_ = headerEnd;
    }
    while (next_ < size) {
        const char type = received[next_];
        if (type == eot && next_ > dataStart_)
            return next_ + 1 < size; // whole once its checksum byte is there
        if (type != stx)
            return true;
        if (next_ + 1 >= size)
            return false;
        const qsizetype n = blockSize(byteAt(received, next_ + 1));
        if (next_ + 2 + n > size)
            return false;
        next_ += 2 + n;
    }
    return false;
}

QByteArray writeFrames(const QByteArray &title, const QByteArray &data) {
    const QByteArray header = sendableTitle(title) + '\0' + QByteArray(fbbZeroOffset) + '\0';
    QByteArray out;
    out.reserve(2 + header.size() + data.size() + 2 * (data.size() / dataPerBlock + 1) + 2);
    out.append(soh);
    out.append(static_cast<char>(header.size()));
    out.append(header);
    unsigned sum = 0;
    for (qsizetype at = 0; at < data.size(); at += dataPerBlock) {
        const qsizetype n = std::min(dataPerBlock, data.size() - at);
        out.append(stx);
        out.append(static_cast<char>(n));
        out.append(data.constData() + at, n);
        for (qsizetype i = at; i < at + n; ++i)
            sum += static_cast<quint8>(data[i]);
    }
    out.append(eot);
    out.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
    return out;
}

} // namespace krx::fbb
