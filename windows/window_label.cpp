/*
 * Checks the characters of a label and builds the errors for labels in use; finding out whether
 * one is in use is left to the caller. Bad characters give a runtime error, duplicates an invalid
 * one.
 */
#include "windows/window_label.hpp"

#include <string>

#include "support/unicode_class.hpp"

namespace corvanta::windows {

Status check_window_label(std::string_view label) {
    if (!is_name_text(label))
        return Error::runtime("runtime error: Window labels must only include alphanumeric characters, "
                              "`-`, `/`, `:` and `_`.");
    return {};
}

Error duplicate_window_label(std::string_view label) {
    return Error::invalid("a window with label `" + std::string(label) + "` already exists");
}

Error duplicate_webview_label(std::string_view label) {
    return Error::invalid("a webview with label `" + std::string(label) + "` already exists");
}

} // namespace corvanta::windows
