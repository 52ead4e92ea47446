/*
 * Trims by decoding forward through the whole text, noting where the first step that is not white
 * space starts and where the last one ends; the result is a view into the caller's bytes.
 */
#include "support/white_space.hpp"

#include "support/utf8.hpp"

namespace corvanta {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        Utf8Step step = decode_utf8_at(text, pos);
        if (!step.valid || !is_white_space(step.code_point)) {
            if (begin == text.size())
                begin = pos;
            end = pos + step.length;
        }
        pos += step.length;
    }
    // Empty or all-blank text leaves begin at text.size() and end at 0.
    if (begin >= end)
        return text.substr(0, 0);
    return text.substr(begin, end - begin);
}

} // namespace corvanta
