#pragma once
// The two studio addresses, fixed when the executable is built (CORVANTA_STUDIO_URL).

#include <string_view>

namespace corvanta::config {

std::string_view frontend_url();    // the front-end source: https, the studio host, "/", "?v=3"
std::string_view development_url(); // the same host, path "/" and no query

} // namespace corvanta::config
