/*
 * Holds channels 0 to maxChannels whatever the Y count is, so setCount never has to resize.
 * Channel 0's own call starts as "NOCALL" and stands in for every channel without a call of its
 * own.
 */
#include "tncsim/ChannelSet.h"

#include "tncsim/Callsign.h"

namespace krx::tncsim {

ChannelSet::ChannelSet() {
    // The <= makes 11 entries: channel 0 plus the ten QSO channels.
    for (int channel = 0; channel <= maxChannels; ++channel)
        channels_.emplace_back(channel);
    channels_[0].ownCall = "NOCALL";
}

QByteArray ChannelSet::ownCall(int channel) const {
    const QByteArray &own = at(channel).ownCall;
    return own.isEmpty() ? channels_[0].ownCall : own;
}

void ChannelSet::setOwnCall(int channel, const QByteArray &call) {
    at(channel).ownCall = Callsign::normalized(call);
}

// Channels without a call are skipped; a match on any channel counts.
bool ChannelSet::isOwnCall(const QByteArray &call) const {
    for (const Channel &channel : channels_)
        if (!channel.ownCall.isEmpty() && Callsign::same(channel.ownCall, call))
            return true;
    return false;
}

int ChannelSet::pendingTotal() const {
    int total = 0;
    for (const Channel &channel : channels_)
        total += channel.pendingTotal();
    return total;
}

} // namespace krx::tncsim
