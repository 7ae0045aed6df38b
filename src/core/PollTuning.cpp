/*
 * Reads and applies the host-mode polling figures across the engine, its open transport, the
 * monitor and the channels. currentPollTuning gathers them into a PollTuning, and applyPollTuning
 * writes them back. A telnet transport is treated as having no poll interval. One fast-read
 * threshold goes to the monitor and to every created channel.
 */
#include "core/PollTuning.h"

#include "core/Engine.h"
#include "hostmode/HostModeControl.h"
#include "monitor/MonitorEngine.h"
#include "terminal/QsoChannel.h"
#include "transport/Transport.h"
#include "transport/TransportRegistry.h"

namespace krx {

namespace {

Transport *pollingTransport(Engine &engine) {
    Transport *transport = engine.hostMode().transport();
    // Null when no transport is open or the configured code is telnetTransport.
    return transport && engine.settings().transportCode != telnetTransport ? transport : nullptr;
}

} // namespace

PollTuning currentPollTuning(Engine &engine) {
    PollTuning tuning;
    if (const Transport *transport = pollingTransport(engine))
        tuning.pollIntervalMs = transport->valiaika;
    tuning.fastReadThreshold = engine.monitor().fastReadThreshold();
    tuning.pollBurst = engine.pollBurst();
    return tuning;
}

void applyPollTuning(Engine &engine, const PollTuning &tuning) {
    engine.setPollBurst(tuning.pollBurst);
    // An empty pollIntervalMs leaves the transport's interval unchanged.
    if (Transport *transport = pollingTransport(engine); transport && tuning.pollIntervalMs)
        transport->valiaika = *tuning.pollIntervalMs;
    engine.monitor().setFastReadThreshold(tuning.fastReadThreshold);
    for (int n = 1; n <= maxChannels; ++n)
        if (QsoChannel *channel = engine.channel(n))
            channel->setReceivedFramesThreshold(tuning.fastReadThreshold);
}

} // namespace krx
