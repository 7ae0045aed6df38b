/*
 * Paces outgoing bytes on a channel. `start` sets the source, the length and a first chunk size of
 * PACLEN. `sendFirst` pushes one chunk after the go-ahead, and each pacing poll answer then calls
 * `sendChunks`, which reads the TNC's room figure and sends until that figure says stop. The chunk
 * size shrinks once near the end, and a short read from the source sets `failed_`, which stops all
 * further sending.
 */
#include "terminal/ChunkedSender.h"

#include "hostmode/SendOperations.h"
#include "terminal/QsoChannel.h"
#include "transport/HostResponse.h"

namespace krx {

namespace {

constexpr int agwpeRoom = -200; // the room figure of the AGWPE transport
constexpr int unsentFrameLimit = 10;
constexpr int roomLimit = 7;     // a room figure from 7 up has no room
constexpr int chunksPerPoll = 4; // beyond this many chunks a poll answer sends no more

} // namespace

bool ChunkedSender::paces(const HostResponse &response) {
    return response.code == 0 && response.kind != ReplyKind::InformationFrame;
}

bool ChunkedSender::hasRoom(int room, int unsentFrames) {
    // A negative figure counts unsent frames instead. AGWPE allows fewer than 10; another figure
    // such as -4 allows fewer than 10 + (-4)/2 = 8.
    if (room < 0)
        return unsentFrames < (room == agwpeRoom ? unsentFrameLimit : unsentFrameLimit + room / 2);
    return room < roomLimit;
}

bool ChunkedSender::stopsAfter(int room, int chunks) {
    if (room < 0)
        return room == agwpeRoom || chunks > chunksPerPoll;
    return room < roomLimit;
}

void ChunkedSender::start(QByteArray data) {
    const int length = int(data.size());
    start(
        [data = std::move(data), at = 0](int size) mutable {
            const QByteArray chunk = data.mid(at, size);
            at += size;
            return chunk;
        },
        length);
}

void ChunkedSender::start(Source source, int length) {
    source_ = std::move(source);
    length_ = length;
    sent_ = 0;
    // Resetting to PACLEN lets the equal split below fire once per transfer.
    chunkSize_ = channel_.paclen();
    failed_ = false;
}

void ChunkedSender::clear() {
    source_ = {};
    length_ = 0;
    sent_ = 0;
}

bool ChunkedSender::sendChunk(int size) {
    const QByteArray chunk = source_(size);
    // A short chunk is not sent and `sent_` does not move, so the meter keeps the last full count.
    if (chunk.size() != size) {
        failed_ = true;
        return false;
    }
    channel_.send().SendBytes(channel_.channel(), chunk);
    sent_ += size;
    channel_.meter().StepMeter(sent_);
    return true;
}

void ChunkedSender::sendFirst() {
    if (!failed_ && !done())
        sendChunk(std::min(channel_.paclen(), length_ - sent_));
}

bool ChunkedSender::sendChunks() {
    if (failed_)
        return false;
    const int room = channel_.send().transmitRoom(channel_.channel());
    // A finished transfer still reports true on later polls.
    if (done() || !hasRoom(room, channel_.statusNumbers().unsentFrames))
        return done();
    const int paclen = channel_.paclen();
    for (int chunks = 1; !done(); ++chunks) {
        const int remaining = length_ - sent_;
        // The last two chunks share what is left about equally.
        if (remaining < 2 * paclen && chunkSize_ == paclen)
            chunkSize_ = remaining / 2 + 1;
        if (!sendChunk(std::min(chunkSize_, remaining)))
            return false;
        if (stopsAfter(room, chunks))
            break;
    }
    return done();
}

} // namespace krx
