/*
 * Pins the identity that build_package_identity() returns, with the version checked both as text
 * and as separate numbers.
 */
#include <gtest/gtest.h>

#include "config/package_identity.hpp"

namespace {

TEST(PackageIdentity, CarriesTheProgramsNameAndVersion) {
    auto identity = corvanta::config::build_package_identity();
    ASSERT_TRUE(identity.ok()) << identity.error().message;
    EXPECT_EQ(identity->name, "corvanta-studio");
    EXPECT_EQ(identity->version_text(), "1.0.7");
    EXPECT_EQ(identity->version.major, 1u);
    EXPECT_EQ(identity->version.minor, 0u);
    EXPECT_EQ(identity->version.patch, 7u);
    // With no pre-release and no build part, the text form checked above ends at the patch number.
    EXPECT_TRUE(identity->version.pre_release.empty());
    EXPECT_TRUE(identity->version.build.empty());
    EXPECT_EQ(identity->authors, "you");
    EXPECT_EQ(identity->description, "A Nuvet App");
    EXPECT_EQ(identity->package_name, "app");
}

} // namespace
