#pragma once
// Menus as a portable tree, plain data. Each element carries a native handle unique for the run,
// the only name a native item has: the core keeps the rest (text ids, handlers) on its side.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "native/image.hpp"
#include "native/units.hpp"

namespace corvanta::native {

// Items whose action the platform supplies.
enum class MenuRole {
    None,
    About,
    Hide,
    HideOthers,
    ShowAll,
    Services,
    Quit,
    CloseWindow,
    Minimize,
    Maximize,
    Fullscreen,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Separator,
    BringAllToFront,
};

// A key independent of any platform's key codes; letters (upper case), digits and punctuation by
// their ASCII value.
enum class KeyCode : std::uint32_t {
    None = 0,
    Enter = 0x100,
    Tab,
    Space,
    Backspace,
    Delete,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    F17,
    F18,
    F19,
    F20,
    F21,
    F22,
    F23,
    F24,
    Insert,
    PrintScreen,
    ScrollLock,
    CapsLock,
    NumLock,
    // The keypad apart from the main keyboard: the same character, another physical key.
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadAdd,
    NumpadDecimal,
    NumpadDivide,
    NumpadEnter,
    NumpadEqual,
    NumpadMultiply,
    NumpadSubtract,
    AudioVolumeDown,
    AudioVolumeMute,
    AudioVolumeUp,
};
constexpr KeyCode key_for_character(char c) {
    return KeyCode(std::uint32_t(static_cast<unsigned char>(c)));
}

enum KeyModifier : std::uint32_t {
    kModShift = 1u << 0,
    kModControl = 1u << 1,
    kModAlt = 1u << 2,
    kModSuper = 1u << 3, // Command on macOS
};

struct Accelerator {
    KeyCode key = KeyCode::None;
    std::uint32_t modifiers = 0; // KeyModifier flags
    bool operator==(const Accelerator&) const = default;
};

// Who hears a key first that a menu item's accelerator matches.
enum class MenuKeyOrder {
    // The toolkit's own order: AppKit's key equivalents and WebKit's; on GTK the window's
    // accelerators before the focused widget.
    Platform,
    // The page; the menu bar's accelerators only for a key the page left unhandled, and the
    // toolkit's own key handling after those.
    PageFirst,
};

// What an About item's panel shows; absent fields are left out. Platforms show what they can.
struct AboutPanel {
    std::optional<std::string> name, version, short_version;
    std::vector<std::string> authors;
    std::optional<std::string> comments, copyright, license, website, website_label, credits;
    IconView icon;
};

// The roles a platform may give a submenu: the Windows menu (AppKit lists the open windows in it;
// elsewhere the core has listed them already) and the Help menu.
enum class SubmenuRole { None, Windows, Help };

// One element of a menu tree. A tree handed to the backend is borrowed for the call; the backend
// copies what it keeps (icons share their pixels, which never change).
struct MenuElement {
    MenuHandle handle = 0;
    std::string text;
    MenuRole role = MenuRole::None;
    bool submenu = false; // a menu or submenu, even without children
    SubmenuRole submenu_role = SubmenuRole::None;
    bool enabled = true;
    std::optional<bool> checked; // a check item when set
    std::optional<Accelerator> accelerator;
    IconView icon;
    std::string native_icon;         // a named system image by its stem ("Add"); empty: none
    std::optional<AboutPanel> about; // for MenuRole::About
    std::vector<MenuElement> children;
};

// What one item shows, changed in place wherever a bar or an open context menu holds it, so that
// a menu the user has open stays open. The item's kind (check item or not) does not change here.
struct MenuItemState {
    std::string text;
    bool enabled = true;
    std::optional<bool> checked; // set for a check item
    std::optional<Accelerator> accelerator;
    IconView icon;
    std::string native_icon;
};

} // namespace corvanta::native
