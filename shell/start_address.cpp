/*
 * Finds a window's first address by trying the text as a full URL, then against a base, and
 * refuses the data scheme on the final result; origins are built separately, from an address
 * already parsed.
 */
#include "shell/start_address.hpp"

namespace corvanta::shell {
namespace {

Result<Url> base_address(const std::optional<Url>& frontend) {
    if (frontend)
        return *frontend;
    return Url::parse(builtin_content_base);
}

Result<Url> resolve(std::string_view url_field, const std::optional<Url>& frontend) {
    // Tried without a base first, so a failure here only means the text is not a full URL, and its
    // error is dropped.
    if (auto full = Url::parse(url_field); full.ok())
        return full;
    Url base = TRY(base_address(frontend));
    if (url_field == "index.html")
        return base;
    auto resolved = Url::parse(url_field, &base);
    if (!resolved.ok())
        return Error::internal("invalid window url: " + resolved.error().message);
    return resolved;
}

} // namespace

Result<Url> resolve_start_address(std::string_view url_field, const std::optional<Url>& frontend) {
    Url address = TRY(resolve(url_field, frontend));
    // Checked after resolving, so a data front-end address returned for index.html is refused too.
    if (address.scheme() == "data")
        return Error::invalid("invalid window url: data URLs are not supported in this build");
    return address;
}

std::string window_origin(const Url& address) {
    if (address.scheme() == "data" || !address.has_host() || address.host().empty())
        return "null";
    std::string origin(address.scheme());
    origin += "://";
    origin += address.host();
    if (auto port = address.port())
        origin += ":" + std::to_string(*port);
    return origin;
}

} // namespace corvanta::shell
