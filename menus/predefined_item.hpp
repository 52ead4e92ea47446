#pragma once
// Menu items whose action the platform supplies: their page names, default texts and fixed
// accelerators.

#include <optional>
#include <string>
#include <string_view>

#include "menus/accelerator.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

enum class PredefinedKind {
    Separator,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Minimize,
    Maximize,
    Fullscreen,
    Hide,
    HideOthers,
    ShowAll,
    CloseWindow,
    Quit,
    About,
    Services,
    BringAllToFront,
};

// "Copy", "SelectAll", ...; exact case.
std::optional<PredefinedKind> predefined_named(std::string_view name);
std::string_view predefined_name(PredefinedKind kind);
// The text shown when the creator gives none, mnemonics removed; "{app}" texts name `app_name`
// and are trimmed ("Quit corvanta-studio").
std::string predefined_text(PredefinedKind kind, std::string_view app_name);
std::optional<ParsedAccelerator> predefined_accelerator(PredefinedKind kind);
native::MenuRole predefined_role(PredefinedKind kind);

} // namespace corvanta::menus
