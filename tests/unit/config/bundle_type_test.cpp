/*
 * Checks which marker texts config::bundle_type_of turns into a package kind. Each row of the
 * table runs as a test of its own, pairing a marker with its expected kind. The last test calls
 * bundle_type(), which takes no marker, and wants an empty answer.
 */
#include <gtest/gtest.h>

#include "config/bundle_type.hpp"

namespace {

using namespace corvanta;

struct MarkerCase {
    const char* marker;
    const char* kind; // none: null
};

class BundleType : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(BundleType, TheWholeMarkerDecides) {
    const auto& c = GetParam();
    auto kind = config::bundle_type_of(c.marker);
    // A std::string cannot be built from a null pointer, so rows without a kind must take the
    // other branch.
    if (c.kind)
        EXPECT_EQ(kind, std::optional<std::string>(c.kind)) << c.marker;
    else
        EXPECT_FALSE(kind.has_value()) << c.marker;
}

// Near misses of the DEB marker, such as DEBX, DE and lower-case deb, show that neither a prefix
// match nor a case-blind one is enough.
INSTANTIATE_TEST_SUITE_P(Markers, BundleType,
                         ::testing::Values(MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_DEB", "deb"},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_RPM", "rpm"},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_APP", "appimage"},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_MSI", "msi"},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_NSS", "nsis"},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_UNK", nullptr},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_deb", nullptr},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_DEBX", nullptr},
                                           MarkerCase{"__NUVET_BUNDLE_TYPE_VAR_DE", nullptr},
                                           MarkerCase{"XXNUVET_BUNDLE_TYPE_VAR_DEB", nullptr},
                                           MarkerCase{"", nullptr}));

// A plain build is shipped in no package.
TEST(BundleType, APlainBuildAnswersNull) {
    EXPECT_FALSE(config::bundle_type().has_value());
}

} // namespace
