#pragma once
// The live windows and web views: per window the settings the core asked for, the facts the
// backend last reported, the filter that turns those facts into window events, and the window's
// listeners. Main thread only: the facts that change it and the calls that read it all arrive
// there.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "native/units.hpp"
#include "native/window.hpp"
#include "windows/prevent_signal.hpp"
#include "windows/window_event.hpp"
#include "windows/window_event_filter.hpp"
#include "windows/window_settings.hpp"

namespace corvanta::windows {

using WindowListener = std::function<void(const WindowEvent&, PreventSignal*)>;

struct WebViewRecord {
    native::WebViewId id = 0;
    std::string label;
    native::WindowId window = 0;
    std::string window_label;
    std::string origin;              // the window origin of its start address, for asset answers
    native::DocumentId document = 0; // the document its main frame shows now
};

// What the backend last reported about a window; it starts from the snapshot taken when the
// window was made.
struct WindowFacts {
    native::WindowGeometry geometry; // logical; its scale factor follows scale reports too
    native::WindowState state;
    bool focused = false;
    bool visible = false;
    native::Theme theme = native::Theme::Light;
};

// One window as the model answers for it: what the core set and what the window system said.
struct WindowView {
    native::WindowId id = 0;
    std::string label;
    WindowSettings desired;
    WindowFacts reported;
};

struct WindowRecord {
    native::WindowId id = 0;
    std::string label;
    WindowSettings desired;
    std::vector<native::WebViewId> webviews;
    std::vector<WindowListener> listeners;
    bool registered = true; // in the label registry (false once destroyed is being handled)
    WindowFacts reported;
    // Present once the window and its web view exist: facts before that make no events.
    std::optional<WindowEventFilter> filter;
};

class WindowModel {
  public:
    native::WindowId next_window_id() { return ++m_last_id; }
    native::WebViewId next_webview_id() { return ++m_last_id; }

    void add_window(WindowRecord record);
    void add_webview(WebViewRecord record);
    // Starts turning the window's facts into events: `theme` is the one it was created with,
    // `snapshot` what the backend said right after creating it (none: nothing known yet).
    void watch(native::WindowId id, native::Theme theme,
               const std::optional<native::WindowSnapshot>& snapshot);
    // Application side of destroyed: the labels go; the record stays until the event is handled.
    void unregister_window(native::WindowId id);
    void remove_window(native::WindowId id);

    bool has_window_label(const std::string& label) const;
    bool has_webview_label(const std::string& label) const;
    std::optional<native::WindowId> window_by_label(const std::string& label) const;
    std::optional<std::string> window_label(native::WindowId id) const;
    std::optional<WindowView> window(native::WindowId id) const;
    std::optional<WebViewRecord> webview(native::WebViewId id) const;
    std::optional<WebViewRecord> webview_by_label(const std::string& label) const;
    std::vector<WindowListener> listeners(native::WindowId id) const;
    // The labels of the windows still registered, and their ids.
    std::vector<std::string> window_labels() const;
    std::vector<native::WindowId> window_ids() const;
    // Changes what the core asked of a window; the settings after the change, none when the
    // window is gone.
    std::optional<WindowSettings> update_desired(native::WindowId id,
                                                 const std::function<void(WindowSettings&)>& change);
    // The web view's main frame shows a new document; false when the web view is unknown.
    bool set_document(native::WebViewId id, native::DocumentId document);
    void add_listener(native::WindowId id, WindowListener listener);
    bool empty() const;
    // Web views of a window, for "single full-window web view" decisions.
    std::size_t webview_count(native::WindowId id) const;
    std::vector<native::WebViewId> webviews_of(native::WindowId id) const;
    // Every web view of a window that is still registered (a destroyed window's go first).
    std::vector<WebViewRecord> all_webviews() const;

    // The backend's facts: each is recorded, and the window events it makes, if any, come back.
    bool watched(native::WindowId id) const;
    std::vector<WindowEvent> on_geometry(native::WindowId id, const native::WindowGeometry& geometry);
    // `snapshot` is read after the change, for the inner size in pixels of the new scale.
    std::optional<WindowEvent> on_scale(native::WindowId id, double scale_factor,
                                        const std::optional<native::WindowSnapshot>& snapshot);
    std::optional<WindowEvent> on_theme(native::WindowId id, native::Theme theme);
    std::optional<WindowEvent> on_focus(native::WindowId id, bool focused);
    std::optional<WindowEvent> on_drag(native::WindowId id, native::DragPhase phase,
                                       std::vector<std::string> paths, native::LogicalPoint position);
    // Begins (true) or ends a full-screen transition; its end may release a held-back resize.
    std::optional<WindowEvent> on_fullscreen_transition(native::WindowId id, bool in_transition);
    void on_state(native::WindowId id, const native::WindowState& state);

  private:
    WindowRecord* find(native::WindowId id);

    std::map<native::WindowId, WindowRecord> m_windows;
    std::map<native::WebViewId, WebViewRecord> m_webviews;
    std::uint64_t m_last_id = 0;
};

} // namespace corvanta::windows
