#pragma once

#include <QByteArray>
#include <functional>

namespace krx {

class QsoChannel;
struct HostResponse;

// Sends one text, block or file as bytes on a channel in chunks paced by the room the TNC has:
// each empty answer to a poll sends what fits, and the last two chunks share what is left.
class ChunkedSender {
public:
    // Gives the next `size` bytes to send; fewer means that the source failed.
    using Source = std::function<QByteArray(int size)>;

    explicit ChunkedSender(QsoChannel &channel) : channel_(channel) {}

    // The empty answer to a poll, not to the data just queued, is the pace of the bytes.
    static bool paces(const HostResponse &response);
    // Whether the TNC has room for the first chunk, from the room figure `room` and the
    // channel's frames not yet sent.
    static bool hasRoom(int room, int unsentFrames);
    // Whether to stop after `chunks` chunks sent on one poll answer.
    static bool stopsAfter(int room, int chunks);

    void start(QByteArray data);
    // `length` bytes read from `source` as they go out, so a file need not be held whole.
    void start(Source source, int length);
    // One chunk of at most PACLEN bytes whatever the room: the first after the other side's
    // go-ahead.
    void sendFirst();
    // Sends the chunks the room allows; true once every byte has gone.
    bool sendChunks();
    void clear();
    int size() const { return length_; }
    int sent() const { return sent_; }
    bool done() const { return sent_ >= length_; }
    // The source gave fewer bytes than asked: nothing more is sent.
    bool failed() const { return failed_; }

private:
    bool sendChunk(int size);

    QsoChannel &channel_;
    Source source_;
    int length_ = 0;
    int sent_ = 0;
    int chunkSize_ = 0;
    bool failed_ = false;
};

} // namespace krx
