/*
 * Checks how windows::settings_from_entry turns a configuration entry into window settings. Every
 * row of the table holds two small edits, one for a default entry and one for the settings
 * expected from a default entry. The single test body applies both, converts the entry and
 * compares the two results as a whole, so a row also fails when the conversion touches a setting
 * the row does not mention.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

#include "windows/window_settings.hpp"

namespace {

using namespace corvanta;
using windows::WindowSettings;

// The settings of an untouched entry; every case below states only what its entry changes.
WindowSettings default_entry_settings() {
    WindowSettings s;
    s.title = "Nuvet App";
    s.inner_size = windows::InnerSize{800, 600, windows::Unit::Logical};
    // An untouched entry expects this on, on top of what WindowSettings starts with; the
    // transparent title bar is the row that turns it off.
    s.mac.full_size_content_view = true;
    return s;
}

// One row of the table. Both callbacks edit an object that already holds the defaults, so an empty
// lambda means "no change": as `expect`, it states that the entry's edit must leave no trace in
// the settings.
struct MappingCase {
    const char* name;
    std::function<void(config::WindowEntry&)> change_entry;
    std::function<void(WindowSettings&)> expect;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MappingCase; without it a failing row would be printed as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(EntryMapping, ChangesOnlyTheMappedSettings) {
    const auto& c = GetParam();
    config::WindowEntry entry;
    c.change_entry(entry);
    auto expected = default_entry_settings();
    c.expect(expected);
    // A failure here names the row but not the field that differs, since only the outcome of == is
    // handed on.
    EXPECT_TRUE(windows::settings_from_entry(entry) == expected);
}

using E = config::WindowEntry;
using S = WindowSettings;

// The lambda at the end turns row names into test names, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, EntryMapping,
    ::testing::Values(
        MappingCase{"defaults", [](E&) {}, [](S&) {}},
        MappingCase{"main_window",
                    [](E& e) {
                        e.title = "Corvanta";
                        // Has no counterpart in the expected settings: the conversion does not
                        // carry the user agent over.
                        e.user_agent = "UA";
                    },
                    [](S& s) { s.title = "Corvanta"; }},
        MappingCase{"title_bar_transparent",
                    [](E& e) { e.title_bar_style = config::TitleBarStyle::Transparent; },
                    [](S& s) {
                        s.mac.titlebar_transparent = true;
                        s.mac.full_size_content_view = false;
                    }},
        MappingCase{"title_bar_overlay_hidden_title",
                    [](E& e) {
                        e.title_bar_style = config::TitleBarStyle::Overlay;
                        e.hidden_title = true;
                    },
                    [](S& s) {
                        // Overlay leaves full_size_content_view at the default true, which is what
                        // sets it apart from the transparent style.
                        s.mac.titlebar_transparent = true;
                        s.mac.title_hidden = true;
                    }},
        MappingCase{"tabbing_and_traffic_light",
                    [](E& e) {
                        e.tabbing_identifier = "docs";
                        e.traffic_light_position = config::LogicalPosition{12, 18};
                    },
                    [](S& s) {
                        s.mac.tabbing_identifier = "docs";
                        s.mac.traffic_light_inset = native::LogicalPoint{12, 18};
                    }},
        MappingCase{"size_and_flags",
                    [](E& e) {
                        // The half must survive: sizes are carried as fractional logical units,
                        // not rounded to whole ones.
                        e.width = 1024.5;
                        e.height = 700;
                        e.focus = false;
                        e.focusable = false;
                        e.visible = false;
                        e.resizable = false;
                        e.decorations = false;
                        e.maximized = true;
                        e.closable = false;
                        e.maximizable = false;
                        e.minimizable = false;
                        e.shadow = false;
                        e.visible_on_all_workspaces = true;
                        e.content_protected = true;
                    },
                    [](S& s) {
                        s.inner_size = windows::InnerSize{1024.5, 700, windows::Unit::Logical};
                        s.focused = s.focusable = s.visible = s.resizable = s.decorations = false;
                        // The entry's general `shadow` flag lands among the mac settings.
                        s.closable = s.maximizable = s.minimizable = s.mac.has_shadow = false;
                        s.maximized = s.visible_on_all_workspaces = s.content_protected = true;
                    }},
        MappingCase{"fullscreen", [](E& e) { e.fullscreen = true; },
                    [](S& s) { s.fullscreen = windows::Fullscreen::BorderlessOnCurrentMonitor; }},
        MappingCase{"transparency_is_ignored", [](E& e) { e.transparent = true; }, [](S&) {}},
        MappingCase{"skip_taskbar", [](E& e) { e.skip_taskbar = true; }, [](S& s) { s.skip_taskbar = true; }},
        MappingCase{"on_top_wins_over_bottom",
                    [](E& e) {
                        e.always_on_top = true;
                        // Both flags are set, yet only always_on_top is expected; the next row
                        // shows that this one works when alone.
                        e.always_on_bottom = true;
                    },
                    [](S& s) { s.always_on_top = true; }},
        MappingCase{"on_bottom_alone", [](E& e) { e.always_on_bottom = true; },
                    [](S& s) { s.always_on_bottom = true; }},
        MappingCase{"theme_and_colour",
                    [](E& e) {
                        e.theme = native::Theme::Dark;
                        e.background_color = native::Rgba{1, 2, 3, 4};
                    },
                    [](S& s) {
                        s.theme = native::Theme::Dark;
                        s.background_color = native::Rgba{1, 2, 3, 4};
                    }},
        MappingCase{"some_constraints",
                    [](E& e) {
                        e.min_width = 300;
                        // One bound per axis, so the row also proves that the minimum height and
                        // maximum width stay unset.
                        e.max_height = 900;
                    },
                    [](S& s) {
                        s.constraints.min_width = windows::Dimension{300, windows::Unit::Logical};
                        s.constraints.max_height = windows::Dimension{900, windows::Unit::Logical};
                    }},
        MappingCase{"position_needs_both",
                    [](E& e) {
                        // A lone x gives no position, and it must not get in the way of centring
                        // either.
                        e.x = 10;
                        e.center = true;
                    },
                    [](S& s) { s.center = true; }},
        MappingCase{"position_y_alone", [](E& e) { e.y = 10; }, [](S&) {}},
        MappingCase{"position",
                    [](E& e) {
                        // Negative and fractional coordinates pass through unchanged.
                        e.x = -20.5;
                        e.y = 40;
                    },
                    [](S& s) {
                        s.position = native::LogicalPoint{-20.5, 40};
                    }},
        MappingCase{"prevent_overflow_false", [](E& e) { e.prevent_overflow = false; }, [](S&) {}},
        MappingCase{"prevent_overflow_true", [](E& e) { e.prevent_overflow = true; },
                    [](S& s) {
                        // `true` means a margin of zero, which is not the same as `false`: that
                        // leaves overflow_margin as it was.
                        s.overflow_margin = windows::PhysicalSize{0, 0};
                    }},
        MappingCase{"prevent_overflow_margin",
                    [](E& e) {
                        e.prevent_overflow = config::OverflowMargin{100, 50};
                    },
                    [](S& s) {
                        s.overflow_margin = windows::PhysicalSize{100, 50};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
