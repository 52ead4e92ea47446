/*
 * Translates between the portable types of the native layer and those of GDK, GTK and WebKitGTK:
 * colours, images, geometry, window states, keys, icon and cursor names, resize edges and context
 * menu actions. The functions keep no state and do not depend on the order of calls; apart from
 * named_keyval, which serves the accelerator conversion, each stands alone. Numbers are clamped
 * before they are narrowed to int, and the larger mappings are constant tables, some with their
 * size checked at compile time. Input without a counterpart gives a neutral result, such as a null
 * name, key value 0 or the item Other.
 */
#include "conversions.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace corvanta::native::gtk {

// GDK wants channels from 0 to 1, so 255 becomes 1.0; the divisor is a double because integer
// division would turn every value below 255 into 0.
GdkRGBA to_gdk(const Rgba& c) {
    return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

// CSS takes the colour channels as 0 to 255 but alpha as a fraction, so only alpha is divided. An
// undivided 128 would count as fully opaque.
std::string to_css(const Rgba& c) {
    return "rgba(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) +
           "," + std::to_string(c.alpha / 255.0) + ")";
}

GRef<GdkPixbuf> to_pixbuf(const IconView& icon) {
    // GdkPixbuf needs a width and height above zero, so a missing or empty image gives an empty
    // reference, which callers have to check for.
    if (!icon || icon->width() == 0 || icon->height() == 0)
        return GRef<GdkPixbuf>();
    // The byte count was checked when the image was made: exactly 4 × width × height.
    GBytes* bytes = g_bytes_new(icon->data(), icon->size());
    // Rows are packed without padding, so the stride is the width times 4 bytes: a 16 by 16 icon
    // has a stride of 64 and 1024 bytes in all.
    GRef<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon->width()),
                                                     int(icon->height()), int(icon->width()) * 4));
    // g_bytes_new copied the pixels and the pixbuf holds its own reference to that copy, so this
    // drops only the local one. The pixbuf does not depend on the icon's lifetime.
    g_bytes_unref(bytes);
    return pixbuf;
}

LogicalRect to_logical(const GdkRectangle& r) {
    // A negative width or height becomes 0, while a negative position is kept, as a rectangle may
    // lie left of or above the origin.
    return {{double(r.x), double(r.y)}, {double(std::max(r.width, 0)), double(std::max(r.height, 0))}};
}

int to_gtk_length(double logical) {
    // Clamping comes before rounding so that the result fits an int. Halves round away from zero:
    // 10.5 gives 11, and -3 gives 0.
    return int(std::lround(std::clamp(logical, 0.0, double(G_MAXINT / 2))));
}

int to_gtk_coordinate(double logical) {
    // Clamping lets NaN through, because every comparison with it is false, and rounding it has no
    // specified result; it is therefore caught first.
    if (std::isnan(logical))
        return 0;
    // Unlike a length, a coordinate may be negative: -2.5 gives -3. Half of G_MAXINT on either
    // side leaves room to add two results without overflow.
    return int(std::lround(std::clamp(logical, double(-G_MAXINT / 2), double(G_MAXINT / 2))));
}

// `extra` is added after rounding and the sum is capped again, so the result never exceeds 32767:
// 800.4 with an extra of 37 gives 837, and 32760 with the same extra gives 32767.
int to_gtk_hint(double logical, int extra) {
    double v = std::clamp(logical, 0.0, double(G_MAXSHORT));
    return std::min(int(std::lround(v)) + extra, int(G_MAXSHORT));
}

KeepLayer to_gtk(WindowLevel level) {
    // The first flag is for above and the second for below. At most one is true, and any other
    // level clears both.
    return {level == WindowLevel::AboveOthers, level == WindowLevel::BelowOthers};
}

WindowState to_window_state(GdkWindowState flags) {
    // The flags are separate bits, so a window can be both maximized and iconified. The values are
    // matched to the fields by position, so their order must follow WindowState's declaration.
    return {(flags & GDK_WINDOW_STATE_MAXIMIZED) != 0, (flags & GDK_WINDOW_STATE_ICONIFIED) != 0,
            (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0};
}

namespace {

// Finds the key value for keys that are not plain characters: the function and numpad digit runs
// by offset, the rest by a search of the table. A key found in neither gives 0.
guint named_keyval(KeyCode key) {
    static constexpr std::pair<KeyCode, guint> named[] = {
        {KeyCode::Enter, GDK_KEY_Return},
        {KeyCode::Tab, GDK_KEY_Tab},
        {KeyCode::Space, GDK_KEY_space},
        {KeyCode::Backspace, GDK_KEY_BackSpace},
        {KeyCode::Delete, GDK_KEY_Delete},
        {KeyCode::Escape, GDK_KEY_Escape},
        {KeyCode::Up, GDK_KEY_Up},
        {KeyCode::Down, GDK_KEY_Down},
        {KeyCode::Left, GDK_KEY_Left},
        {KeyCode::Right, GDK_KEY_Right},
        {KeyCode::Home, GDK_KEY_Home},
        {KeyCode::End, GDK_KEY_End},
        {KeyCode::PageUp, GDK_KEY_Page_Up},
        {KeyCode::PageDown, GDK_KEY_Page_Down},
        {KeyCode::Insert, GDK_KEY_Insert},
        {KeyCode::PrintScreen, GDK_KEY_Print},
        {KeyCode::ScrollLock, GDK_KEY_Scroll_Lock},
        {KeyCode::NumpadAdd, GDK_KEY_KP_Add},
        {KeyCode::NumpadDecimal, GDK_KEY_KP_Decimal},
        {KeyCode::NumpadDivide, GDK_KEY_KP_Divide},
        {KeyCode::NumpadEnter, GDK_KEY_KP_Enter},
        {KeyCode::NumpadEqual, GDK_KEY_KP_Equal},
        {KeyCode::NumpadMultiply, GDK_KEY_KP_Multiply},
        {KeyCode::NumpadSubtract, GDK_KEY_KP_Subtract},
    };
    auto code = std::uint32_t(key);
    // Both runs are contiguous in GDK's key values too.
    if (code >= std::uint32_t(KeyCode::F1) && code <= std::uint32_t(KeyCode::F24))
        return GDK_KEY_F1 + (code - std::uint32_t(KeyCode::F1));
    // Numpad7 lies 7 after Numpad0 and so becomes GDK_KEY_KP_0 + 7. This holds only while KeyCode
    // keeps its digits consecutive, as it must the function keys above.
    if (code >= std::uint32_t(KeyCode::Numpad0) && code <= std::uint32_t(KeyCode::Numpad9))
        return GDK_KEY_KP_0 + (code - std::uint32_t(KeyCode::Numpad0));
    for (const auto& [portable, keyval] : named)
        if (portable == key)
            return keyval;
    // Caps Lock, Num Lock and the volume keys never arrive: the core refuses them first.
    return 0;
}

} // namespace

GdkKey to_gdk(const Accelerator& a) {
    GdkKey key;
    auto code = std::uint32_t(a.key);
    // Codes from 1 to 0x7F are taken as the characters themselves and never reach the named table,
    // so a named key needs a code outside that range. Letters are lowered, 'A' (0x41) to 'a'
    // (0x61), which leaves Shift to be told by the modifier mask alone.
    if (code > 0 && code < 0x80)
        key.keyval = gdk_keyval_to_lower(gdk_unicode_to_keyval(code));
    else
        key.keyval = named_keyval(a.key);
    // The mask is gathered in an int because combining GDK's enumerators with | yields an integer,
    // which C++ does not convert back without the cast below.
    int mods = 0;
    if (a.modifiers & kModShift)
        mods |= GDK_SHIFT_MASK;
    if (a.modifiers & kModControl)
        mods |= GDK_CONTROL_MASK;
    if (a.modifiers & kModAlt)
        mods |= GDK_MOD1_MASK;
    if (a.modifiers & kModSuper)
        mods |= GDK_SUPER_MASK;
    key.modifiers = GdkModifierType(mods);
    return key;
}

// The match is exact and case-sensitive. Null means either an unknown stem or a listed one without
// a counterpart, such as "ColumnView", and the caller cannot tell the two apart. A name that is
// returned is a literal and needs no freeing.
const char* freedesktop_icon_name(std::string_view stem) {
    static constexpr std::pair<std::string_view, const char*> names[] = {
        {"Add", "list-add"},
        {"Advanced", "preferences-system"},
        {"Bluetooth", "bluetooth"},
        {"Bookmarks", "user-bookmarks"},
        {"Caution", "dialog-warning"},
        {"ColorPanel", "preferences-desktop-theme"},
        {"ColumnView", nullptr},
        {"Computer", "computer"},
        {"EnterFullScreen", "view-fullscreen"},
        {"Everyone", "system-users"},
        {"ExitFullScreen", "view-restore"},
        {"FlowView", nullptr},
        {"Folder", "folder"},
        {"FolderBurnable", "media-optical"},
        {"FolderSmart", "folder-saved-search"},
        {"FollowLinkFreestanding", "go-jump"},
        {"FontPanel", "preferences-desktop-font"},
        {"GoLeft", "go-previous"},
        {"GoRight", "go-next"},
        {"Home", "go-home"},
        {"IChatTheater", nullptr},
        {"IconView", "view-grid"},
        {"Info", "dialog-information"},
        {"InvalidDataFreestanding", "dialog-error"},
        {"LeftFacingTriangle", "pan-start-symbolic"},
        {"ListView", "view-list"},
        {"LockLocked", "changes-prevent"},
        {"LockUnlocked", "changes-allow"},
        {"MenuMixedState", nullptr},
        {"MenuOnState", "object-select-symbolic"},
        {"MobileMe", nullptr},
        {"MultipleDocuments", nullptr},
        {"Network", "network-workgroup"},
        {"Path", nullptr},
        {"PreferencesGeneral", "preferences-system"},
        {"QuickLook", "view-reveal-symbolic"},
        {"RefreshFreestanding", "view-refresh"},
        {"Refresh", "view-refresh"},
        {"Remove", "list-remove"},
        {"RevealFreestanding", "edit-find"},
        {"RightFacingTriangle", "pan-end-symbolic"},
        {"Share", "emblem-shared"},
        {"Slideshow", "x-office-presentation"},
        {"SmartBadge", nullptr},
        {"StatusAvailable", "user-available"},
        {"StatusNone", "user-offline"},
        {"StatusPartiallyAvailable", "user-away"},
        {"StatusUnavailable", "user-busy"},
        {"StopProgressFreestanding", "process-stop"},
        {"StopProgress", "process-stop"},
        {"TrashEmpty", "user-trash"},
        {"TrashFull", "user-trash-full"},
        {"User", "avatar-default"},
        {"UserAccounts", "system-users"},
        {"UserGroup", "system-users"},
        {"UserGuest", "avatar-default"},
    };
    // Adding or removing a row means changing this number as well.
    static_assert(std::size(names) == 56);
    for (const auto& [name, icon] : names)
        if (name == stem)
            return icon;
    return nullptr;
}

const char* css_cursor_name(CursorIcon icon) {
    // In CursorIcon's order; "arrow" is the ordinary pointer.
    static constexpr const char* names[] = {
        "default",  "crosshair", "pointer",     "default",      "move",        "text",          "wait",
        "help",     "progress",  "not-allowed", "context-menu", "cell",        "vertical-text", "alias",
        "copy",     "no-drop",   "grab",        "grabbing",     "all-scroll",  "zoom-in",       "zoom-out",
        "e-resize", "n-resize",  "ne-resize",   "nw-resize",    "s-resize",    "se-resize",     "sw-resize",
        "w-resize", "ew-resize", "ns-resize",   "nesw-resize",  "nwse-resize", "col-resize",    "row-resize",
    };
    // The enumerator's value is the index, so the check ties the number of names to RowResize,
    // which has to stay the last enumerator. It cannot notice two names in the wrong order: a new
    // cursor needs its name at the same position as in the enum.
    static_assert(std::size(names) == std::size_t(CursorIcon::RowResize) + 1);
    return names[std::size_t(icon)];
}

// The edges are matched by name because GDK numbers its own from the north-west corner as 0; a
// plain cast would be right only if both enums had the same order.
GdkWindowEdge to_gtk(ResizeEdge edge) {
    switch (edge) {
    case ResizeEdge::East:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::North:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::NorthEast:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::NorthWest:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::South:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::SouthEast:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::SouthWest:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::West:
        return GDK_WINDOW_EDGE_WEST;
    }
    // Reached only by a value outside the enumerators; it then resizes from the bottom right
    // corner.
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// Several stock actions share one item, so the mapping cannot be reversed: opening a link, an
// image, a frame, a video or an audio file in a new window all give OpenInNewWindow.
EngineMenuItem to_engine_menu_item(WebKitContextMenuAction action) {
    using E = EngineMenuItem;
    // Every stock action of webkit2gtk-4.1.
    static constexpr std::pair<WebKitContextMenuAction, EngineMenuItem> items[] = {
        {WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, E::OpenLink},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, E::OpenInNewWindow},
        {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, E::DownloadLink},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, E::CopyLink},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, E::OpenInNewWindow},
        {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, E::DownloadImage},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, E::CopyImage},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, E::CopyImageAddress},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, E::OpenInNewWindow},
        {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, E::Back},
        {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, E::Forward},
        {WEBKIT_CONTEXT_MENU_ACTION_STOP, E::Stop},
        {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, E::Reload},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY, E::Copy},
        {WEBKIT_CONTEXT_MENU_ACTION_CUT, E::Cut},
        {WEBKIT_CONTEXT_MENU_ACTION_PASTE, E::Paste},
        {WEBKIT_CONTEXT_MENU_ACTION_DELETE, E::Delete},
        {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, E::SelectAll},
        {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, E::InputMethods},
        {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, E::InputMethods},
        {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, E::Spelling},
        {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, E::Spelling},
        {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, E::Spelling},
        {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, E::Spelling},
        {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, E::Spelling},
        {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_BOLD, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_ITALIC, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_OUTLINE, E::Other},
        {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, E::Inspect},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, E::OpenInNewWindow},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, E::OpenInNewWindow},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, E::CopyMediaAddress},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, E::CopyMediaAddress},
        {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, E::MediaControls},
        {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, E::DownloadMedia},
        {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, E::DownloadMedia},
        {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, E::InputMethods},
        {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, E::Paste},
        {WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, E::Other},
    };
    // Stock actions are numbered from 0 up to PASTE_AS_PLAIN_TEXT, which makes that value plus 1
    // entries; CUSTOM, numbered far apart from them, is the second one added. Only the count is
    // checked, so a repeated row could hide a missing one.
    static_assert(std::size(items) == WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT + 2);
    for (const auto& [stock, item] : items)
        if (stock == action)
            return item;
    // An action that a newer library adds at run time is not in the table and ends up here.
    return E::Other;
}

} // namespace corvanta::native::gtk
