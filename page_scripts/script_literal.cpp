/*
 * Copies JSON text for use in a script, one string token at a time, and puts brackets round each
 * object key that decodes to the prototype's name.
 */
#include "page_scripts/script_literal.hpp"

#include "support/json.hpp"

namespace corvanta::page_scripts {

namespace {

constexpr std::string_view kPrototypeKey = "__proto__";

// The end of the string token that starts at `at` (its closing quote's index + 1).
std::size_t string_end(std::string_view text, std::size_t at) {
    // The character after a backslash is skipped, so the escaped quote in "a\"b" does not end the
    // token. An unterminated string ends at the text's size, which keeps the caller's indexes in
    // range.
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

// `token` still has its quotes, hence the 2 added to the name's length. With an escape inside,
// only decoding can tell, and a failed parse gives a value that is not a string.
bool names_prototype(std::string_view token) {
    if (token.find('\\') == std::string_view::npos)
        return token.size() == kPrototypeKey.size() + 2 &&
               token.substr(1, kPrototypeKey.size()) == kPrototypeKey;
    const Json decoded = Json::parse(token, nullptr, false);
    return decoded.is_string() && decoded.get_ref<const std::string&>() == kPrototypeKey;
}

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string script_literal(std::string_view json_text) {
    // Without the name or an escape that could spell it, no key can be the prototype's.
    if (json_text.find(kPrototypeKey) == std::string_view::npos &&
        json_text.find("\\u") == std::string_view::npos)
        return std::string(json_text);
    std::string out;
    out.reserve(json_text.size() + 16);
    std::size_t i = 0;
    while (i < json_text.size()) {
        if (json_text[i] != '"') {
            out.push_back(json_text[i++]);
            continue;
        }
        const std::size_t end = string_end(json_text, i);
        const std::string_view token = json_text.substr(i, end - i);
        std::size_t next = end;
        while (next < json_text.size() && is_json_space(json_text[next]))
            ++next;
        // Only a string followed by a colon is a key; the same text as a value stays unbracketed.
        const bool key = next < json_text.size() && json_text[next] == ':';
        if (key && names_prototype(token)) {
            out.push_back('[');
            out.append(token);
            out.push_back(']');
        } else {
            out.append(token);
        }
        // Resuming at `end` rather than `next` lets the loop copy the whitespace the look-ahead
        // passed over.
        i = end;
    }
    return out;
}

} // namespace corvanta::page_scripts
