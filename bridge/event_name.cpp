/*
 * Accepts or rejects an event name by decoding it to code points and testing each one against the
 * permitted characters.
 */
#include "bridge/event_name.hpp"

#include "support/unicode_class.hpp"
#include "support/utf8.hpp"

namespace corvanta::bridge {

Status check_event_name(std::string_view name) {
    auto code_points = decode_utf8(name);
    // A name that fails to decode gets the same error as a forbidden character.
    bool ok = code_points.has_value();
    if (ok)
        for (char32_t c : *code_points)
            if (!is_alphanumeric(c) && c != '-' && c != '/' && c != ':' && c != '_') {
                ok = false;
                break;
            }
    if (!ok)
        return Error::invalid("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    return {};
}

} // namespace corvanta::bridge
