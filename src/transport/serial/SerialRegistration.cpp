#include "foundation/Settings.h"
#include "transport/TransportRegistry.h"
#include "transport/serial/Tcomm_port.h"

namespace krx {

namespace {

// `comport` N is the N-th serial port; `device` names any other device instead.
const bool registered =
    TransportRegistry::add(serialTransport, [](const Settings &settings, const Services &services) {
        auto port = std::make_unique<Tcomm_port>(services.clock, services.prompter);
        port->setPortin_nro(settings.comport - 1);
        port->setDevice(QString::fromLocal8Bit(settings.serialDevice));
        port->setBaudrate(settings.baudRate);
        return port;
    });

} // namespace

} // namespace krx
