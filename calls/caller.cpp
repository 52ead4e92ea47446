#include "calls/caller.hpp"

namespace corvanta::bridge {

std::optional<Caller> caller_of(const shell::WindowModel& windows, native::WebViewId id) {
    auto webview = windows.webview(id);
    if (!webview)
        return std::nullopt;
    return Caller{webview->id, webview->label, webview->window, webview->window_label, webview->document};
}

bool still_current(const shell::WindowModel& windows, const Caller& caller) {
    auto webview = windows.webview(caller.webview);
    return webview && webview->document == caller.document;
}

} // namespace corvanta::bridge
