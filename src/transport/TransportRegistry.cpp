/*
 * Holds the transport factories keyed by their `EMU` code. Transports add themselves during static
 * initialisation through add, and create builds the one the settings name. The keys come back in
 * ascending order because std::map keeps them sorted.
 */
#include "transport/TransportRegistry.h"

#include "foundation/Settings.h"
#include "transport/Transport.h"

#include <map>

namespace krx {

namespace {

// Filled during static initialisation, so it is built on first use.
std::map<int, TransportRegistry::Factory> &factories() {
    static std::map<int, TransportRegistry::Factory> registered;
    return registered;
}

} // namespace

bool TransportRegistry::add(int code, Factory factory) {
    // A second registration under the same code replaces the first.
    factories()[code] = std::move(factory);
    return true;
}

std::unique_ptr<Transport> TransportRegistry::create(const Settings &settings,
                                                     const Services &services) {
    const auto it = factories().find(settings.transportCode);
    // An unregistered code gives nullptr without calling any factory.
    return it == factories().end() ? nullptr : it->second(settings, services);
}

std::vector<int> TransportRegistry::codes() {
    std::vector<int> codes;
    for (const auto &[code, factory] : factories())
        codes.push_back(code);
    return codes;
}

} // namespace krx
