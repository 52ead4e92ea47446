#pragma once
// The GTK3 + WebKitGTK implementation of the native interface. Every member runs on the main
// thread except wake(), finish_scheme_request() and evaluate_script(), which hop there.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "platform/gtk/gobject_ref.hpp"
#include "platform/native.hpp"

namespace corvanta::native::gtk {

class GtkBackend;

struct WindowRecord {
    GtkBackend* backend = nullptr;
    WindowId id = 0;
    GtkWidget* window = nullptr; // owned by GTK's toplevel list until destroyed
    GtkWidget* box = nullptr;
    GtkWidget* menu_slot = nullptr;
    GtkWidget* webview = nullptr; // the first web view: its allocation is the inner area
    LogicalSize requested_inner;  // stands in for the web view's size until it is allocated
    std::optional<WindowGeometry> last_geometry;
    int last_scale = 1;
    WindowState state;
};

struct DragState {
    bool inside = false;   // a file drag is over the view
    bool entering = false; // its paths are being fetched for the entered report
    bool dropping = false;
    int x = 0, y = 0; // last position, logical, from the view's top-left corner
    guint pending_leave = 0;
};

struct WebViewRecord {
    GtkBackend* backend = nullptr;
    WebViewId id = 0;
    WindowId window = 0;
    WebKitWebView* view = nullptr;
    bool drag_drop_enabled = true;
    bool load_failed = false; // a failed load reports no finish
    DragState drag;
};

class GtkBackend final : public Backend {
  public:
    GtkBackend() = default;
    ~GtkBackend() override;

    Status init(Listener&) override;
    void run() override;
    void stop() override;
    void wake() override;

    Status create_window(const WindowSpec&) override;
    Status create_webview(WindowId, const WebViewSpec&) override;
    void close_window(WindowId) override;
    std::optional<WindowGeometry> window_geometry(WindowId) override;
    std::optional<WindowState> window_state(WindowId) override;

    void evaluate_script(WebViewId, const std::string& script) override;
    void reload(WebViewId) override;
    void finish_scheme_request(RequestId, SchemeResponse) override;

    std::vector<Monitor> monitors() override;
    std::optional<LogicalPoint> cursor_position() override;
    Theme system_theme() override;

    // Entry points for the GTK and WebKit callbacks (main thread).
    Listener& listener() { return *m_listener; }
    void report_geometry(WindowRecord&);
    void report_theme_to_all();
    void forget_window(WindowRecord&);
    void forget_webview(WebViewRecord&);
    void take_scheme_request(WebKitURISchemeRequest*);
    WebViewRecord* webview_by_view(WebKitWebView*);
    WindowRecord* window_by_id(WindowId);

  private:
    WebKitWebContext* web_context(const WebViewSpec&);
    void answer_scheme_request(RequestId, SchemeResponse&);
    void cancel_requests_of(WebViewId);

    Listener* m_listener = nullptr;
    std::atomic<bool> m_wake_pending{false};
    bool m_running = false;
    bool m_stop_requested = false;
    bool m_launched = false;
    std::map<WindowId, std::unique_ptr<WindowRecord>> m_windows;
    std::map<WebViewId, std::unique_ptr<WebViewRecord>> m_webviews;
    GRef<WebKitWebContext> m_context;           // persistent data, shared by every web view
    GRef<WebKitWebContext> m_ephemeral_context; // private browsing
    struct LiveRequest {
        GRef<WebKitURISchemeRequest> request;
        WebViewId webview = 0;
    };
    std::map<RequestId, LiveRequest> m_requests;
    RequestId m_next_request = 1;
    gulong m_theme_handlers[2] = {0, 0};
    guint m_signal_sources[2] = {0, 0};
};

// Free helpers shared between the backend's files.
WindowGeometry measure_window(const WindowRecord&);
void apply_window_spec(GtkWindow*, const WindowSpec&, int menu_height);
void connect_window_signals(WindowRecord&);
void connect_quit_shortcut(GtkWidget* window, GtkBackend&);
void configure_webview_settings(WebKitSettings*, const WebViewSpec&);
void connect_webview_signals(WebViewRecord&);
void connect_file_drop(WebViewRecord&);
bool on_main_thread();

} // namespace corvanta::native::gtk
