/*
 * Resolves a window's url field by trying a full URL, then the literal index.html, then a relative
 * path, and checks the scheme of the result.
 */
#include "web/start_address.hpp"

namespace corvanta::web {
namespace {

Result<Url> resolve(std::string_view url_field, const Url& base) {
    if (auto full = Url::parse(url_field); full.ok())
        return full;
    if (url_field == "index.html")
        return base;
    auto resolved = Url::parse(url_field, &base);
    if (!resolved.ok())
        return Error::internal("invalid window url: " + resolved.error().message);
    return resolved;
}

} // namespace

Result<Url> resolve_start_address(std::string_view url_field, const Url& base) {
    Url address = TRY(resolve(url_field, base));
    // Tested after resolving, so a data base address reached through "index.html" is refused too.
    if (address.scheme() == "data")
        return Error::invalid("invalid window url: data URLs are not supported in this build");
    return address;
}

} // namespace corvanta::web
