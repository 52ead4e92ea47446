#pragma once
// HTTP tokens: header names, media type parts and parameter names.

#include <string_view>

namespace corvanta {

// One or more of the letters, digits and "!#$%&'*+-.^_`|~".
bool is_http_token(std::string_view text);

} // namespace corvanta
