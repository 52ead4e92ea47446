/*
 * Looks up a web view as a snapshot of its ids, labels and document, and later tells whether that
 * snapshot still holds.
 */
#include "calls/caller.hpp"

namespace corvanta::calls {

std::optional<Caller> caller_of(const windows::WindowModel& windows, native::WebViewId id) {
    auto webview = windows.webview(id);
    if (!webview)
        return std::nullopt;
    return Caller{webview->id, webview->label, webview->window, webview->window_label, webview->document};
}

bool still_current(const windows::WindowModel& windows, const Caller& caller) {
    auto webview = windows.webview(caller.webview);
    // A closed web view counts as not current.
    return webview && webview->document == caller.document;
}

} // namespace corvanta::calls
