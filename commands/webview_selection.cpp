/*
 * Finds a web view's record in the window model, by label or by the caller's id, and gives both
 * kinds of miss the same error.
 */
#include "commands/webview_selection.hpp"

namespace corvanta::commands {

Result<windows::WebViewRecord> select_webview(const windows::WindowModel& windows,
                                              const calls::Caller& caller,
                                              const std::optional<std::string>& label) {
    auto record =
        label && !label->empty() ? windows.webview_by_label(*label) : windows.webview(caller.webview);
    if (!record)
        return Error::not_found(kWebviewNotFound);
    return std::move(*record);
}

} // namespace corvanta::commands
