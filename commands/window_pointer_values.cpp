/*
 * Translates between a page's words for cursor shapes and resize edges and the enums behind them.
 * Each table is ordered by the enum's numbers, so a plain cast between index and value is the
 * whole conversion, and a table and its enum have to change together.
 */
#include "commands/window_pointer_values.hpp"

#include <iterator>

#include "support/ascii.hpp"
#include "support/json_read.hpp"

namespace corvanta::commands {
namespace {

// In CursorIcon's order.
constexpr std::string_view cursor_names[] = {
    "default", "crosshair", "hand",       "arrow",       "move",       "text",         "wait",
    "help",    "progress",  "notallowed", "contextmenu", "cell",       "verticaltext", "alias",
    "copy",    "nodrop",    "grab",       "grabbing",    "allscroll",  "zoomin",       "zoomout",
    "eresize", "nresize",   "neresize",   "nwresize",    "sresize",    "seresize",     "swresize",
    "wresize", "ewresize",  "nsresize",   "neswresize",  "nwseresize", "colresize",    "rowresize",
};
// Together these tie the table's length and the last enum value to the same count. They do not
// compare the order, so two swapped names would still compile.
static_assert(std::size(cursor_names) == cursor_icon_count);
static_assert(static_cast<std::size_t>(CursorIcon::RowResize) + 1 == cursor_icon_count);

// In ResizeDirection's order.
constexpr std::string_view directions[] = {"East",  "North",     "NorthEast", "NorthWest",
                                           "South", "SouthEast", "SouthWest", "West"};

} // namespace

std::string_view cursor_icon_name(CursorIcon icon) {
    return cursor_names[static_cast<std::size_t>(icon)];
}

Result<CursorIcon> read_cursor_icon(const Json& value) {
    // A value that is not a string fails here. "NotAllowed" becomes "notallowed" and matches index
    // 9.
    auto text = ascii_lowercase(TRY(json::read_string(value)));
    for (std::size_t i = 0; i < cursor_icon_count; ++i)
        if (cursor_names[i] == text)
            return static_cast<CursorIcon>(i);
    return CursorIcon::Default;
}

Result<ResizeDirection> read_resize_direction(const Json& value) {
    return static_cast<ResizeDirection>(TRY(json::read_unit_variant(value, directions)));
}

} // namespace corvanta::commands
