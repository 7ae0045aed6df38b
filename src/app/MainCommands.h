#pragma once

#include "core/Commands.h"
#include "foundation/Language.h"
#include "foundation/Options.h"

#include <optional>
#include <span>

namespace krx {

enum class MainMenu { File, Connection, Options, Flexnet, Agwpe, Windows, Help, None };

struct CommandEntry {
    Command command;
    MainMenu menu;
    const char *shortcut;          // a QKeySequence text, or empty
    BiText caption;                // menu caption; empty for toolbar-only commands
    const char *buttonWord;        // toolbar button name after "n_"/"e_", or nullptr
    BiText hint;                   // "short hint|status bar text"
    std::optional<Option> toggles; // the option a check-mark command flips
};

// The commands in menu order.
std::span<const CommandEntry> mainCommands();
const CommandEntry &commandEntry(Command command);
BiText menuTitle(MainMenu menu);

// The toolbar in button order; nothing stands for a separator.
std::span<const std::optional<Command>> toolbarLayout();

} // namespace krx
