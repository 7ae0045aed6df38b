#pragma once

#include <QByteArray>

namespace krx {

class QsoChannel;
struct HostResponse;

// Sends one text or block as bytes on a channel in chunks paced by the room the TNC has: each
// empty answer to a poll sends what fits, and the last two chunks share what is left.
class ChunkedSender {
public:
    explicit ChunkedSender(QsoChannel &channel) : channel_(channel) {}

    // The empty answer to a poll, not to the data just queued, is the pace of the bytes.
    static bool paces(const HostResponse &response);
    // Whether the TNC has room for the first chunk, from the room figure `room` and the
    // channel's frames not yet sent.
    static bool hasRoom(int room, int unsentFrames);
    // Whether to stop after `chunks` chunks sent on one poll answer.
    static bool stopsAfter(int room, int chunks);

    void start(QByteArray data);
    // Sends the chunks the room allows; true once every byte has gone.
    bool sendChunks();
    void clear() { data_.clear(); }
    bool holds() const { return !data_.isEmpty(); }
    int size() const { return int(data_.size()); }

private:
    QsoChannel &channel_;
    QByteArray data_;
    int sent_ = 0;
    int chunkSize_ = 0;
};

} // namespace krx
