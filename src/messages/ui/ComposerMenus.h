#pragma once

#include "foundation/Language.h"

#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace krx {

enum class ComposerCommand {
    Cut,
    Copy,
    Paste,
    SelectAll,
    Signature,
    InsertFile,
    LoadBaseFile,
    Close,
    ToggleFont,
};

// The text commands of the composer: the main menu (MainMenu1 in Finnish, MainMenu2 in
// English) and the text's pop-up menu, which adds closing and the toggle font. Every action
// is also added to the owner, so its shortcut works in that window only.
class ComposerMenus {
public:
    ComposerMenus(Language language, QWidget *owner);

    QMenuBar *menuBar() const { return menuBar_; }
    QMenu *popup() const { return popup_; }
    // The main menu's action of a command; the pop-up-only commands have theirs there.
    QAction *action(ComposerCommand command) const { return actions_.at(command); }
    QAction *popupAction(ComposerCommand command) const { return popupActions_.at(command); }

private:
    QMenuBar *menuBar_;
    QMenu *popup_;
    std::map<ComposerCommand, QAction *> actions_;
    std::map<ComposerCommand, QAction *> popupActions_;
};

} // namespace krx
