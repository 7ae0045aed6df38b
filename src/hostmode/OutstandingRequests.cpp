/*
 * Tracks at most one current and one lost request, and uses the channel of each answer to tell
 * which of the two it settles.
 */
#include "hostmode/OutstandingRequests.h"

namespace krx {

bool OutstandingRequests::send(const Request &request) {
    if (!isEmpty())
        return false;
    current_ = request;
    return true;
}

void OutstandingRequests::repoll(const Request &request) {
    if (!lost_)
        lost_ = current_;
    current_ = request;
}

int OutstandingRequests::repollChannel(int channelCount) const {
    // Before any re-poll, the current request is the one that would be lost. Only a channel-0
    // request moves the re-poll to channel 1, and only when a channel 1 exists.
    const std::optional<Request> &lost = lost_ ? lost_ : current_;
    if (!lost || lost->channel != 0)
        return 0;
    return channelCount >= 1 ? 1 : 0;
}

std::optional<OutstandingRequests::Request> OutstandingRequests::answer(int channel) {
    // For example, with a lost poll on 0 and a re-poll on 1, an answer on 0 returns the lost poll
    // and keeps the re-poll.
    if (lost_ && lost_->channel == channel && (!current_ || current_->channel != channel)) {
        const Request late = *lost_;
        lost_.reset();
        return late;
    }
    const std::optional<Request> answered = current_ ? current_ : lost_;
    clear();
    return answered;
}

void OutstandingRequests::clear() {
    current_.reset();
    lost_.reset();
}

} // namespace krx
