/*
 * Maps a display code to its 0xRRGGBB colour and bold flag; codes with no case of their own, such
 * as 6 and 7, are drawn black.
 */
#include "terminal/ChannelColours.h"

namespace krx {

TextStyle channelColour(int code) {
    switch (code) {
    case 1:
    case 2:
    case 3:
        return {0x0000FF, false};
    case 4:
    case 5:
        return {0xFF0000, true};
    case 8:
        return {0x808080, false};
    case 9:
        return {0x008000, false};
    default:
        return {0x000000, false};
    }
}

} // namespace krx
