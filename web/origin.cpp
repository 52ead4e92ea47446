/*
 * Marks a page URL local when it matches the built-in content base or the base address, remote
 * otherwise, and keeps the URL in the result.
 */
#include "web/origin.hpp"

#include "config/asset_table.hpp"

namespace corvanta::web {

CallOrigin classify_origin(const Url& url, const Url& base) {
    static const Url builtin = *Url::parse(config::kBuiltinContentBase);
    // The port is not compared here, unlike for the base address below.
    bool shell_asset = url.scheme() == builtin.scheme() && url.has_host() && url.host() == builtin.host();
    bool same_site = url.scheme() == base.scheme() && url.has_host() == base.has_host() &&
                     url.host() == base.host() && url.port() == base.port();
    return {shell_asset || same_site ? CallOrigin::Kind::Local : CallOrigin::Kind::Remote, url};
}

} // namespace corvanta::web
