/*
 * Checks labels one decoded code point at a time and builds the errors for labels already taken,
 * without looking up existing labels itself.
 */
#include "shell/window_label.hpp"

#include <string>

#include "support/unicode_class.hpp"
#include "support/utf8.hpp"

namespace corvanta::shell {
namespace {

bool is_label_character(char32_t c) {
    return c == '-' || c == '/' || c == ':' || c == '_' || is_alphanumeric(c);
}

} // namespace

Status check_window_label(std::string_view label) {
    // Bytes that are not UTF-8 cannot be letters either.
    for (std::size_t pos = 0; pos < label.size();) {
        auto step = decode_utf8_at(label, pos);
        // Validity is tested first, so the code point of a malformed sequence is never judged.
        if (!step.valid || !is_label_character(step.code_point))
            return Error::runtime("runtime error: Window labels must only include alphanumeric characters, "
                                  "`-`, `/`, `:` and `_`.");
        // Steps by the decoded length, so a multi-byte letter is judged once, as a whole.
        pos += step.length;
    }
    return {};
}

Error duplicate_window_label(std::string_view label) {
    return Error::invalid("a window with label `" + std::string(label) + "` already exists");
}

Error duplicate_webview_label(std::string_view label) {
    return Error::invalid("a webview with label `" + std::string(label) + "` already exists");
}

} // namespace corvanta::shell
