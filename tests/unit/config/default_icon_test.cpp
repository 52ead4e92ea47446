#include <gtest/gtest.h>

#include <algorithm>

#include "config/default_icon.hpp"

namespace {

using corvanta::config::default_window_icon;

TEST(DefaultIcon, IsThirtyTwoSquareRgba) {
    auto icon = default_window_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(DefaultIcon, RefersToTheSameConstantPixels) {
    auto a = default_window_icon(), b = default_window_icon();
    EXPECT_EQ(a.rgba.data(), b.rgba.data());
    EXPECT_TRUE(std::equal(a.rgba.begin(), a.rgba.end(), b.rgba.begin(), b.rgba.end()));
}

// The corners of the rounded square are transparent and its centre is opaque; a decoder that
// dropped alpha, or flipped or shifted rows, would break one of these.
TEST(DefaultIcon, KeepsAlphaAndRowOrder) {
    auto icon = default_window_icon();
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return icon.rgba[(y * icon.width + x) * 4 + 3]; };
    for (auto [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    EXPECT_EQ(alpha(16, 16), 255);
    EXPECT_EQ(alpha(2, 16), 255);
    auto transparent = 0;
    for (std::size_t i = 3; i < icon.rgba.size(); i += 4)
        transparent += icon.rgba[i] == 0;
    EXPECT_GT(transparent, 0);
    // The gradient runs from violet at the top left to blue at the bottom right.
    auto at = [&](std::uint32_t x, std::uint32_t y, int c) {
        return icon.rgba[(y * icon.width + x) * 4 + c];
    };
    EXPECT_GT(at(6, 3, 0), at(26, 28, 0)) << "red falls towards the bottom right";
    // The beak sits in the upper half of the mark (tools/make_icons.py); flipped rows would move it.
    EXPECT_GT(at(21, 11, 0), 240);
    EXPECT_LT(at(21, 31 - 11, 0), 100);
}

} // namespace
