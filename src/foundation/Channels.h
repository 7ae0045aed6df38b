#pragma once

namespace krx {

// QSO channels 1..maxChannels beside channel 0, the monitor.
inline constexpr int maxChannels = 10;

} // namespace krx
