#pragma once
// The program's name, version and descriptive texts, as shown in the menu, the about panel and
// the app commands.

#include <string>

#include "base/result.hpp"
#include "support/semver.hpp"

namespace corvanta::config {

struct PackageIdentity {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;

    std::string version_text() const { return version.to_string(); }
    bool operator==(const PackageIdentity&) const = default;
};

inline constexpr const char* product_name = "corvanta-studio";
inline constexpr const char* version_text = "1.0.7";
// The name people see for the program: the desktop entry's Name and the macOS bundle's name are
// read from this line by the build (cmake/bundle_identity.cmake).
inline constexpr const char* display_name = "Corvanta";

// Fails only if the fixed version text stopped being a valid semantic version.
Result<PackageIdentity> build_package_identity();

} // namespace corvanta::config
