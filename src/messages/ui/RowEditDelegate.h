#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

class QKeyEvent;

namespace krx {

// The keys that steer the editing of an address book row from inside a cell editor.
enum class RowEditKey {
    NextColumn,     // Shift+Right
    PreviousColumn, // Shift+Left
    Finish,         // Enter: the row is done
    Abandon,        // Esc: the row is left as it stands, unsaved
};

std::optional<RowEditKey> rowEditKeyOf(const QKeyEvent &event);

// The cell editor of the row being edited. It reports the keys above instead of letting the
// line edit (which would select text) or the dialog (default button, Esc) take them, and can
// close the editor it has open, keeping what was typed.
class RowEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // Writes the open editor's text into its cell and closes it; nothing when none is open.
    void closeOpenEditor();

signals:
    void keyPressed(krx::RowEditKey key);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QPointer<QWidget> editor_;
};

} // namespace krx
