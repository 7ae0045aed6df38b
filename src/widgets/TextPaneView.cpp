/*
 * Mirrors a TextPaneModel in a read-only editor. The constructor replays the model's styled runs,
 * then the model's signals append new runs at the end and cut old text from the front, each
 * followed by a scroll to the bottom unless the model's scroll lock is on. Bytes become display
 * text through displayTextOf, and the owner's rule maps each style number to a colour and a
 * weight. Keys typed here are passed on to the typing pane.
 */
#include "widgets/TextPaneView.h"

#include "foundation/CodePage.h"
#include "widgets/TypingPane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace krx {

namespace {

// One character for every byte as the model counts them: each line end (CR LF, CR or LF)
// becomes one line break and other control characters show as blanks.
QString displayTextOf(const QByteArray &text) {
    QByteArray shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        // The CR of a CR LF pair is skipped so the pair gives a single break: "a\r\nb" becomes
        // "a\nb".
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (byte == '\r' || byte == '\n')
            shown += '\n';
        else
            shown += byte >= 0 && byte < ' ' && byte != '\t' ? ' ' : byte;
    }
    return ansiToString(shown);
}

} // namespace

TextPaneView::TextPaneView(TextPaneModel &model, ColourRule colours, QWidget *parent)
    : QPlainTextEdit(parent), model_(model), colours_(std::move(colours)) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Existing runs are replayed before the connections are made, and later changes then come only
    // through the signals.
    for (const StyledText &run : model_.styledText())
        append(run.text, run.style);
    connect(&model_, &TextPaneModel::appended, this, &TextPaneView::append);
    connect(&model_, &TextPaneModel::frontRemoved, this, &TextPaneView::removeFront);
    connect(&model_, &TextPaneModel::scrollLockChanged, this, &TextPaneView::showScrollLock);
}

QTextCharFormat TextPaneView::formatOf(int style) const {
    const TextStyle look = colours_(style);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(look.rgb));
    format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
    return format;
}

void TextPaneView::append(const QByteArray &text, int style) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(displayTextOf(text), formatOf(style));
    scrollToEndUnlessLocked();
}

void TextPaneView::removeFront(int lines, int characters) {
    QTextCursor cursor(document());
    if (lines > 0) {
        // Block number `lines` is the first one kept: with lines = 3, blocks 0 to 2 are selected.
        // With fewer blocks, everything goes.
        const QTextBlock firstKept = document()->findBlockByNumber(lines);
        if (firstKept.isValid())
            cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (characters > 0) {
        // After the removal above, the cursor sits at 0, so this takes the first `characters`
        // characters of what remains.
        cursor.setPosition(characters, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    scrollToEndUnlessLocked();
}

void TextPaneView::scrollToEndUnlessLocked() {
    if (!model_.scrollLock())
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TextPaneView::showScrollLock(bool on) {
    // One step up moves the view off the bottom. Turning the lock off scrolls nothing until the
    // next change arrives.
    if (on)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void TextPaneView::keyPressEvent(QKeyEvent *event) {
    const bool typed = !event->text().isEmpty() || TypingPane::typedControlOf(*event) != 0;
    // Keys that type nothing, and the edit shortcuts, stay here so selecting and copying work in
    // this pane.
    if (!typingPane_ || !typed || TypingPane::isEditShortcut(*event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    typingPane_->setFocus();
    // The original event is already being delivered here, so a copy with the same key, text and
    // repeat count is sent to the pane that now has the focus.
    QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(),
                    event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(typingPane_, &again);
}

} // namespace krx
