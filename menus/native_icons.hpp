#pragma once
// The named system images a menu item or submenu may show instead of a picture. Each name maps
// one to one onto the AppKit image of the same stem ("Add" is NSImageNameAddTemplate).

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvanta::menus {

enum class NativeIcon : std::size_t {};
inline constexpr std::size_t native_icon_count = 56;

// Exact names, in their fixed order: "Add", "Advanced", ..., "UserGuest".
std::optional<NativeIcon> native_icon_named(std::string_view name);
std::string_view native_icon_name(NativeIcon icon);

} // namespace corvanta::menus
