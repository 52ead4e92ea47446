/*
 * Translates between the exact names of system menu images and NativeIcon values. A NativeIcon is
 * nothing but an index into one name table, so both directions read the same array and no second
 * mapping has to be kept in step.
 */
#include "menus/native_icons.hpp"

#include <iterator>

namespace corvanta::menus {
namespace {

// The position of a name is its NativeIcon value: "Add" is 0, "Bluetooth" is 2. Moving an entry
// renumbers the ones around it.
constexpr std::string_view names[] = {
    "Add",
    "Advanced",
    "Bluetooth",
    "Bookmarks",
    "Caution",
    "ColorPanel",
    "ColumnView",
    "Computer",
    "EnterFullScreen",
    "Everyone",
    "ExitFullScreen",
    "FlowView",
    "Folder",
    "FolderBurnable",
    "FolderSmart",
    "FollowLinkFreestanding",
    "FontPanel",
    "GoLeft",
    "GoRight",
    "Home",
    "IChatTheater",
    "IconView",
    "Info",
    "InvalidDataFreestanding",
    "LeftFacingTriangle",
    "ListView",
    "LockLocked",
    "LockUnlocked",
    "MenuMixedState",
    "MenuOnState",
    "MobileMe",
    "MultipleDocuments",
    "Network",
    "Path",
    "PreferencesGeneral",
    "QuickLook",
    "RefreshFreestanding",
    "Refresh",
    "Remove",
    "RevealFreestanding",
    "RightFacingTriangle",
    "Share",
    "Slideshow",
    "SmartBadge",
    "StatusAvailable",
    "StatusNone",
    "StatusPartiallyAvailable",
    "StatusUnavailable",
    "StopProgressFreestanding",
    "StopProgress",
    "TrashEmpty",
    "TrashFull",
    "User",
    "UserAccounts",
    "UserGroup",
    "UserGuest",
};
// Catches a name added or dropped without the count, but not a changed order.
static_assert(std::size(names) == native_icon_count);

} // namespace

std::optional<NativeIcon> native_icon_named(std::string_view name) {
    for (std::size_t i = 0; i < native_icon_count; ++i)
        if (names[i] == name)
            return NativeIcon(i);
    return std::nullopt;
}

// Indexes without a bounds check, so `icon` must be below native_icon_count, as values from
// native_icon_named are.
std::string_view native_icon_name(NativeIcon icon) {
    return names[std::size_t(icon)];
}

} // namespace corvanta::menus
