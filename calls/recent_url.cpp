/*
 * Remembers one successfully parsed address per thread and hands out a copy when the very same
 * text comes again.
 */
#include "calls/recent_url.hpp"

#include <optional>
#include <string>

namespace corvanta::calls {

Result<Url> parse_recent_url(std::string_view text) {
    thread_local std::string last_text;
    thread_local std::optional<Url> last_url;
    if (last_url && text == last_text)
        return *last_url;
    auto url = Url::parse(text);
    if (url) {
        last_text = std::string(text);
        last_url = *url;
    }
    return url;
}

} // namespace corvanta::calls
