#pragma once
// Semantic versions: major.minor.patch, optional pre-release and build identifiers.
// Ordering is version precedence; build metadata only breaks ties so that equal means identical.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"

namespace corvanta {

// A pre-release identifier is either a number (compared numerically) or text (compared byte-wise).
using PreReleaseIdentifier = std::variant<std::uint64_t, std::string>;

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<PreReleaseIdentifier> pre_release;
    std::vector<std::string> build;

    // Strict: no leading "v", no surrounding space, no leading zeros in numbers.
    static Result<SemVer> parse(std::string_view text);

    std::string to_string() const;

    // Precedence only (build metadata ignored).
    std::strong_ordering precedence(const SemVer& other) const;

    bool operator==(const SemVer&) const = default;
    std::strong_ordering operator<=>(const SemVer& other) const;
};

} // namespace corvanta
