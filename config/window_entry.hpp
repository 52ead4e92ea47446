/*
 * Holds the plain data that describes a window, with no behaviour beyond memberwise equality. The
 * initialisers are the values a window gets for keys its JSON leaves out, so changing one changes
 * what existing input means. An optional member keeps "not given" apart from every real value,
 * including false and zero.
 */
#pragma once
// One window of the configuration record, and the shape of window options a page may send.
// Field order follows the accepted keys (see window_entry_reader.cpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "native/units.hpp"

namespace corvanta::config {

// Visible is also the result for any title-bar word the reader does not know.
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

// Equality compares the doubles exactly, without a tolerance.
struct LogicalPosition {
    double x = 0, y = 0;
    bool operator==(const LogicalPosition&) const = default;
};

struct OverflowMargin {
    std::uint32_t width = 0, height = 0;
    bool operator==(const OverflowMargin&) const = default;
};

// `preventOverflow`: a bool, or a margin record.
using PreventOverflow = std::variant<bool, OverflowMargin>;

// Equality depends on the order of the effects: "mica", "blur" differs from "blur", "mica".
struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<native::Rgba> color;
    bool operator==(const WindowEffects&) const = default;
};

// Each member is filled through a row of the table in window_entry_reader.cpp, which takes its
// address. A new member needs a row there, at the matching place, and a higher count in the check
// below that table.
struct WindowEntry {
    std::string label = "main";
    bool create = true;
    std::string url = "index.html";
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    // The two coordinates are independent, so one can be set without the other.
    std::optional<double> x;
    std::optional<double> y;
    // The size always has a value, unlike the limits below, which may be unset.
    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    // Unset, false, true and a margin are four distinct states.
    std::optional<PreventOverflow> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = "Nuvet App";
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<native::Theme> theme;
    TitleBarStyle title_bar_style = TitleBarStyle::Visible;
    std::optional<LogicalPosition> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<native::Rgba> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::string> data_directory;
    // The type fixes the length, so the reader must refuse any array that does not have 16 items.
    std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled = true;

    // Compares all members, so a new one joins the comparison by itself but its type must have
    // operator==.
    bool operator==(const WindowEntry&) const = default;
};

} // namespace corvanta::config
