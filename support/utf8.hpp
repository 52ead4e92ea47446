#pragma once
// UTF-8 decoding for text that arrives as bytes (labels, event names, percent-decoded paths).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr char32_t replacement_character = 0xFFFD;

struct Utf8Step {
    char32_t code_point = replacement_character; // U+FFFD when the sequence is invalid
    std::size_t length = 0;                      // bytes consumed; at least 1 unless at the end
    bool valid = false;
};

// Decodes the sequence starting at `pos`. An invalid sequence consumes its maximal valid prefix
// (at least one byte), so that replacing each step with U+FFFD follows the usual lossy practice.
Utf8Step decode_utf8_at(std::string_view bytes, std::size_t pos);

// The code points of `bytes`, or nothing when any sequence is invalid.
std::optional<std::u32string> decode_utf8(std::string_view bytes);

// `bytes` with every invalid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);

} // namespace corvanta
