#pragma once
// Character classes the shell needs for names it accepts (window labels, event names).

#include <string_view>

namespace corvanta {

// Letters and numbers of the Unicode general categories L* and N*, ASCII included. Combining
// marks are not letters here, even those Unicode lists as Other_Alphabetic.
bool is_alphanumeric(char32_t code_point);

// Window labels and event names share one alphabet: letters, numbers, "-", "/", ":" and "_".
// Text that is not valid UTF-8 fails.
bool is_name_text(std::string_view text);

// The Alphabetic property (letters, and the marks that spell words in many scripts, such as Indic
// vowel signs) and numbers (N*), ASCII included.
bool is_alphabetic_or_numeric(char32_t code_point);
// Event names: alphabetic or numeric characters and "-", "/", ":", "_". Invalid UTF-8 fails.
bool is_event_name_text(std::string_view text);

} // namespace corvanta
