/*
 * Asks only for its minimum height, which leaves the splitter's spare space to the monitor pane.
 */
#include "monitor/ui/MonitorCommandPane.h"

namespace krx {

QSize MonitorCommandPane::sizeHint() const {
    return {TypingPane::sizeHint().width(), minimumHeight()};
}

} // namespace krx
