/*
 * Builds the lists window's popup menus in one language and turns each item's trigger into a
 * signal that carries a command value or a list index. The constructor builds the list popup, then
 * the grid popup with its move submenu, then the keyboard move popup, which starts empty. setLists
 * fills both move menus with the same entries. The two font-toggle actions are kept so that
 * setFontToggled can check both together.
 */
#include "store/ui/ListsMenus.h"

#include "foundation/CodePage.h"
#include "store/ui/ListsWindowTexts.h"

#include <QMenu>

namespace krx {

namespace {

namespace t = listswindowtexts;

// Any value but English picks the Finnish-side object names below.
bool english(Language language) {
    return language == Language::English;
}

} // namespace

ListsMenus::ListsMenus(Language language, QWidget *parent) : QObject(parent), language_(language) {
    buildListPopup(parent);
    buildGridPopup(parent);
    nappikayttis_ = new QMenu(parent);
    nappikayttis_->setObjectName(QStringLiteral("nappikayttis"));
}

void ListsMenus::buildListPopup(QWidget *parent) {
    listPopup_ = new QMenu(parent);
    listPopup_->setObjectName(english(language_) ? QStringLiteral("PopupMenu4")
                                                 : QStringLiteral("PopupMenu2"));
    // The table order is the menu order, and each BiText is held by reference to the namespace
    // constant.
    const std::pair<const BiText &, ListCommand> items[] = {
        {t::showList, ListCommand::ShowList},
        {t::repairList, ListCommand::RepairList},
        {t::closeWindow, ListCommand::CloseWindow},
        {t::toggleFontListItem, ListCommand::ToggleFont},
    };
    for (const auto &[text, command] : items) {
        QAction *action = listPopup_->addAction(text.in(language_));
        // A structured binding cannot be captured directly before C++20, so the command is copied
        // into c; each action then emits its own command.
        connect(action, &QAction::triggered, this, [this, c = command] { emit listCommand(c); });
        if (command == ListCommand::ToggleFont)
            listToggleFont_ = action;
    }
    // listToggleFont_ is only set inside the loop, by the ToggleFont row of the table, so that row
    // must stay in it.
    listToggleFont_->setCheckable(true);
}

void ListsMenus::buildGridPopup(QWidget *parent) {
    gridPopup_ = new QMenu(parent);
    gridPopup_->setObjectName(english(language_) ? QStringLiteral("PopupMenu3")
                                                 : QStringLiteral("PopupMenu1"));
    // Returns the action so that the caller can keep the toggle-font item and make it checkable.
    auto add = [this](const BiText &text, GridCommand command) {
        QAction *action = gridPopup_->addAction(text.in(language_));
        connect(action, &QAction::triggered, this, [this, command] { emit gridCommand(command); });
        return action;
    };
    add(t::returnItem, GridCommand::Return);
    add(t::showMessage, GridCommand::Open);
    add(t::markItem, GridCommand::Open);
    add(t::replyItem, GridCommand::Reply);
    add(t::killItem, GridCommand::Kill);
    add(t::searchItem, GridCommand::Search);
    // The submenu sits between Search and Change status and stays empty until setLists fills it.
    moveSubmenu_ = gridPopup_->addMenu(t::moveToList.in(language_));
    add(t::changeStatusItem, GridCommand::ChangeStatus);
    add(t::propertiesItem, GridCommand::Properties);
    gridToggleFont_ = add(t::toggleFontGridItem, GridCommand::ToggleFont);
    gridToggleFont_->setCheckable(true);
}

// Both menus are rebuilt from scratch on every call. Each list's position becomes the index that
// moveRequested sends. For example, names {a, b} give actions m_0 and m_1 in the submenu and n_0
// and n_1 in the popup.
void ListsMenus::setLists(const QByteArrayList &names) {
    const std::pair<QMenu *, const char *> menus[] = {{moveSubmenu_, "m_"}, {nappikayttis_, "n_"}};
    for (const auto &[menu, prefix] : menus) {
        menu->clear();
        for (int list = 0; list < names.size(); ++list) {
            const QString name = ansiToString(names[list]);
            QAction *action = menu->addAction(name);
            action->setObjectName(QLatin1String(prefix) + QString::number(list));
            action->setStatusTip(t::toListHint.in(language_) + name);
            connect(action, &QAction::triggered, this, [this, list] { emit moveRequested(list); });
        }
    }
}

// Both checkmarks follow one setting, so the two popups never disagree.
void ListsMenus::setFontToggled(bool toggled) {
    listToggleFont_->setChecked(toggled);
    gridToggleFont_->setChecked(toggled);
}

} // namespace krx
