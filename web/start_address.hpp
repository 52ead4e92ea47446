#pragma once
// The address a window's web view loads first, and the origin its built-in content answers with.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "support/url.hpp"

namespace corvanta::web {

// `url_field` is a window entry's `url`: a full URL is taken as given; anything else is a path of
// the application, resolved against the base address (the configuration's), except
// "index.html", which is the base itself, query and all. Data URLs are refused.
Result<Url> resolve_start_address(std::string_view url_field, const Url& base);

} // namespace corvanta::web
