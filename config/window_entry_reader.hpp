#pragma once
// Window entries from JSON: the form of the configured windows and of the window options a page
// sends when it creates a window. Absent keys take the WindowEntry defaults.

#include <string_view>
#include <vector>

#include "support/json.hpp"

#include "base/result.hpp"
#include "config/window_entry.hpp"

namespace corvanta::config {

// Any JSON value gives an entry or an InvalidInput error; nothing throws.
Result<WindowEntry> read_window_entry(const Json& options);

// Every accepted key in field order, each main key followed by its alternatives.
std::vector<std::string_view> window_entry_keys();

} // namespace corvanta::config
