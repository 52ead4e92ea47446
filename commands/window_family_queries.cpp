// Window queries: answered on the main thread, from the window model where the core set the value
// and from a snapshot of the window system where only it knows.

#include "commands/window_family.hpp"
#include "commands/window_results.hpp"
#include "windows/monitor_at.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

// Serves both ways a query can come up empty: the model has no entry for the id, or no snapshot
// could be taken. A page gets the same error from either.
Error window_not_found() {
    return Error::not_found("window not found");
}

} // namespace

// Local adapters wrap a small reader into a full Query, so a row states only which value it wants
// and which source it trusts. The queries run after this function has returned and hold `this`, so
// they are valid only while the family stays alive at the same address.
std::vector<WindowFamily::Row> WindowFamily::query_rows() {
    // What the core asked for, read from the model.
    auto desired = [this](std::function<Json(const windows::WindowSettings&)> read) -> Query {
        // The reader is moved into the closure, which then owns it; a reference to the parameter
        // would dangle once `desired` returns.
        return [this, read = std::move(read)](native::WindowId id) -> Result<Json> {
            auto view = m_windows.window(id);
            if (!view)
                return window_not_found();
            return read(view->desired);
        };
    };
    // What the window system says now.
    auto measured = [this](std::function<Json(const native::WindowSnapshot&)> read) -> Query {
        return [this, read = std::move(read)](native::WindowId id) -> Result<Json> {
            auto taken = snapshot(id);
            if (!taken)
                return window_not_found();
            return read(*taken);
        };
    };
    // Capturing by reference is fine here because `geometry` is called only while the rows are
    // being built. The lambda it passes on owns its reader and keeps no reference to this scope.
    auto geometry = [&](std::function<Json(const windows::PhysicalGeometry&)> read) {
        return measured([read = std::move(read)](const native::WindowSnapshot& s) {
            return read(windows::project(s.geometry));
        });
    };
    using S = windows::WindowSettings;
    using W = native::WindowSnapshot;
    using G = windows::PhysicalGeometry;
    return {
        query("title", desired([](const S& s) { return Json(s.title); })),
        // A theme the core forced wins over the one the window last reported.
        query("theme",
              [this](native::WindowId id) -> Result<Json> {
                  // With Dark forced and Light reported the answer is Dark. When no theme is
                  // forced, as after "set_theme" without a value, the answer is the reported one.
                  auto view = m_windows.window(id);
                  if (!view)
                      return window_not_found();
                  return to_json(view->desired.theme.value_or(view->reported.theme));
              }),
        query("scale_factor",
              measured([](const W& s) { return Json(windows::usable_scale(s.geometry.scale_factor)); })),
        query("inner_position", geometry([](const G& g) { return to_json(g.inner_position); })),
        query("outer_position", geometry([](const G& g) { return to_json(g.outer_position); })),
        query("inner_size", geometry([](const G& g) { return to_json(g.inner_size); })),
        query("outer_size", geometry([](const G& g) { return to_json(g.outer_size); })),
        query("is_fullscreen", measured([](const W& s) { return Json(s.state.fullscreen); })),
        query("is_minimized", measured([](const W& s) { return Json(s.state.minimized); })),
        query("is_maximized", measured([](const W& s) { return Json(s.state.maximized); })),
        query("is_focused", measured([](const W& s) { return Json(s.focused); })),
        query("is_visible", measured([](const W& s) { return Json(s.visible); })),
        query("is_decorated", desired([](const S& s) { return Json(s.decorations); })),
        query("is_resizable", desired([](const S& s) { return Json(s.resizable); })),
        query("is_maximizable", desired([](const S& s) { return Json(s.maximizable); })),
        query("is_minimizable", desired([](const S& s) { return Json(s.minimizable); })),
        query("is_closable", desired([](const S& s) { return Json(s.closable); })),
        query("is_enabled", desired([](const S& s) { return Json(s.enabled); })),
        query("is_always_on_top", desired([](const S& s) { return Json(s.always_on_top); })),
        query("current_monitor", measured([this](const W& s) {
                  // The lookup returns a pointer, so the monitor list is held in a local for as
                  // long as the result is used.
                  auto monitors = m_backend.desktop().monitors;
                  return monitor_json(windows::monitor_of_frame(monitors, s.geometry.frame));
              })),
        query("primary_monitor",
              [this](native::WindowId) -> Result<Json> {
                  // The window id goes unused, since the answer does not depend on the window.
                  auto monitors = m_backend.desktop().monitors;
                  return monitor_json(windows::primary_monitor(monitors));
              }),
        query(
            "available_monitors",
            [this](native::WindowId) -> Result<Json> { return monitors_json(m_backend.desktop().monitors); }),
        // The point is in physical pixels, each monitor measured at its own scale.
        query("monitor_from_point",
              [this](const calls::ArgumentReader& args) -> Result<Query> {
                  // Both coordinates are read before the Query is built, so a missing one ends the
                  // command before the monitors are fetched.
                  double x = TRY(args.required<double>("x", json::read_f64));
                  double y = TRY(args.required<double>("y", json::read_f64));
                  return Query([this, x, y](native::WindowId) -> Result<Json> {
                      auto monitors = m_backend.desktop().monitors;
                      return monitor_json(windows::monitor_at_pixel(monitors, x, y));
                  });
              }),
        // On the desktop, in pixels of the monitor under the pointer; not rounded.
        query("cursor_position",
              [this](native::WindowId) -> Result<Json> {
                  auto desktop = m_backend.desktop();
                  // Without a known pointer position the query fails, so a page cannot mistake a
                  // default of 0, 0 for a real one.
                  if (!desktop.cursor)
                      return Error::runtime("runtime error: failed to get cursor position");
                  const native::Monitor* under = windows::monitor_at(desktop.monitors, *desktop.cursor);
                  // A pointer on none of the monitors is measured at scale 1. At a scale of 2 a
                  // cursor at (100.5, 40) gives (201, 80); off the monitors it stays (100.5, 40).
                  double scale = windows::usable_scale(under ? under->scale_factor : 1);
                  return to_json(CursorPosition{desktop.cursor->x * scale, desktop.cursor->y * scale});
              }),
    };
}

} // namespace corvanta::commands
