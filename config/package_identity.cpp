/*
 * Fills the identity from fixed texts; parsing the version is the one step that can fail.
 */
#include "config/package_identity.hpp"

namespace corvanta::config {

Result<PackageIdentity> build_package_identity() {
    return PackageIdentity{
        .name = product_name,
        .version = TRY(SemVer::parse(version_text)),
        .authors = "you",
        .description = "A Nuvet App",
        .package_name = "app",
    };
}

} // namespace corvanta::config
