#pragma once
// The pointer's words for window commands: cursor shapes and the edges a resize drag starts from.

#include <cstddef>
#include <string_view>

#include "base/result.hpp"
#include "native/pointer.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

using CursorIcon = native::CursorIcon;
inline constexpr std::size_t cursor_icon_count = 35;

// The lower-case name ("notallowed").
std::string_view cursor_icon_name(CursorIcon icon);
// A string matched after lower-casing; a name the list lacks is the default shape, not an error.
Result<CursorIcon> read_cursor_icon(const Json& value);

using ResizeDirection = native::ResizeEdge;

// One of "East", "North", ..., "West", letter case significant.
Result<ResizeDirection> read_resize_direction(const Json& value);

} // namespace corvanta::commands
