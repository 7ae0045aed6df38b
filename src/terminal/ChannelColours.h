#pragma once

#include "foundation/TextPaneModel.h"

namespace krx {

// How a channel's RX pane draws a display code: 1 to 3 blue, 4 and 5 red bold, 6 and 7
// black, 8 (own text) gray, 9 (program notices) green.
TextStyle channelColour(int code);

} // namespace krx
