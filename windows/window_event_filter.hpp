#pragma once
// Per-window state that turns the backend's raw facts into window events: unchanged moves and
// scale factors are dropped, repeated themes are dropped, and resizes wait while the window is
// entering or leaving full screen.

#include <optional>
#include <string>
#include <vector>

#include "native/webview.hpp"
#include "native/window.hpp"
#include "windows/units.hpp"
#include "windows/window_event.hpp"

namespace corvanta::windows {

inline constexpr double scale_factor_epsilon = 2.220446049250313e-16;

class WindowEventFilter {
  public:
    // `theme` is the one the window was created with (configured, or the system's at creation).
    WindowEventFilter(native::Theme theme, double scale_factor);

    // Records the geometry the window was built with, so an identical first report is no change.
    void prime(const native::WindowGeometry& geometry);

    // Geometry arrives logical and is compared in pixels, as pages are told it.
    // Resized when the size changed, then Moved when the outer position differs from the last reported.
    std::vector<WindowEvent> on_geometry(const native::WindowGeometry& geometry);
    // `inner_size` is the window's current inner size, in pixels of the new scale.
    std::optional<WindowEvent> on_scale(double scale_factor, PhysicalSize inner_size);
    std::optional<WindowEvent> on_theme(native::Theme theme);
    WindowEvent on_focus(bool focused) const;
    WindowEvent on_drag(native::DragPhase phase, std::vector<std::string> paths,
                        native::LogicalPoint position) const;

    // While a full-screen transition runs, resizes are held back; the last one follows at its end.
    void begin_fullscreen_transition();
    std::optional<WindowEvent> end_fullscreen_transition();

    double scale_factor() const { return m_scale_factor; }
    native::Theme theme() const { return m_theme; }

  private:
    native::Theme m_theme;
    double m_scale_factor;
    std::optional<PhysicalGeometry> m_last_geometry;
    std::optional<PhysicalSize> m_reported_size;
    std::optional<PhysicalPosition> m_reported_position;
    bool m_in_fullscreen_transition = false;
};

} // namespace corvanta::windows
