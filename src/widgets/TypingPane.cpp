/*
 * Turns keys in a plain text editor into the window's typing actions. keyPressEvent asks takeKey,
 * which maps the key through typedControlOf and calls the enter, command or control callback, and
 * any key not taken reaches the editor as usual. currentLine converts the caret's line with
 * stringToAnsi, and finishTypedLine moves the caret on once a line has been handed on. The size
 * hints pin the height to the minimum the window sets.
 */
#include "widgets/TypingPane.h"

#include "foundation/CodePage.h"

#include <QKeyEvent>
#include <QTextBlock>

namespace krx {

TypingPane::TypingPane(Actions actions, QWidget *parent)
    : QPlainTextEdit(parent), actions_(std::move(actions)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

char TypingPane::typedControlOf(const QKeyEvent &event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control =
        modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return control ? '\n' : '\r';
    case Qt::Key_Backspace:
        return '\b';
    case Qt::Key_Tab:
        return '\t';
    case Qt::Key_Escape:
        return '\x1b';
    default:
        break;
    }
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key - Qt::Key_A + 1);
    if (control && key == Qt::Key_BracketLeft)
        return '\x1b';
    return 0;
}

bool TypingPane::isEditShortcut(const QKeyEvent &event) {
    return event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Copy) ||
           event.matches(QKeySequence::Paste) || event.matches(QKeySequence::SelectAll);
}

QSize TypingPane::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), minimumHeight()};
}

// A layout takes the larger of the hints: the scroll area's own would make the pane taller.
QSize TypingPane::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), minimumHeight()};
}

QByteArray TypingPane::currentLine() const {
    return stringToAnsi(textCursor().block().text());
}

bool TypingPane::event(QEvent *event) {
    // Select All belongs to the pane that shows the text: leave the key to the window's menu.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        // Ignoring the override while returning true keeps the editor from claiming the key, so it
        // reaches the window's shortcut.
        event->ignore();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TypingPane::keyPressEvent(QKeyEvent *event) {
    if (!takeKey(*event))
        QPlainTextEdit::keyPressEvent(event);
}

bool TypingPane::takeKey(const QKeyEvent &event) {
    if (isEditShortcut(event))
        return false;
    switch (const char typed = typedControlOf(event)) {
    case 0:
        return false;
    case '\b':
        if (currentLine().isEmpty())
            return true; // nothing to delete is swallowed
        // A plain Backspace is left to the editor's own deletion; only Ctrl+H needs the deletion
        // done here.
        if (event.key() == Qt::Key_Backspace)
            return false;
        textCursor().deletePreviousChar(); // Ctrl+H
        return true;
    case '\r':
        // enter returns false when the line was not sent. A real Return key is then left to the
        // editor, and Ctrl+M inserts the break itself.
        if (actions_.enter(currentLine())) {
            finishTypedLine();
        } else {
            // Not sent: an ordinary line break, from Ctrl+M too.
            if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
                return false;
            textCursor().insertBlock();
        }
        return true;
    case '\n':
        actions_.command(currentLine());
        finishTypedLine();
        return true;
    default:
        // For every other control character, the callback's answer decides whether the editor
        // still sees the key.
        return actions_.control(typed);
    }
}

void TypingPane::finishTypedLine() {
    QTextCursor cursor = textCursor();
    // At the very end of the text, a new empty line is made.
    if (cursor.atEnd()) {
        cursor.insertBlock();
    } else if (cursor.block().next().isValid()) {
        // A line below exists: the caret moves down, keeping its column where it can, or else to
        // the start of the next block.
        if (!cursor.movePosition(QTextCursor::Down))
            cursor.movePosition(QTextCursor::NextBlock);
    } else {
        // On the last line with text after the caret, the caret goes to the end before breaking,
        // so that text is not split.
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    }
    // The cursor is a copy, so setting it back is what moves the visible caret.
    setTextCursor(cursor);
}

} // namespace krx
