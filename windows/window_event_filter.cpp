/*
 * Compares each report with what was kept from earlier ones and returns an event only for a
 * difference; focus and drag reports pass straight through. Geometry is turned into pixels first,
 * so a logical change too small to move a rounded value is no change. The last geometry seen and
 * the size last reported are kept apart, because they differ while a full-screen transition holds
 * resizes back.
 */
#include "windows/window_event_filter.hpp"

#include <cmath>
#include <utility>

#include "windows/units.hpp"

namespace corvanta::windows {

WindowEventFilter::WindowEventFilter(native::Theme theme, double scale_factor)
    : m_theme(theme), m_scale_factor(scale_factor) {}

void WindowEventFilter::prime(const native::WindowGeometry& reported) {
    PhysicalGeometry geometry = project(reported);
    m_last_geometry = geometry;
    m_reported_size = geometry.inner_size;
    m_reported_position = geometry.outer_position;
}

std::vector<WindowEvent> WindowEventFilter::on_geometry(const native::WindowGeometry& reported) {
    PhysicalGeometry geometry = project(reported);
    std::vector<WindowEvent> events;
    // Without priming there is no earlier geometry, so the first report counts as a resize.
    bool resized = !m_last_geometry || m_last_geometry->outer_size != geometry.outer_size ||
                   m_last_geometry->inner_size != geometry.inner_size;
    // Updated even when the event is held back, since the end of the transition reads the final
    // size from here.
    m_last_geometry = geometry;
    if (resized && !m_in_fullscreen_transition) {
        m_reported_size = geometry.inner_size;
        events.emplace_back(Resized{geometry.inner_size});
    }
    // Moves are not held back by a transition. An empty optional differs from any position, so an
    // unprimed filter reports its first one.
    if (m_reported_position != geometry.outer_position) {
        m_reported_position = geometry.outer_position;
        events.emplace_back(Moved{geometry.outer_position});
    }
    return events;
}

std::optional<WindowEvent> WindowEventFilter::on_scale(double scale_factor, PhysicalSize inner_size) {
    if (std::abs(scale_factor - m_scale_factor) <= scale_factor_epsilon)
        return std::nullopt;
    m_scale_factor = scale_factor;
    return ScaleFactorChanged{scale_factor, inner_size};
}

std::optional<WindowEvent> WindowEventFilter::on_theme(native::Theme theme) {
    if (theme == m_theme)
        return std::nullopt;
    m_theme = theme;
    return ThemeChanged{theme};
}

WindowEvent WindowEventFilter::on_focus(bool focused) const {
    return Focused{focused};
}

WindowEvent WindowEventFilter::on_drag(native::DragPhase phase, std::vector<std::string> paths,
                                       native::LogicalPoint position) const {
    // Uses the scale kept here, so a scale change has to reach on_scale before the drags that
    // follow it. At scale 1.5 a logical x of 101 gives 151.5, rounded to 152.
    PhysicalPosition physical = project(position, m_scale_factor);
    switch (phase) {
    case native::DragPhase::Entered:
        return DragEntered{std::move(paths), physical};
    case native::DragPhase::Over:
        return DragOver{physical};
    case native::DragPhase::Dropped:
        return DragDropped{std::move(paths), physical};
    case native::DragPhase::Left:
        break;
    }
    return DragLeft{};
}

void WindowEventFilter::begin_fullscreen_transition() {
    m_in_fullscreen_transition = true;
}

std::optional<WindowEvent> WindowEventFilter::end_fullscreen_transition() {
    m_in_fullscreen_transition = false;
    // Only the net change counts: 800x600 growing to 1920x1080 and back within one transition
    // sends nothing.
    if (!m_last_geometry || m_reported_size == m_last_geometry->inner_size)
        return std::nullopt;
    m_reported_size = m_last_geometry->inner_size;
    return Resized{m_last_geometry->inner_size};
}

} // namespace corvanta::windows
