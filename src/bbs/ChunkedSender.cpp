#include "bbs/ChunkedSender.h"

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
    data_ = std::move(data);
    sent_ = 0;
    chunkSize_ = channel_.paclen();
}

bool ChunkedSender::sendChunks() {
    const int room = channel_.send().transmitRoom(channel_.channel());
    if (!hasRoom(room, channel_.statusNumbers().unsentFrames))
        return false;
    const int paclen = channel_.paclen();
    const int length = size();
    for (int chunks = 1; sent_ < length; ++chunks) {
        const int remaining = length - sent_;
        // The last two chunks share what is left about equally.
        if (remaining < 2 * paclen && chunkSize_ == paclen)
            chunkSize_ = remaining / 2 + 1;
        const int chunk = std::min(chunkSize_, remaining);
        channel_.send().SendBytes(channel_.channel(), data_.mid(sent_, chunk));
        sent_ += chunk;
        channel_.meter().StepMeter(sent_);
        if (stopsAfter(room, chunks))
            break;
    }
    return sent_ >= length;
}

} // namespace krx
