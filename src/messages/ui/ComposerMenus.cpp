/*
 * Builds the composer's main edit menu and its pop-up menu from one table, so both list the
 * commands in the same order with the same captions. Entries marked for the main menu get a
 * shortcut and are added to the owner. Every entry also gets a pop-up action.
 */
#include "messages/ui/ComposerMenus.h"

#include "messages/ui/ComposerTexts.h"

#include <QMenu>
#include <QMenuBar>

namespace krx {

namespace {

using C = ComposerCommand;
namespace t = composertexts;

struct MenuEntry {
    C command;
    const char *name;
    const BiText &caption;
    const char *shortcut;
    bool inMainMenu;
};

// The order here is the menu order, and inMainMenu false keeps Close and ToggleFont in the pop-up
// only.
const MenuEntry entries[] = {
    {C::Cut, "Leikkaa1", t::cut, "Ctrl+X", true},
    {C::Copy, "Kopioi1", t::copy, "Ctrl+C", true},
    {C::Paste, "Liita1", t::paste, "Ctrl+V", true},
    {C::SelectAll, "Valitsekaikki1", t::selectAll, "Ctrl+A", true},
    {C::Signature, "Allekirjoitus1", t::signature, "Ctrl+S", true},
    {C::InsertFile, "Liitatiedosto1", t::insertFile, "", true},
    {C::LoadBaseFile, "Haepohjaksi1", t::loadBaseFile, "", true},
    {C::Close, "Poistu1", t::closeItem, "", false},
    {C::ToggleFont, "Vaihdafont1", t::toggleFont, "", false},
};

} // namespace

ComposerMenus::ComposerMenus(Language language, QWidget *owner)
    : menuBar_(new QMenuBar(owner)), popup_(new QMenu(owner)) {
    const bool english = language == Language::English;
    menuBar_->setObjectName(english ? QStringLiteral("MainMenu2") : QStringLiteral("MainMenu1"));
    popup_->setObjectName(english ? QStringLiteral("PopupMenu2") : QStringLiteral("PopupMenu1"));
    QMenu *edit = menuBar_->addMenu(t::editMenu.in(language));
    for (const MenuEntry &entry : entries) {
        if (entry.inMainMenu) {
            QAction *action = edit->addAction(entry.caption.in(language));
            action->setObjectName(QString::fromLatin1(entry.name));
            // An empty shortcut string gives an empty key sequence, so those entries have no
            // shortcut.
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            // The shortcut fires only while the focus is in the owner or one of its children.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            owner->addAction(action);
            actions_[entry.command] = action;
        }
        // The pop-up shows the same commands; its entries carry no shortcut of their own.
        QAction *popupAction = popup_->addAction(entry.caption.in(language));
        popupAction->setObjectName(
            QString::fromLatin1(entry.name).replace(QLatin1Char('1'), QLatin1Char('2')));
        popupAction->setCheckable(entry.command == C::ToggleFont);
        popupActions_[entry.command] = popupAction;
    }
}

} // namespace krx
