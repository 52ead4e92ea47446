#pragma once
// Which addresses a web view may go to.

#include <string_view>

#include "support/url.hpp"

namespace corvanta::web {

// The shell's asset scheme is the program's own content, and a document there counts as local.
// When the studio is served from elsewhere nothing has a reason to show that content as a page,
// so a page (a remote one above all) may not send a web view or a frame there. Everything else
// is allowed.
bool navigation_allowed(std::string_view url, const Url& base);

} // namespace corvanta::web
