/*
 * Converts between UTF-8 bytes and code points. A lead byte is classified into a length, its
 * payload bits and a second-byte range, and the single-step decoder uses these to report a code
 * point plus how far to advance, even on failure. The two whole-string functions loop over such
 * steps: one gives up at the first invalid step, the other writes U+FFFD and goes on. Nothing is
 * kept between calls.
 */
#include "support/utf8.hpp"

namespace corvanta {
namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Allowed range of the second byte, which rules out overlong forms, surrogates and values past
// U+10FFFF; later continuation bytes are always 0x80..0xBF.
struct Lead {
    std::size_t length;
    char32_t bits;
    unsigned char second_min, second_max;
};

// Yields nothing for ASCII too, so the caller must handle bytes below 0x80 first. The 0xED test
// has to stay ahead of the 0xE1..0xEF range, which would otherwise accept it and let surrogates
// through.
std::optional<Lead> classify_lead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF)
        return Lead{2, char32_t(b & 0x1F), 0x80, 0xBF};
    if (b == 0xE0)
        return Lead{3, char32_t(b & 0x0F), 0xA0, 0xBF};
    if (b == 0xED)
        return Lead{3, char32_t(b & 0x0F), 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return Lead{3, char32_t(b & 0x0F), 0x80, 0xBF};
    if (b == 0xF0)
        return Lead{4, char32_t(b & 0x07), 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return Lead{4, char32_t(b & 0x07), 0x80, 0xBF};
    // F4 90 80 80 would be 0x110000, one past the last code point, so the second byte stops at
    // 0x8F.
    if (b == 0xF4)
        return Lead{4, char32_t(b & 0x07), 0x80, 0x8F};
    return std::nullopt;
}

} // namespace

Utf8Step decode_utf8_at(std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size())
        return {};
    auto first = static_cast<unsigned char>(bytes[pos]);
    if (first < 0x80)
        return {first, 1, true};
    auto lead = classify_lead(first);
    if (!lead)
        return {replacement_character, 1, false};
    char32_t cp = lead->bits;
    for (std::size_t i = 1; i < lead->length; ++i) {
        if (pos + i >= bytes.size())
            return {replacement_character, i, false};
        auto b = static_cast<unsigned char>(bytes[pos + i]);
        bool fits = i == 1 ? (b >= lead->second_min && b <= lead->second_max) : is_continuation(b);
        // The byte that does not fit is left unconsumed and is read again as a possible lead: E2
        // 82 41 fails with length 2, and the next step decodes 'A'.
        if (!fits)
            return {replacement_character, i, false};
        // E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, lead->length, true};
}

std::optional<std::u32string> decode_utf8(std::string_view bytes) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough for any input.
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        auto step = decode_utf8_at(bytes, pos);
        if (!step.valid)
            return std::nullopt;
        out.push_back(step.code_point);
        pos += step.length;
    }
    return out;
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        auto step = decode_utf8_at(bytes, pos);
        if (step.valid)
            out.append(bytes.substr(pos, step.length));
        else
            append_utf8(out, replacement_character);
        pos += step.length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    // Substituting here keeps the output valid UTF-8 whatever value is passed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = replacement_character;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace corvanta
