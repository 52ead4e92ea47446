#pragma once
// The address a window's web view loads first, and the origin its built-in content answers with.

#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "support/url.hpp"

namespace corvanta::shell {

inline constexpr std::string_view builtin_content_base = "nuvet://localhost";

// `url_field` is a window entry's `url`: a full URL is taken as given; anything else is a path of
// the application, resolved against the front-end address (or the built-in content base without
// one), except "index.html", which is the base itself, query and all. Data URLs are refused.
Result<Url> resolve_start_address(std::string_view url_field, const std::optional<Url>& frontend);

// "scheme://host[:port]", or "null" for a data URL or an address without a host.
std::string window_origin(const Url& address);

} // namespace corvanta::shell
