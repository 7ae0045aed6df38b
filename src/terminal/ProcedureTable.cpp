/*
 * Keeps a handler and a run flag for each procedure family. dispatch hands each response to the
 * running handlers in enum order, unless it reports a lost link. In that case abortRunning ends
 * them all instead.
 */
#include "terminal/ProcedureTable.h"

#include "terminal/ProcedureCodes.h"

namespace krx {

bool hasNoLink(LinkState state) {
    return state == LinkState::Busy || state == LinkState::Disconnected ||
           state == LinkState::LinkFailure;
}

void ProcedureTable::registerHandler(ProcedureFamily family,
                                     std::unique_ptr<ProcedureHandler> handler) {
    entry(family).handler = std::move(handler);
}

ProcedureHandler *ProcedureTable::handler(ProcedureFamily family) const {
    return entry(family).handler.get();
}

void ProcedureTable::setRunning(ProcedureFamily family, bool running) {
    entry(family).running = running;
}

bool ProcedureTable::isRunning(ProcedureFamily family) const {
    return entry(family).running;
}

void ProcedureTable::dispatch(const HostResponse &response, ChannelState &channel, int &procedure) {
    // Here no handler sees the record: each running procedure is ended and told through linkLost.
    if (response.code == textcodes::linkStatus && hasNoLink(channel.linkState)) {
        abortRunning(channel, procedure);
        return;
    }
    for (Entry &each : entries_)
        if (each.running && each.handler)
            each.handler->handleResponse(response);
}

void ProcedureTable::abortRunning(ChannelState &channel, int &procedure) {
    for (Entry &each : entries_) {
        if (!each.running)
            continue;
        // This is done for each running entry, so the channel and the procedure code are reset
        // before that handler's linkLost runs; with none running nothing changes.
        channel.linkState = LinkState::Disconnected;
        procedure = procedures::none;
        each.running = false;
        if (each.handler)
            each.handler->linkLost();
    }
}

} // namespace krx
