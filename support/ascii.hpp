#pragma once
// ASCII-only text helpers for protocol words (header names, hex digits, option words): unlike
// <cctype>, what they do does not depend on the locale the toolkit sets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// The value of a hexadecimal digit of either case; none for any other character.
std::optional<std::uint8_t> hex_digit_value(char c);

char ascii_lower(char c);
std::string ascii_lowercase(std::string_view text);
// Equal but for the case of ASCII letters.
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace corvanta
