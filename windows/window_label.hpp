#pragma once
// Window and web-view labels: which characters they may hold, and the errors for labels in use.

#include <string_view>

#include "base/result.hpp"

namespace corvanta::windows {

// Letters and numbers of any script, "-", "/", ":" and "_"; the empty label passes.
Status check_window_label(std::string_view label);

Error duplicate_window_label(std::string_view label);
Error duplicate_webview_label(std::string_view label);

} // namespace corvanta::windows
