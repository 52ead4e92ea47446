#pragma once
// The live windows and web views. The store is touched on the main thread for changes; command
// handlers on worker threads only look labels up, so lookups and changes share one lock.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_event.hpp"
#include "native/units.hpp"
#include "support/url.hpp"

namespace corvanta::app {

using WindowListener = std::function<void(const shell::WindowEvent&, PreventSignal*)>;

struct WebViewRecord {
    native::WebViewId id = 0;
    std::string label;
    native::WindowId window = 0;
    std::string window_label;
    std::string origin;              // the window origin of its start address, for asset answers
    native::DocumentId document = 0; // the document its main frame shows now
};

struct WindowRecord {
    native::WindowId id = 0;
    std::string label;
    std::vector<native::WebViewId> webviews;
    std::vector<WindowListener> listeners;
    bool registered = true; // in the label registry (false once destroyed is being handled)
};

class WindowStore {
  public:
    native::WindowId next_window_id() { return ++m_last_id; }
    native::WebViewId next_webview_id() { return ++m_last_id; }

    void add_window(WindowRecord record);
    void add_webview(WebViewRecord record);
    // Application side of destroyed: the labels go; the record stays until the event is handled.
    void unregister_window(native::WindowId id);
    void remove_window(native::WindowId id);

    bool has_window_label(const std::string& label) const;
    bool has_webview_label(const std::string& label) const;
    std::optional<native::WindowId> window_by_label(const std::string& label) const;
    std::optional<std::string> window_label(native::WindowId id) const;
    std::optional<WebViewRecord> webview(native::WebViewId id) const;
    std::optional<WebViewRecord> webview_by_label(const std::string& label) const;
    std::vector<WindowListener> listeners(native::WindowId id) const;
    // The web view's main frame shows a new document; false when the web view is unknown.
    bool set_document(native::WebViewId id, native::DocumentId document);
    void add_listener(native::WindowId id, WindowListener listener);
    bool empty() const;
    // Web views of a window, for "single full-window web view" decisions.
    std::size_t webview_count(native::WindowId id) const;

  private:
    mutable std::mutex m_mutex;
    std::map<native::WindowId, WindowRecord> m_windows;
    std::map<native::WebViewId, WebViewRecord> m_webviews;
    std::atomic<std::uint64_t> m_last_id{0};
};

} // namespace corvanta::app
