/*
 * Adds a factory to the transport registry that builds a tporttisocket on the services' clock, in
 * the language the settings name.
 */
#include "foundation/Settings.h"
#include "transport/TransportRegistry.h"
#include "transport/socket/tporttisocket.h"

namespace krx {

namespace {

const bool registered =
    TransportRegistry::add(socketTransport, [](const Settings &settings, const Services &services) {
        auto socket = std::make_unique<tporttisocket>(services.clock);
        socket->setLanguage(settings.language);
        return socket;
    });

} // namespace

} // namespace krx
