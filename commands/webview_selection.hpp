#pragma once
// Which web view a command acts on: the caller's own when the page names none (or names ""),
// otherwise the one with that label. Shared by the commands that take a web view "label".

#include <optional>
#include <string>

#include "base/result.hpp"
#include "calls/call.hpp"
#include "windows/window_model.hpp"

namespace corvanta::commands {

inline constexpr const char* kWebviewNotFound = "webview not found";

// A caller whose web view has gone finds nothing.
Result<windows::WebViewRecord> select_webview(const windows::WindowModel& windows,
                                              const calls::Caller& caller,
                                              const std::optional<std::string>& label);

} // namespace corvanta::commands
