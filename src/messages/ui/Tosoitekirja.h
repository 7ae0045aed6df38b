#pragma once

#include "foundation/Language.h"
#include "messages/AddressBook.h"

#include <QDialog>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

namespace krx {

class Prompter;
class RowEditDelegate;
enum class RowEditKey;

// The address book window: the stations of abook.txt in a grid that the user extends,
// changes, sorts and prunes, and from which a call and its via are picked. It lives hidden
// for the whole run and is shown as a modal pick dialog; the rows go back to the file on a
// pick and whenever the window is hidden with changes.
class Tosoitekirja : public QDialog {
    Q_OBJECT
public:
    Tosoitekirja(AddressBook &book, Prompter &prompter, Language language,
                 QWidget *parent = nullptr);
    // Hides itself first, so that changes on screen are saved.
    ~Tosoitekirja() override;

    void setLanguage(Language language);

    // Shows the window modally with its top left corner at the global position (x, y); the
    // picked call and via, or nothing when it was closed without a pick.
    std::optional<AddressPick> pick(int x, int y);

    QTableWidget *grid() const { return oskirja_; }
    QMenu *popupMenu() const { return popup_; }
    bool isModified() const { return modified_; }
    // The row being edited, or nothing.
    std::optional<int> editingRow() const { return editingRow_; }
    const std::optional<AddressPick> &picked() const { return picked_; }

    // The commands of the pop-up menu, also on their keys while no row is edited.
    void addRow();
    void deleteRow();
    void changeRow();
    void sortRows();
    // The Pick button: ends any editing and picks the current row.
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    enum class EditEnd { Trim, ClearModified };

    void buildViews();
    QAction *addCommand(void (Tosoitekirja::*command)(), QKeySequence key);
    void applyLanguage();
    void fillGrid(const std::vector<AddressEntry> &entries);
    std::vector<AddressEntry> rows() const;
    void putRow(int row, const AddressEntry &entry);
    void focusFirstRow();
    void showPopup(const QPoint &at);
    bool runCommandKey(int key);

    void startEditing(int row);
    void editCell(int row, int column);
    void editKeyPressed(RowEditKey key);
    void currentCellMoved(int row);
    void endEditing(EditEnd end);
    void setCommandsEnabled(bool enabled);

    void pickCurrentRow();
    void save();

    AddressBook &book_;
    Prompter &prompter_;
    Language language_;
    QTableWidget *oskirja_ = nullptr;
    RowEditDelegate *delegate_ = nullptr;
    QPushButton *Button1_ = nullptr;
    QPushButton *Button2_ = nullptr;
    QMenu *popup_ = nullptr;
    QAction *add_ = nullptr;
    QAction *delete_ = nullptr;
    QAction *change_ = nullptr;
    QAction *sort_ = nullptr;

    bool modified_ = false;
    std::optional<int> editingRow_;
    std::optional<AddressPick> picked_;
};

// The pick dialog as the composer and the 7plus window use it; nothing once the window is gone.
AddressPicker addressPickerOf(Tosoitekirja &window);

} // namespace krx
