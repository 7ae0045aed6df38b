#pragma once

#include "transport/HostResponse.h"

#include <optional>

namespace krx {

// The requests sent to the TNC and not answered yet. Host mode allows one at a time; the one
// exception is the re-poll after a lost line, which goes out while the lost request may still
// be answered late. The re-poll asks on another channel than the lost request when it can, so
// that the channel byte of an answer tells which of the two it answers.
class OutstandingRequests {
public:
    struct Request {
        int channel = 0;
        ReplyKind kind = ReplyKind::DataPoll;
    };

    bool isEmpty() const { return !current_ && !lost_; }
    int count() const { return (current_ ? 1 : 0) + (lost_ ? 1 : 0); }

    // False, and nothing noted, while another request is outstanding.
    bool send(const Request &request);
    // The re-poll: the outstanding request counts as lost (an earlier re-poll is given up).
    void repoll(const Request &request);
    // The channel a re-poll should ask on so that its answer is told apart from the lost one.
    int repollChannel(int channelCount) const;

    // The request that an answer on `channel` answers, now answered; nothing when no request
    // is outstanding. The late answer of the lost request leaves the re-poll outstanding; the
    // re-poll's answer gives the lost request up.
    std::optional<Request> answer(int channel);
    void clear();

private:
    std::optional<Request> current_;
    std::optional<Request> lost_;
};

} // namespace krx
