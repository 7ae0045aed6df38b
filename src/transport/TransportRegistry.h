#pragma once

#include "foundation/Services.h"

#include <functional>
#include <memory>
#include <vector>

namespace krx {

struct Settings;
class Transport;

// The transport codes of the `EMU` setting that the program itself tests for.
inline constexpr int serialTransport = 0;
inline constexpr int telnetTransport = 2;
inline constexpr int agwpeTransport = 3;
inline constexpr int socketTransport = 6;

// The transports by their `EMU` code. Each transport folder registers its own factory when
// the program starts, so adding a transport adds a folder and touches no switch.
class TransportRegistry {
public:
    using Factory =
        std::function<std::unique_ptr<Transport>(const Settings &settings, const Services &)>;

    // Returns true, so that a transport can register from a namespace-scope constant.
    static bool add(int code, Factory factory);
    // The transport chosen by `EMU`, set up from the settings; nothing for a code no
    // transport has registered.
    static std::unique_ptr<Transport> create(const Settings &settings, const Services &services);
    // The codes of the transports this build has, in ascending order.
    static std::vector<int> codes();
};

} // namespace krx
