#pragma once

#include "foundation/TextPaneModel.h"

#include <optional>

namespace krx {

// The styles of the monitor pane's text.
namespace monitorstyles {
inline constexpr int commandReply = 1; // codes 1 to 3
inline constexpr int header = 4;       // codes 4 and 5
inline constexpr int contents = 6;     // codes 6 and 7
inline constexpr int sentEcho = 8;     // code 8
inline constexpr int nodesTable = 10;  // decoded NET/ROM nodes broadcasts
} // namespace monitorstyles

// The style of a display code; nothing for codes the monitor does not show.
std::optional<int> styleOfCode(int code);

// How the monitor draws a style: replies blue bold, headers blue, contents black, own text
// gray, nodes tables purple.
TextStyle monitorColour(int style);

} // namespace krx
