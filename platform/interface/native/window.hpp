#pragma once
// Native windows: what the core decides when one is made or changed, and what only the window
// system knows.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "native/image.hpp"
#include "native/menu.hpp"
#include "native/pointer.hpp"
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
// otherwise). A window is built by applying its properties in the order the core lists them;
// they compare, so that later the core sends only those that changed.
namespace window_change {
struct Title {
    std::string text;
    bool operator==(const Title&) const = default;
};
struct InnerSize { // the content area; min and max limits have been applied by the core
    LogicalSize size;
    bool operator==(const InnerSize&) const = default;
};
struct Position { // top-left of the frame; none: the platform centres the window
    std::optional<LogicalPoint> top_left;
    bool operator==(const Position&) const = default;
};
struct SizeLimits { // a missing dimension is -DBL_MAX / +DBL_MAX already filled in
    std::optional<LogicalSize> min, max;
    bool operator==(const SizeLimits&) const = default;
};
struct Style {
    WindowStyle style;
    bool operator==(const Style&) const = default;
};
struct TitleBar {
    bool transparent = false;
    bool title_hidden = false;
    bool operator==(const TitleBar&) const = default;
};
struct Maximizable {
    bool value = true;
    bool operator==(const Maximizable&) const = default;
};
struct Level {
    WindowLevel level = WindowLevel::Normal;
    bool operator==(const Level&) const = default;
};
struct AllWorkspaces {
    bool value = false;
    bool operator==(const AllWorkspaces&) const = default;
};
struct SkipTaskbar {
    bool value = false;
    bool operator==(const SkipTaskbar&) const = default;
};
struct Focusable {
    bool value = true;
    bool operator==(const Focusable&) const = default;
};
struct Shadow {
    bool value = true;
    bool operator==(const Shadow&) const = default;
};
struct ContentProtected {
    bool value = false;
    bool operator==(const ContentProtected&) const = default;
};
struct Background {
    std::optional<Rgba> colour;
    bool operator==(const Background&) const = default;
};
struct Icon { // none: no picture of its own
    IconView icon;
    bool operator==(const Icon&) const = default;
};
struct Maximized {
    bool value = false;
    bool operator==(const Maximized&) const = default;
};
struct FullScreen {
    FullScreenMode mode = FullScreenMode::None;
    bool operator==(const FullScreen&) const = default;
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
    std::optional<MenuElement> menu_bar; // shown above the content, which keeps its size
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

enum class Attention { Critical, Informational };
enum class ProgressStatus { None, Normal, Indeterminate, Paused, Error };

// What a window is asked to do, as opposed to what it is (its properties above). A backend
// handles every one; where its platform has no such thing it leaves the window as it is.
namespace window_action {
struct Destroy {}; // no close question; the closing fact follows before the call returns
struct Minimize {
    bool value = true; // false: restore from the Dock or taskbar
};
struct Show {
    bool value = true; // false: hide
};
struct Focus {}; // bring forward and take the keyboard
struct RequestAttention {
    std::optional<Attention> kind; // none: withdraw the request
};
struct Enable {
    bool value = true; // a disabled window takes no input
};
struct CursorGrab {
    bool value = false; // keep the pointer inside the window
};
struct CursorVisible {
    bool value = true;
};
struct IgnoreCursorEvents {
    bool value = false; // clicks go through to what lies below
};
struct Cursor {
    CursorIcon icon = CursorIcon::Default;
};
struct MoveCursor {
    LogicalPoint to; // on the desktop
};
struct StartMove {};
struct StartResize {
    ResizeEdge edge = ResizeEdge::SouthEast;
};
// Visual effects behind the content, by the platform's material names ("sidebar", "hudWindow").
struct Effects {
    std::vector<std::string> materials; // empty: none
    std::optional<std::string> state;   // "followsWindowActiveState", "active", "inactive"
    std::optional<double> radius;
    std::optional<Rgba> colour;
};
// The application's tile in the Dock.
struct Progress {
    std::optional<ProgressStatus> status; // none: as it is
    std::optional<double> fraction;       // 0..1; none: as it is
};
struct Badge {
    std::optional<std::string> text; // none: no badge
};
} // namespace window_action

using WindowAction =
    std::variant<window_action::Destroy, window_action::Minimize, window_action::Show, window_action::Focus,
                 window_action::RequestAttention, window_action::Enable, window_action::CursorGrab,
                 window_action::CursorVisible, window_action::IgnoreCursorEvents, window_action::Cursor,
                 window_action::MoveCursor, window_action::StartMove, window_action::StartResize,
                 window_action::Effects, window_action::Progress, window_action::Badge>;

} // namespace corvanta::native
