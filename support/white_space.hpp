#pragma once
// Trimming of text typed by people (accelerators and the like), where any Unicode space counts.

#include <string_view>

namespace corvanta {

// Characters with the Unicode White_Space property (ASCII tab to carriage return and space
// included, no-break and ideographic spaces as well).
bool is_white_space(char32_t code_point);

// `text` without leading and trailing white space. Invalid UTF-8 is kept as it is: it is not
// white space.
std::string_view trim_white_space(std::string_view text);

} // namespace corvanta
