#pragma once

#include <QPlainTextEdit>

namespace krx {

// The edit commands of a window that shows a text pane above a typing pane: cut and paste
// act on the typing pane when it has the focus, copy on whichever of the two has it.
class PaneEdits {
public:
    PaneEdits(QPlainTextEdit &shown, QPlainTextEdit &typing) : shown_(shown), typing_(typing) {}

    void cut() {
        if (typing_.hasFocus())
            typing_.cut();
    }
    void copy() {
        if (shown_.hasFocus())
            shown_.copy();
        else if (typing_.hasFocus())
            typing_.copy();
    }
    void paste() {
        if (typing_.hasFocus())
            typing_.paste();
    }

private:
    QPlainTextEdit &shown_;
    QPlainTextEdit &typing_;
};

} // namespace krx
