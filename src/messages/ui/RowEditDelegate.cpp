/*
 * Turns key presses inside the address book's cell editor into RowEditKey signals and remembers
 * the one editor it created. This lets the owner commit and close that editor with
 * closeOpenEditor. Keys with no RowEditKey go on to the base delegate.
 */
#include "messages/ui/RowEditDelegate.h"

#include <QKeyEvent>
#include <optional>

namespace krx {

std::optional<RowEditKey> rowEditKeyOf(const QKeyEvent &event) {
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_Right:
        // Plain arrows give nothing, so they still move the caret inside the cell editor.
        return shift ? std::optional(RowEditKey::NextColumn) : std::nullopt;
    case Qt::Key_Left:
        return shift ? std::optional(RowEditKey::PreviousColumn) : std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return RowEditKey::Finish;
    case Qt::Key_Escape:
        return RowEditKey::Abandon;
    default:
        return std::nullopt;
    }
}

QWidget *RowEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const {
    // Kept in a QPointer, which becomes null if the editor is deleted elsewhere.
    editor_ = QStyledItemDelegate::createEditor(parent, option, index);
    return editor_;
}

void RowEditDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const {
    // Only the tracked editor clears the pointer; destroying another one leaves it.
    if (editor == editor_)
        editor_.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void RowEditDelegate::closeOpenEditor() {
    if (!editor_)
        return;
    // The local copy keeps both emits on the same editor even if editor_ is cleared between them.
    QWidget *editor = editor_;
    emit commitData(editor);
    emit closeEditor(editor, NoHint);
}

bool RowEditDelegate::eventFilter(QObject *object, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        // Returning true swallows the key, so neither the line edit nor the dialog acts on it.
        if (const std::optional<RowEditKey> key = rowEditKeyOf(*static_cast<QKeyEvent *>(event))) {
            emit keyPressed(*key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace krx
