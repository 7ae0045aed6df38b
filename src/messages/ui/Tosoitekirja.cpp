/*
 * Shows and edits the address book as a grid of call, note and via; each show loads the book, and
 * each hide saves it when modified_ is set. Rows are read-only until add or change puts one row
 * into editing: its cells become editable, selection goes by cell, and the commands are disabled
 * until endEditing reverses all of this, either trimming the cells or abandoning the edit. Pick
 * shows the dialog modally at a point and returns the trimmed call and via of the chosen row.
 * Accepting hides the dialog, and hiding saves. addressPickerOf wraps pick so that a destroyed
 * dialog yields nothing.
 */
#include "messages/ui/Tosoitekirja.h"

#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "messages/ui/AddressBookTexts.h"
#include "messages/ui/RowEditDelegate.h"
#include "store/StoreReporter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace krx {

namespace t = addressbooktexts;

namespace {

// The order matches the fields in putRow and rows.
enum Column { CallColumn, NoteColumn, ViaColumn, ColumnCount };

constexpr int columnWidth = 80;
// The grid ends this far above the buttons, and the buttons this far above the bottom.
constexpr int buttonMargin = 30;
// Start size: if the button is 30 high, the dialog is 408 × (200 + 30 + 30 + 30) = 408 × 290.
constexpr int gridHeightAtStart = 200;
constexpr int buttonGap = 8;

// A cell without an item reads as empty.
QString cellText(const QTableWidget &grid, int row, int column) {
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

Tosoitekirja::Tosoitekirja(AddressBook &book, Prompter &prompter, Language language,
                           QWidget *parent)
    : QDialog(parent), book_(book), prompter_(prompter), language_(language) {
    setObjectName(QStringLiteral("osoitekirja"));
    buildViews();
    applyLanguage();
    const int buttonHeight = Button1_->sizeHint().height();
    resize(5 * columnWidth + 8, gridHeightAtStart + buttonMargin + buttonHeight + buttonMargin);
}

// Hiding a dialog that is still visible runs hideEvent while it is whole, so an open edit is ended
// and a modified book is saved.
Tosoitekirja::~Tosoitekirja() {
    hide();
}

void Tosoitekirja::buildViews() {
    oskirja_ = new QTableWidget(0, ColumnCount, this);
    oskirja_->setObjectName(QStringLiteral("oskirja"));
    oskirja_->verticalHeader()->hide();
    oskirja_->horizontalHeader()->setDefaultSectionSize(columnWidth);
    oskirja_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    oskirja_->horizontalHeader()->setStretchLastSection(true);
    oskirja_->setSelectionMode(QAbstractItemView::SingleSelection);
    oskirja_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No cell opens an editor by itself; only startEditing allows it.
    oskirja_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    oskirja_->setTabKeyNavigation(false);
    oskirja_->setContextMenuPolicy(Qt::CustomContextMenu);
    oskirja_->installEventFilter(this);
    delegate_ = new RowEditDelegate(oskirja_);
    oskirja_->setItemDelegate(delegate_);

    Button1_ = new QPushButton(this);
    Button1_->setObjectName(QStringLiteral("Button1"));
    Button1_->setDefault(true);
    Button2_ = new QPushButton(this);
    Button2_->setObjectName(QStringLiteral("Button2"));

    popup_ = new QMenu(this);
    add_ = addCommand(&Tosoitekirja::addRow, Qt::Key_Insert);
    delete_ = addCommand(&Tosoitekirja::deleteRow, Qt::Key_Delete);
    change_ = addCommand(&Tosoitekirja::changeRow, Qt::Key_F2);
    sort_ = addCommand(&Tosoitekirja::sortRows, Qt::Key_F12);

    connect(Button1_, &QPushButton::clicked, this, &Tosoitekirja::Button1Click);
    connect(Button2_, &QPushButton::clicked, this, &QDialog::reject);
    // Fills and flag changes run under signal blockers, so only real edits mark the book modified.
    connect(oskirja_, &QTableWidget::itemChanged, this, [this] { modified_ = true; });
    // While editing, a double click opens an editor instead of picking.
    connect(oskirja_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!editingRow_)
            pickCurrentRow();
    });
    connect(oskirja_, &QTableWidget::currentCellChanged, this,
            [this](int row) { currentCellMoved(row); });
    connect(oskirja_, &QWidget::customContextMenuRequested, this, &Tosoitekirja::showPopup);
    connect(delegate_, &RowEditDelegate::keyPressed, this, &Tosoitekirja::editKeyPressed);
}

// The action belongs only to popup_, so its widget shortcut fires only there; eventFilter's
// runCommandKey runs the same keys from the grid.
QAction *Tosoitekirja::addCommand(void (Tosoitekirja::*command)(), QKeySequence key) {
    QAction *action = popup_->addAction(QString(), this, command);
    // The grid runs the keys itself; on the menu they show which key does what.
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

void Tosoitekirja::setLanguage(Language language) {
    language_ = language;
    applyLanguage();
}

void Tosoitekirja::applyLanguage() {
    setWindowTitle(t::caption.in(language_));
    oskirja_->setHorizontalHeaderLabels(
        {t::callTitle.in(language_), t::noteTitle.in(language_), t::viaTitle.in(language_)});
    Button1_->setText(t::pickButton.in(language_));
    Button2_->setText(t::closeButton.in(language_));
    popup_->setObjectName(language_ == Language::English ? QStringLiteral("os_en")
                                                         : QStringLiteral("os_su"));
    add_->setText(t::addItem.in(language_));
    delete_->setText(t::deleteItem.in(language_));
    change_->setText(t::changeItem.in(language_));
    sort_->setText(t::sortItem.in(language_));
}

// exec blocks until the dialog closes; picked_ was reset in showEvent, so closing without a pick
// returns nothing.
std::optional<AddressPick> Tosoitekirja::pick(int x, int y) {
    move(x, y);
    exec();
    return picked_;
}

void Tosoitekirja::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    picked_.reset();
    // Rows that could not be saved stay on screen rather than being replaced by the file.
    if (!modified_)
        fillGrid(book_.entries());
    focusFirstRow();
}

// The edit is ended with trimming before the save, so the saved rows contain the open edit; this
// runs for accept, reject and every other close.
void Tosoitekirja::hideEvent(QHideEvent *event) {
    endEditing(EditEnd::Trim);
    if (modified_)
        save();
    QDialog::hideEvent(event);
}

// Example: height 290 with a 30-high button gives buttonTop 230 and a grid 200 high; buttons are
// at least 75 wide. At width 408 with the call column at 80, the note column gets (408 − 80 − 8) /
// 2 = 160.
void Tosoitekirja::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    const QSize button = Button1_->sizeHint().expandedTo(QSize(75, 0));
    const int buttonTop = height() - buttonMargin - button.height();
    oskirja_->setGeometry(0, 0, width(), std::max(0, buttonTop - buttonMargin));
    Button1_->setGeometry(QRect(QPoint(buttonGap, buttonTop), button));
    Button2_->setGeometry(QRect(QPoint(2 * buttonGap + button.width(), buttonTop), button));
    // Note and via share what the call leaves; the via column, last, takes its half.
    oskirja_->setColumnWidth(NoteColumn,
                             std::max(0, (width() - oskirja_->columnWidth(CallColumn) - 8) / 2));
}

// While editing, a key that reaches the grid itself means no editor is open, and it is mapped as
// an edit key. Otherwise Enter picks, and a key without modifiers runs a command; the keypad flag
// is masked off, so keypad Insert and Delete still count.
bool Tosoitekirja::eventFilter(QObject *object, QEvent *event) {
    if (object == oskirja_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (editingRow_) {
            // The editor of the row has closed (focus went elsewhere and came back).
            if (const std::optional<RowEditKey> editKey = rowEditKeyOf(*key)) {
                editKeyPressed(*editKey);
                return true;
            }
        } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickCurrentRow();
            return true;
        } else if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                   runCommandKey(key->key())) {
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

bool Tosoitekirja::runCommandKey(int key) {
    for (QAction *action : {add_, delete_, change_, sort_}) {
        if (action->shortcut() == QKeySequence(key)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void Tosoitekirja::showPopup(const QPoint &at) {
    // The view has made the row under a right press current, so that the menu acts on it.
    popup_->popup(oskirja_->viewport()->mapToGlobal(at));
}

// Signals are blocked, so filling does not mark the book modified.
void Tosoitekirja::fillGrid(const std::vector<AddressEntry> &entries) {
    const QSignalBlocker blocker(oskirja_);
    oskirja_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < oskirja_->rowCount(); ++row)
        putRow(row, entries[static_cast<size_t>(row)]);
}

// New items are not editable; startEditing adds the flag for one row.
void Tosoitekirja::putRow(int row, const AddressEntry &entry) {
    const QByteArray *fields[ColumnCount] = {&entry.call, &entry.note, &entry.via};
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(ansiToString(*fields[column]));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        oskirja_->setItem(row, column, item);
    }
}

// Every row is included, empty cells too; text is turned back into bytes but not trimmed here.
std::vector<AddressEntry> Tosoitekirja::rows() const {
    std::vector<AddressEntry> entries;
    for (int row = 0; row < oskirja_->rowCount(); ++row)
        entries.push_back({stringToAnsi(cellText(*oskirja_, row, CallColumn)),
                           stringToAnsi(cellText(*oskirja_, row, NoteColumn)),
                           stringToAnsi(cellText(*oskirja_, row, ViaColumn))});
    return entries;
}

void Tosoitekirja::focusFirstRow() {
    if (oskirja_->rowCount() > 0)
        oskirja_->setCurrentCell(0, CallColumn);
    oskirja_->setFocus();
}

// The new row is appended empty under a blocker, so modified_ is set directly before editing
// starts.
void Tosoitekirja::addRow() {
    const int row = oskirja_->rowCount();
    {
        const QSignalBlocker blocker(oskirja_);
        oskirja_->insertRow(row);
        putRow(row, {});
    }
    modified_ = true;
    startEditing(row);
}

// With no current row, or an answer other than yes, nothing changes.
void Tosoitekirja::deleteRow() {
    const int row = oskirja_->currentRow();
    if (row < 0)
        return;
    if (prompter_.message(t::deleteCaption.in(language_), t::deleteQuestion.in(language_),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    oskirja_->removeRow(row);
    modified_ = true;
}

// Marked modified before anything changes; abandoning the edit clears the mark.
void Tosoitekirja::changeRow() {
    const int row = oskirja_->currentRow();
    if (row < 0)
        return;
    modified_ = true;
    startEditing(row);
}

// Sorts what is on screen, unsaved edits included, and refills the grid.
void Tosoitekirja::sortRows() {
    std::vector<AddressEntry> entries = rows();
    AddressBook::sortByCall(entries);
    fillGrid(entries);
    modified_ = true;
    focusFirstRow();
}

// editingRow_ is set before the cell is made current, so currentCellMoved sees the same row and
// does not end the edit. The CurrentChanged trigger opens the editor of each cell that becomes
// current.
void Tosoitekirja::startEditing(int row) {
    editingRow_ = row;
    setCommandsEnabled(false);
    {
        const QSignalBlocker blocker(oskirja_);
        for (int column = 0; column < ColumnCount; ++column)
            oskirja_->item(row, column)
                ->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    oskirja_->setSelectionBehavior(QAbstractItemView::SelectItems);
    oskirja_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                              QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    editCell(row, CallColumn);
}

// A cell that is already current gets no CurrentChanged, so its editor is opened explicitly.
void Tosoitekirja::editCell(int row, int column) {
    // Going to another cell opens its editor by itself (the CurrentChanged trigger).
    if (oskirja_->currentRow() != row || oskirja_->currentColumn() != column)
        oskirja_->setCurrentCell(row, column);
    else
        oskirja_->edit(oskirja_->model()->index(row, column));
}

void Tosoitekirja::editKeyPressed(RowEditKey key) {
    if (!editingRow_)
        return;
    switch (key) {
    case RowEditKey::NextColumn:
    case RowEditKey::PreviousColumn: {
        const int step = key == RowEditKey::NextColumn ? 1 : -1;
        delegate_->closeOpenEditor();
        // Clamped at the ends: Next on the via column (2) stays on column 2.
        editCell(*editingRow_, std::clamp(oskirja_->currentColumn() + step, 0, ColumnCount - 1));
        break;
    }
    case RowEditKey::Finish:
        endEditing(EditEnd::Trim);
        break;
    case RowEditKey::Abandon:
        endEditing(EditEnd::ClearModified);
        break;
    }
}

void Tosoitekirja::currentCellMoved(int row) {
    // Only the cells of the editing row can be chosen: going to another row ends the editing.
    if (editingRow_ && row != *editingRow_)
        endEditing(EditEnd::Trim);
}

// editingRow_ is cleared first, so calls made while ending, and any second call, do nothing.
// Abandoning clears modified_, so hiding does not save and the next show refills the grid from the
// book, dropping the typed text.
void Tosoitekirja::endEditing(EditEnd end) {
    if (!editingRow_)
        return;
    const int row = *std::exchange(editingRow_, std::nullopt);
    delegate_->closeOpenEditor();
    oskirja_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    oskirja_->setSelectionBehavior(QAbstractItemView::SelectRows);
    {
        const QSignalBlocker blocker(oskirja_);
        for (int column = 0; column < ColumnCount; ++column)
            oskirja_->item(row, column)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (end == EditEnd::Trim) {
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem *item = oskirja_->item(row, column);
            item->setText(item->text().trimmed());
        }
    } else {
        modified_ = false;
    }
    // The whole row is selected again now that selection is by row.
    oskirja_->selectRow(oskirja_->currentRow());
    setCommandsEnabled(true);
    oskirja_->setFocus();
}

void Tosoitekirja::setCommandsEnabled(bool enabled) {
    for (QAction *action : {add_, delete_, change_, sort_})
        action->setEnabled(enabled);
}

void Tosoitekirja::Button1Click() {
    endEditing(EditEnd::Trim);
    pickCurrentRow();
}

// An empty call picks nothing and leaves the dialog open.
void Tosoitekirja::pickCurrentRow() {
    const int row = oskirja_->currentRow();
    const QString call = row < 0 ? QString() : cellText(*oskirja_, row, CallColumn).trimmed();
    // Nothing to pick: an empty book or a row still without a call.
    if (call.isEmpty())
        return;
    picked_ = AddressPick{stringToAnsi(call),
                          stringToAnsi(cellText(*oskirja_, row, ViaColumn).trimmed())};
    accept(); // hiding saves the changes
}

// On failure, modified_ stays set: the next show keeps the rows, and the next hide tries the save
// again.
void Tosoitekirja::save() {
    const FileStatus status = book_.save(rows());
    if (!status.ok()) {
        // The rows stay on screen and marked, to be saved when the window is next hidden.
        StoreReporter(prompter_, language_).report(status.error());
        return;
    }
    modified_ = false;
}

AddressPicker addressPickerOf(Tosoitekirja &window) {
    // The QPointer becomes null when the dialog is destroyed, so the picker then returns nothing
    // instead of using it.
    return [guarded = QPointer(&window)](int x, int y) -> std::optional<AddressPick> {
        if (!guarded)
            return std::nullopt;
        return guarded->pick(x, y);
    };
}

} // namespace krx
