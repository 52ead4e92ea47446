#pragma once
// Parsing the address a page sends with every call: the same text comes again and again, so the
// last one parsed on this thread is kept with its result.

#include <string_view>

#include "support/url.hpp"

namespace corvanta::calls {

// The same outcome as Url::parse(text). Only a success is kept, so a failure is parsed (and told)
// afresh each time.
Result<Url> parse_recent_url(std::string_view text);

} // namespace corvanta::calls
