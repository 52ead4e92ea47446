// The AppKit numbers the macOS backend passes on, computed from the portable values: window style
// masks and levels from the core's window settings, the side buttons' event numbers, and web
// origins in the terms of NSURL and WKSecurityOrigin.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "appkit_values.hpp"
#include "doubles/window_properties.hpp"
#include "windows/native_window_spec.hpp"

namespace {

using namespace corvanta;
using native::SideButton;
using native::appkit::web_origin;
using windows::WindowSettings;
namespace mask = native::appkit::style_mask;
namespace change = native::window_change;
using corvanta::testing::property;

// The settings of the default window entry (visible title bar: full-size content view on).
WindowSettings entry_defaults() {
    return windows::settings_from_entry(config::WindowEntry{});
}

struct MaskCase {
    const char* name;
    std::function<void(WindowSettings&)> configure;
    std::uint64_t mask;
    long level;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

class StyleAndLevel : public ::testing::TestWithParam<MaskCase> {};

TEST_P(StyleAndLevel, FollowFlags) {
    const auto& c = GetParam();
    auto s = entry_defaults();
    c.configure(s);
    auto spec = windows::build_window_spec(s, {});
    EXPECT_EQ(native::appkit::style_mask_of(property<change::Style>(spec)->style), c.mask);
    EXPECT_EQ(native::appkit::window_level_of(property<change::Level>(spec)->level), c.level);
}

constexpr std::uint64_t framed = mask::titled | mask::closable | mask::miniaturizable | mask::resizable;

INSTANTIATE_TEST_SUITE_P(
    Flags, StyleAndLevel,
    ::testing::Values(
        MaskCase{"main_window", [](WindowSettings&) {}, framed | mask::full_size_content_view, 0},
        MaskCase{"transparent_title_bar", [](WindowSettings& s) { s.mac.full_size_content_view = false; },
                 framed, 0},
        MaskCase{"undecorated_keeps_resize_and_minimize", [](WindowSettings& s) { s.decorations = false; },
                 mask::resizable | mask::miniaturizable | mask::full_size_content_view, 0},
        MaskCase{"undecorated_fixed",
                 [](WindowSettings& s) {
                     s.decorations = false;
                     s.resizable = false;
                     s.minimizable = false;
                     s.mac.full_size_content_view = false;
                 },
                 mask::borderless, 0},
        MaskCase{"hidden_title_bar", [](WindowSettings& s) { s.mac.titlebar_hidden = true; },
                 mask::resizable | mask::miniaturizable | mask::full_size_content_view, 0},
        MaskCase{"not_closable_not_minimizable",
                 [](WindowSettings& s) {
                     s.closable = false;
                     s.minimizable = false;
                 },
                 mask::titled | mask::resizable | mask::full_size_content_view, 0},
        MaskCase{"not_resizable", [](WindowSettings& s) { s.resizable = false; },
                 mask::titled | mask::closable | mask::miniaturizable | mask::full_size_content_view, 0},
        MaskCase{"on_top", [](WindowSettings& s) { s.always_on_top = true; },
                 framed | mask::full_size_content_view, 5},
        MaskCase{"on_bottom", [](WindowSettings& s) { s.always_on_bottom = true; },
                 framed | mask::full_size_content_view, -1},
        MaskCase{"both_levels_from_entry",
                 [](WindowSettings& s) {
                     config::WindowEntry e;
                     e.always_on_top = e.always_on_bottom = true;
                     s = windows::settings_from_entry(e);
                 },
                 framed | mask::full_size_content_view, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SideButtonAppKitValues, EventNumbersBecomeThePortableValues) {
    using native::appkit::buttons_held_after;
    using native::appkit::pointer_modifiers_of;
    using native::appkit::side_button_of;
    EXPECT_EQ(side_button_of(3), SideButton::Back);
    EXPECT_EQ(side_button_of(4), SideButton::Forward);
    for (long other : {0L, 1L, 2L, 5L, -1L})
        EXPECT_EQ(side_button_of(other), std::nullopt) << other;

    namespace m = native::appkit::modifier;
    EXPECT_EQ(pointer_modifiers_of(0), (native::PointerModifiers{}));
    EXPECT_EQ(pointer_modifiers_of(m::control | m::shift),
              (native::PointerModifiers{true, false, true, false}));
    EXPECT_EQ(pointer_modifiers_of(m::command | m::option | (1u << 16)),
              (native::PointerModifiers{false, true, false, true}));

    // Left and middle held while back goes down; the mask read later may already lack it.
    EXPECT_EQ(buttons_held_after(0b00101, SideButton::Back, true),
              (native::MouseButtons{true, false, true, true, false}));
    // The released button is left out even when the mask still shows it.
    EXPECT_EQ(buttons_held_after(0b11010, SideButton::Forward, false),
              (native::MouseButtons{false, true, false, true, false}));
}

// The Mac tells a late call message from the current document's by comparing the origin WebKit
// reports for the posting frame with the origin of the address last committed: the two sides come
// in different terms and must meet exactly when the origins are the same.
struct Parts {
    const char* scheme;
    const char* host;
    std::optional<long> port;
};

TEST(WebOrigin, AnAddressAndAFramesOriginMeetExactlyWhenTheOriginIsTheSame) {
    struct Case {
        const char* name;
        Parts address; // as NSURL gives it
        Parts frame;   // as WKSecurityOrigin gives it (port 0: none)
        bool same;
    } cases[] = {
        {"same site", {"https", "studio.corvanta.app", {}}, {"https", "studio.corvanta.app", {}}, true},
        {"case", {"HTTPS", "Studio.Corvanta.App", {}}, {"https", "studio.corvanta.app", {}}, true},
        {"written default port",
         {"https", "studio.corvanta.app", 443},
         {"https", "studio.corvanta.app", {}},
         true},
        {"http default port", {"http", "127.0.0.1", 80}, {"http", "127.0.0.1", {}}, true},
        {"own port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8080}, true},
        {"custom scheme", {"nuvet", "localhost", {}}, {"nuvet", "localhost", {}}, true},
        {"file", {"file", "", {}}, {"file", "", {}}, true},
        {"ipv6 brackets", {"http", "::1", 8080}, {"http", "[::1]", 8080}, true},
        {"other site", {"https", "studio.corvanta.app", {}}, {"https", "evil.example", {}}, false},
        {"subdomain", {"https", "studio.corvanta.app", {}}, {"https", "corvanta.app", {}}, false},
        {"other scheme", {"https", "studio.corvanta.app", {}}, {"http", "studio.corvanta.app", {}}, false},
        {"other port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8081}, false},
        {"default port of the other scheme", {"http", "host", 443}, {"http", "host", {}}, false},
        {"opaque frame", {"https", "studio.corvanta.app", {}}, {"", "", {}}, false},
    };
    for (const Case& c : cases) {
        auto address = web_origin(c.address.scheme, c.address.host, c.address.port);
        auto frame = web_origin(c.frame.scheme, c.frame.host, c.frame.port);
        EXPECT_EQ(address == frame, c.same) << c.name;
    }
}

} // namespace
