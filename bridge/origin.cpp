/*
 * Decides whether a page counts as local by comparing its address with the frontend's, or with the
 * shell's own localhost address when no frontend address is given.
 */
#include "bridge/origin.hpp"

namespace corvanta::bridge {

Url base_address(const std::optional<Url>& frontend_url) {
    if (frontend_url)
        return *frontend_url;
    return *Url::parse("nuvet://localhost");
}

Url base_address(const Url* frontend_url) {
    return base_address(frontend_url ? std::optional<Url>(*frontend_url) : std::nullopt);
}

CallOrigin classify_origin(const Url& url, const Url& base) {
    bool shell_asset = url.scheme() == "nuvet" && url.has_host() && url.host() == "localhost";
    // Paths are ignored but ports count: with the base on port 3000, the same host on port 4000 is
    // Remote.
    bool same_site = url.scheme() == base.scheme() && url.has_host() == base.has_host() &&
                     url.host() == base.host() && url.port() == base.port();
    return {shell_asset || same_site ? CallOrigin::Kind::Local : CallOrigin::Kind::Remote, url};
}

} // namespace corvanta::bridge
