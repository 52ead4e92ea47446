#pragma once
// Who a call comes from, looked up in the window model when the call arrives.

#include <optional>

#include "calls/call.hpp"
#include "windows/window_model.hpp"

namespace corvanta::calls {

// The web view and the document it shows now; none when the web view is gone.
std::optional<Caller> caller_of(const windows::WindowModel& windows, native::WebViewId id);
// Whether the caller's document is still the one its web view shows.
bool still_current(const windows::WindowModel& windows, const Caller& caller);

} // namespace corvanta::calls
