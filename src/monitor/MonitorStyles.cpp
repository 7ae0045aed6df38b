/*
 * Maps the engine's display codes to the monitor's text styles, and each style to the colour and
 * weight the pane draws it in; styleOfCode decides whether a line is shown at all, monitorColour
 * how it looks.
 */
#include "monitor/MonitorStyles.h"

namespace krx {

std::optional<int> styleOfCode(int code) {
    switch (code) {
    case 1:
    case 2:
    case 3:
        return monitorstyles::commandReply;
    case 4:
    case 5:
        return monitorstyles::header;
    case 6:
    case 7:
        return monitorstyles::contents;
    case 8:
        return monitorstyles::sentEcho;
    default:
        return std::nullopt;
    }
}

TextStyle monitorColour(int style) {
    switch (style) {
    case monitorstyles::commandReply:
        return {0x0000FF, true};
    case monitorstyles::header:
        return {0x0000FF, false};
    case monitorstyles::sentEcho:
        return {0x808080, false};
    case monitorstyles::nodesTable:
        return {0x800080, false};
    // Contents (style 6) and any other style land here as plain black.
    default:
        return {0x000000, false};
    }
}

} // namespace krx
