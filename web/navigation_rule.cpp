/*
 * Refuses an address only when it parses, has the built-in content's scheme and the base address
 * has a different one; an address that does not parse is allowed.
 */
#include "web/navigation_rule.hpp"

#include "config/asset_table.hpp"

namespace corvanta::web {

namespace {

bool is_asset_scheme(const Url& url) {
    static const Url builtin = *Url::parse(config::kBuiltinContentBase);
    return url.scheme() == builtin.scheme();
}

} // namespace

bool navigation_allowed(std::string_view url, const Url& base) {
    auto parsed = Url::parse(url);
    if (!parsed.ok() || !is_asset_scheme(*parsed))
        return true;
    return is_asset_scheme(base);
}

} // namespace corvanta::web
