/*
 * Tests each character against explicit ASCII ranges and a fixed punctuation list, so the locale
 * has no say and non-ASCII bytes fail.
 */
#include "support/http_token.hpp"

namespace corvanta {
namespace {

bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

} // namespace

bool is_http_token(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!is_token_char(c))
            return false;
    return true;
}

} // namespace corvanta
