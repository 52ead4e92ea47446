#pragma once
// Native windows: what the core decides when one is made or changed, and what only the window
// system knows.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "native/units.hpp"

namespace corvanta::native {

// The parts of a window's frame. A window that is not Titled has no title bar and no border.
enum class StyleFlag : std::uint32_t {
    Titled = 1u << 0,
    Closable = 1u << 1,
    Minimizable = 1u << 2,
    Resizable = 1u << 3,
    FullSizeContentView = 1u << 4, // the content reaches under the title bar
};
struct WindowStyle {
    std::uint32_t bits = 0;
    constexpr bool has(StyleFlag f) const { return (bits & std::uint32_t(f)) != 0; }
    constexpr WindowStyle& set(StyleFlag f, bool on = true) {
        bits = on ? (bits | std::uint32_t(f)) : (bits & ~std::uint32_t(f));
        return *this;
    }
    bool operator==(const WindowStyle&) const = default;
};

enum class WindowLevel { Normal, AboveOthers, BelowOthers };
// Native full screen gets a space of its own; simple full screen covers the screen in place.
enum class FullScreenMode { None, Native, Simple };

// One property of a window each; a backend handles every one (its visitor does not compile
// otherwise). A window is built by applying its properties in the order the core lists them.
namespace window_change {
struct Title {
    std::string text;
};
struct InnerSize { // the content area; min and max limits have been applied by the core
    LogicalSize size;
};
struct Position { // top-left of the frame; none: the platform centres the window
    std::optional<LogicalPoint> top_left;
};
struct SizeLimits { // a missing dimension is -DBL_MAX / +DBL_MAX already filled in
    std::optional<LogicalSize> min, max;
};
struct Style {
    WindowStyle style;
};
struct TitleBar {
    bool transparent = false;
    bool title_hidden = false;
};
struct Maximizable {
    bool value = true;
};
struct Level {
    WindowLevel level = WindowLevel::Normal;
};
struct AllWorkspaces {
    bool value = false;
};
struct SkipTaskbar {
    bool value = false;
};
struct Focusable {
    bool value = true;
};
struct Shadow {
    bool value = true;
};
struct ContentProtected {
    bool value = false;
};
struct Background {
    std::optional<Rgba> colour;
};
struct Icon { // pixels borrowed for the call
    IconView icon;
};
struct Maximized {
    bool value = false;
};
struct FullScreen {
    FullScreenMode mode = FullScreenMode::None;
};
} // namespace window_change

using WindowChange =
    std::variant<window_change::Title, window_change::InnerSize, window_change::Position,
                 window_change::SizeLimits, window_change::Style, window_change::TitleBar,
                 window_change::Maximizable, window_change::Level, window_change::AllWorkspaces,
                 window_change::SkipTaskbar, window_change::Focusable, window_change::Shadow,
                 window_change::ContentProtected, window_change::Background, window_change::Icon,
                 window_change::Maximized, window_change::FullScreen>;

// Everything the native window needs, already decided by the core.
struct WindowSpec {
    WindowId id = 0;
    std::optional<WindowId> parent;
    bool transparent = false;            // fixed for the window's life
    bool visible = true, focused = true; // how it first appears, once its properties are applied
    std::vector<WindowChange> properties;
};

// Frame and content area in logical units at `scale_factor`, the window's backing scale.
struct WindowGeometry {
    LogicalRect frame;
    LogicalRect content; // the web view's frame when the window holds one, else the content area
    double scale_factor = 1;
    bool operator==(const WindowGeometry&) const = default;
};

// Maximized, minimized (iconified) and full-screen, as the window system reports them. A change of
// `fullscreen` marks a full-screen transition: the geometry reports around it belong to it.
struct WindowState {
    bool maximized = false, minimized = false, fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// The facts only the window system knows, read at once.
struct WindowSnapshot {
    WindowGeometry geometry;
    WindowState state;
    bool focused = false;
    bool visible = false;
};

enum class WindowAction {
    Close, // no further close question; the closing fact follows before the call returns
};

} // namespace corvanta::native
