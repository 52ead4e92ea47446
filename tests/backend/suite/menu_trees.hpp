/*
 * Builds MenuElement values from the inside out: submenu() and separator() start from leaf(), and
 * children are moved into their parent, so a whole tree can be one nested expression.
 */
#pragma once
// Menu trees for tests, written short. The recorder reports an activation by the element's
// handle ("menu <handle>").

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native/menu.hpp"

namespace corvanta::native::conformance {

inline MenuElement leaf(MenuHandle handle, std::string text, MenuRole role = MenuRole::None,
                        std::optional<Accelerator> accelerator = std::nullopt) {
    MenuElement e;
    e.handle = handle;
    e.text = std::move(text);
    e.role = role;
    e.accelerator = accelerator;
    return e;
}
inline MenuElement submenu(MenuHandle handle, std::string text, std::vector<MenuElement> children) {
    MenuElement e = leaf(handle, std::move(text));
    // Set even without children, so an empty menu still differs from an item.
    e.submenu = true;
    e.children = std::move(children);
    return e;
}
inline MenuElement separator(MenuHandle handle) {
    return leaf(handle, "", MenuRole::Separator);
}
// `more` adds modifiers: ctrl('N', kModShift) gives Control and Shift with N.
inline Accelerator ctrl(char c, std::uint32_t more = 0) {
    return {key_for_character(c), kModControl | more};
}

} // namespace corvanta::native::conformance
