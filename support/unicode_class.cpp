#include "support/unicode_class.hpp"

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

} // namespace

bool is_alphanumeric(char32_t code_point) {
    if (code_point < 0x80) {
        return (code_point >= '0' && code_point <= '9') || (code_point >= 'A' && code_point <= 'Z') ||
               (code_point >= 'a' && code_point <= 'z');
    }
    // First range whose end is not below the code point; it holds it when it starts at or before it.
    auto it = std::lower_bound(std::begin(alnum_ranges), std::end(alnum_ranges), code_point,
                               [](const Range& r, char32_t cp) { return r.last < cp; });
    return it != std::end(alnum_ranges) && it->first <= code_point;
}

} // namespace corvanta
