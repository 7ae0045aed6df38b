#pragma once

#include "foundation/TextPaneModel.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <functional>

namespace krx {

// A read-only view of a text pane's scroll-back (the RX pane, the monitor pane): it mirrors
// the model in the colours of its owner's rule and follows the newest text unless scroll lock
// is on. Keys typed in it are meant for its typing pane.
class TextPaneView : public QPlainTextEdit {
    Q_OBJECT
public:
    using ColourRule = std::function<TextStyle(int style)>;

    TextPaneView(TextPaneModel &model, ColourRule colours, QWidget *parent = nullptr);

    QTextCharFormat formatOf(int style) const;
    // The pane that gets the keys typed here.
    void setTypingPane(QWidget *pane) { typingPane_ = pane; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void append(const QByteArray &text, int style);
    void removeFront(int lines, int characters);
    void scrollToEndUnlessLocked();
    void showScrollLock(bool on);

    TextPaneModel &model_;
    ColourRule colours_;
    QWidget *typingPane_ = nullptr;
};

} // namespace krx
