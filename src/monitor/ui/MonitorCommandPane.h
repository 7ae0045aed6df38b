#pragma once

#include "widgets/TypingPane.h"

namespace krx {

// The monitor's command pane: a typing pane a few lines high, so that the monitor pane below
// takes the rest of the window.
class MonitorCommandPane : public TypingPane {
    Q_OBJECT
public:
    using TypingPane::TypingPane;

    QSize sizeHint() const override;
};

} // namespace krx
