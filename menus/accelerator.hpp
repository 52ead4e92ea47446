#pragma once
// Menu item accelerators: the text form pages write ("CmdOrCtrl+Shift+K") read into modifiers and
// one key. The text names Command and Control apart; each platform maps them to its own keys.
//
// The two moments that matter to a menu item:
//  - created or given an accelerator text: item_accelerator() is what it records (nothing, and no
//    error, when the text does not parse);
//  - its native item made or updated: platform_accelerator() (the platform's modifier table,
//    platform_accelerator.hpp); its error (a key no native item carries, such as Caps Lock) fails
//    that operation and reaches its caller.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "native/menu.hpp"

namespace corvanta::menus {

enum AcceleratorModifier : std::uint32_t {
    kAccelShift = 1u << 0,
    kAccelControl = 1u << 1,
    kAccelOption = 1u << 2, // also written "Alt"
    kAccelCommand = 1u << 3,
};

struct ParsedAccelerator {
    std::uint32_t modifiers = 0; // AcceleratorModifier flags
    native::KeyCode key = native::KeyCode::None;
    bool operator==(const ParsedAccelerator&) const = default;
};

// The text split into modifiers and the key's name, before the name is looked up. "Ctrl++" gives
// Control and the name "+".
struct AcceleratorParts {
    std::uint32_t modifiers = 0;
    std::string key_name;
    bool operator==(const AcceleratorParts&) const = default;
};

// Reads modifiers and key name: the key is what follows the last "+", the modifiers are the
// "+"-separated tokens before it. Fails (InvalidInput) on an empty text, an empty token
// ("Ctrl++C", "+K") and a token that names no modifier ("Hyper+K", "Ctrl+C+Shift").
Result<AcceleratorParts> split_accelerator(std::string_view text);

// split_accelerator, then the key name looked up in the key table; an unknown name (F25, "+",
// media keys) fails too. Keys that parse may still have no native form on a platform: see
// check_key_equivalent.
Result<ParsedAccelerator> parse_accelerator(std::string_view text);

// The accelerator a menu item keeps when created or given an accelerator text: a text that does
// not parse leaves the item without one, and that is not reported to anyone.
std::optional<ParsedAccelerator> item_accelerator(std::string_view text);

} // namespace corvanta::menus
