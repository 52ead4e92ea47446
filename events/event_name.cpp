/*
 * Turns the yes-or-no answer of the Unicode text check into a Status with a page-readable refusal.
 */
#include "events/event_name.hpp"

#include "support/unicode_class.hpp"

namespace corvanta::events {

Status check_event_name(std::string_view name) {
    if (!is_event_name_text(name))
        return Error::invalid("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    return {};
}

} // namespace corvanta::events
