/*
 * Tells whether code points or whole UTF-8 strings belong to two character classes. ASCII is
 * settled by direct comparison, other code points by binary search in one of two included range
 * tables. The string checks decode one code point at a time and stop at the first that does not
 * fit.
 */
#include "support/unicode_class.hpp"

#include "support/utf8.hpp"

#include <algorithm>
#include <iterator>

namespace corvanta {
namespace {

struct Range {
    char32_t first, last;
};

constexpr Range alnum_ranges[] = {
#include "support/unicode_alnum_ranges.inc"
};

constexpr Range alphabetic_numeric_ranges[] = {
#include "support/unicode_alphabetic_numeric_ranges.inc"
};

bool is_ascii_alnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Each table must be sorted with ranges that do not overlap, or the binary search gives wrong
// answers.
template <std::size_t N> bool in_ranges(const Range (&ranges)[N], char32_t code_point) {
    // First range whose end is not below the code point; it holds it when it starts at or before it.
    auto it = std::lower_bound(std::begin(ranges), std::end(ranges), code_point,
                               [](const Range& r, char32_t cp) { return r.last < cp; });
    return it != std::end(ranges) && it->first <= code_point;
}

template <typename Class> bool made_of(std::string_view text, Class in_class) {
    // Empty text never enters the loop and passes.
    for (std::size_t pos = 0; pos < text.size();) {
        auto step = decode_utf8_at(text, pos);
        char32_t c = step.code_point;
        if (!step.valid || !(c == '-' || c == '/' || c == ':' || c == '_' || in_class(c)))
            return false;
        // Advances by the decoded length, so the next read starts on a character boundary.
        pos += step.length;
    }
    return true;
}

} // namespace

bool is_alphanumeric(char32_t code_point) {
    return code_point < 0x80 ? is_ascii_alnum(code_point) : in_ranges(alnum_ranges, code_point);
}

bool is_alphabetic_or_numeric(char32_t code_point) {
    return code_point < 0x80 ? is_ascii_alnum(code_point) : in_ranges(alphabetic_numeric_ranges, code_point);
}

bool is_name_text(std::string_view text) {
    return made_of(text, is_alphanumeric);
}

bool is_event_name_text(std::string_view text) {
    return made_of(text, is_alphabetic_or_numeric);
}

} // namespace corvanta
