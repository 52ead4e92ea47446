/*
 * Reads a colour by picking a reader from the JSON type: text, array or object. Each of them ends
 * in four bytes, red, green, blue and alpha. A text of the wrong length has its own error, while
 * every other refusal gives one shared message, so the details of a failed member read are
 * dropped.
 */
#include "config/color_reader.hpp"

#include <optional>
#include <string_view>

#include "support/ascii.hpp"
#include "support/json_read.hpp"

namespace corvanta::config {
namespace {

constexpr const char* no_match = "data did not match any variant of untagged enum Color";
constexpr const char* bad_length =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";

// The result is a view into s and lives no longer than the text behind it.
std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\n\r\f\v";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

Result<native::Rgba> color_from_hex(std::string_view text) {
    auto hex = trim(text);
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    // Checking the length first keeps the loop below within the eight digits, and means a text
    // wrong in both ways reports its length.
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8)
        return Error::invalid(bad_length);
    std::uint8_t digits[8] = {};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        auto d = hex_digit_value(hex[i]);
        if (!d)
            return Error::invalid(no_match);
        digits[i] = *d;
    }
    if (hex.size() == 3) {
        // Times 17 repeats a hex digit: 8 gives 136, which is 0x88, and f gives 255.
        auto twice = [](std::uint8_t d) { return static_cast<std::uint8_t>(d * 17); };
        return native::Rgba{twice(digits[0]), twice(digits[1]), twice(digits[2]), 255};
    }
    // Joins digit pair i into one byte: "80" gives 8 * 16 + 0 = 128.
    auto byte = [&](int i) { return static_cast<std::uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]); };
    return native::Rgba{byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : std::uint8_t{255}};
}

Result<native::Rgba> color_from_array(const Json& a) {
    if (a.size() != 3 && a.size() != 4)
        return Error::invalid(no_match);
    // Alpha starts at 255 and stays so when the array has only three entries.
    std::uint8_t c[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto b = json::read_u8(a[i]);
        if (!b.ok())
            return Error::invalid(no_match);
        c[i] = *b;
    }
    return native::Rgba{c[0], c[1], c[2], c[3]};
}

Result<native::Rgba> color_from_object(const Json& o) {
    std::uint8_t c[4];
    const char* keys[] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        // All four keys are required here, alpha included, unlike in the text and array forms.
        auto b = json::MemberReader(o).required<std::uint8_t>(keys[i], json::read_u8);
        if (!b.ok())
            return Error::invalid(no_match);
        c[i] = *b;
    }
    return native::Rgba{c[0], c[1], c[2], c[3]};
}

} // namespace

Result<native::Rgba> read_color(const Json& value) {
    if (value.is_string())
        return color_from_hex(value.get_ref<const std::string&>());
    if (value.is_array())
        return color_from_array(value);
    if (value.is_object())
        return color_from_object(value);
    return Error::invalid(no_match);
}

} // namespace corvanta::config
