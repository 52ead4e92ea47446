#pragma once
// The GTK3 + WebKitGTK implementation of the native interface. Every member runs on the main
// thread except wake().

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gobject_ref.hpp"
#include "menu_tree.hpp"
#include "native/backend.hpp"
#include "skeleton/backend_skeleton.hpp"

namespace corvanta::native::gtk {

class GtkBackend;

struct WindowRecord {
    GtkBackend* backend = nullptr;
    WindowId id = 0;
    GtkWidget* window = nullptr; // owned by GTK's toplevel list until destroyed
    GtkWidget* box = nullptr;
    GtkWidget* menu_slot = nullptr;
    GtkWidget* webview = nullptr; // the first web view: its allocation is the inner area
    int menu_height = 0;
    LogicalSize requested_inner; // stands in for the web view's size until it is allocated
    WindowStyle style;
    window_change::SizeLimits size_limits;
    GRef<GtkCssProvider> background;
    std::optional<WindowGeometry> last_geometry;
    bool hidden_with_app = false; // hidden by the application's hide, shown again by its show
    int last_scale = 1;
    WindowState state;
    CursorIcon cursor = CursorIcon::Default;
    bool cursor_hidden = false;
    std::unique_ptr<NativeMenu> menu_bar;
    std::unique_ptr<NativeMenu> popup; // the last context menu shown
};

struct DragState {
    bool inside = false;   // a file drag is over the view
    bool entering = false; // its paths are being fetched for the entered report
    bool dropping = false;
    int x = 0, y = 0; // last position, logical, from the view's top-left corner
    guint pending_leave = 0;
};

struct PermissionAsk;
struct DownloadTrack;

// The last press of a side button, to count repeated presses.
struct SideButtonClicks {
    guint button = 0;
    guint32 time = 0;
    double x = 0, y = 0;
    int count = 0;
};

struct WebViewRecord {
    GtkBackend* backend = nullptr;
    WebViewId id = 0;
    WindowId window = 0;
    WebKitWebView* view = nullptr;
    bool drag_drop_enabled = true;
    bool load_failed = false; // a failed load reports no finish
    DragState drag;
    // The main frame's document as the web process extension last announced it.
    DocumentId document = 0;
    std::string document_url;
    std::vector<PermissionAsk*> asks; // questions on screen, owned by their dialogs
    bool had_fullscreen = false;      // the page asked for full screen at least once
    MouseButtons side_held;           // only its side buttons: GTK's state has no bit for them
    SideButtonClicks side_clicks;
    EngineMenuItems engine_menu = EngineMenuItems::all(); // what WebKit's own context menu keeps
};

// An open custom-scheme request: WebKit's, and the read of its body while one runs.
struct OpenRequest {
    GRef<WebKitURISchemeRequest> request;
    GRef<GCancellable> body_read;
};

class GtkBackend final : public skeleton::BackendSkeleton<WindowRecord, WebViewRecord, OpenRequest> {
  public:
    GtkBackend() = default;
    ~GtkBackend() override;

    Result<ProcessFacts> init(Listener&, const ProcessSpec&) override;
    void schedule(std::chrono::milliseconds delay, std::function<void()> task) override;

    void set_appearance(std::optional<Theme>) override;
    void app_action(AppAction) override;
    Status create_window(const WindowSpec&) override;
    void change_window(WindowId, const WindowChange&) override;
    void window_action(WindowId, WindowAction) override;
    std::optional<WindowSnapshot> window_snapshot(WindowId) override;

    void set_menu_bar(WindowId, const std::optional<MenuElement>& menu) override;
    void update_menu_item(MenuHandle, const MenuItemState&) override;
    void popup_menu(WindowId, const MenuElement& menu, std::optional<LogicalPoint> at) override;

    Status create_webview(WindowId, const WebViewSpec&) override;
    void change_webview(WebViewId, const WebViewChange&) override;
    void webview_action(WebViewId, WebViewAction) override;
    void evaluate_script(WebViewId, DocumentId document, const std::string& script,
                         ScriptDone done = {}) override;
    void evaluate_in_shell_world(WebViewId, const std::string& script, FlagDone done) override;

    void show_alert(WindowId, const Alert&) override;
    Desktop desktop() override;
    void shut_down() override;

    // Entry points for the GTK and WebKit callbacks (main thread), besides the skeleton's.
    std::vector<Monitor> monitors();
    Theme system_theme();
    const std::string& web_extension_dir() const { return m_extension_dir; }
    void report_theme_to_all() { BackendSkeleton::report_theme_to_all(system_theme()); }
    void forget_window(WindowRecord&);
    void forget_webview(WebViewRecord&);
    void take_scheme_request(WebKitURISchemeRequest*);
    // Downloads let through and not ended yet, owned here.
    std::vector<DownloadTrack*>& downloads() { return m_downloads; }
    // The About dialog on screen, if any; it clears this itself when it goes.
    GtkWidget*& about_dialog() { return m_about; }

  private:
    void run_loop() override;
    void quit_loop() override;
    void queue_wake() override;
    void answer_request(OpenRequest&, SchemeResponse) override;
    void refuse_request(OpenRequest&) override;
    void start_body_read(RequestId, OpenRequest&, std::size_t cap) override;
    void stop_body_read(OpenRequest&) override;

    WebKitWebContext* web_context(const WebViewSpec&);
    void close_quietly();

    std::string m_extension_dir;
    bool m_launched = false;
    GRef<WebKitWebContext> m_context;           // persistent data, shared by every web view
    GRef<WebKitWebContext> m_ephemeral_context; // private browsing
    std::set<guint> m_timers;                   // sources of schedule() not run yet
    std::vector<DownloadTrack*> m_downloads;
    gulong m_theme_handlers[2] = {0, 0};
    guint m_signal_sources[2] = {0, 0};
    GtkWidget* m_about = nullptr;
};

// Free helpers shared between the backend's files.
WindowGeometry measure_window(const WindowRecord&);
// The pointer (pointer.cpp).
void set_cursor(WindowRecord&, CursorIcon);
void show_cursor(WindowRecord&, bool visible);
void ignore_pointer(WindowRecord&, bool ignore);
void grab_pointer(WindowRecord&, bool grab);
void move_pointer(WindowRecord&, LogicalPoint to);
void start_move_drag(WindowRecord&);
void start_resize_drag(WindowRecord&, ResizeEdge);
std::optional<LogicalPoint> pointer_position();
// Measures the menu bar again and keeps the content area's size around the change.
void refit_menu_slot(WindowRecord&);
void connect_window_signals(WindowRecord&);
void configure_webview_settings(WebKitSettings*, const WebViewSettings&);
void connect_webview_signals(WebViewRecord&);
void connect_file_drop(WebViewRecord&);
void connect_side_buttons(WebViewRecord&);
// Takes the items the core does not keep out of WebKit's own context menu before it is shown.
void connect_engine_menu(WebViewRecord&);
// The test builds' probe line for WebKit's context menu about to be shown, after filtering.
void probe_engine_menu(const WebViewRecord&, WebKitContextMenu*);
void connect_page_messages(WebViewRecord&);
void connect_permission_requests(WebViewRecord&);
// Asks the core about every download a web view of ours starts, and the user where to save it.
void connect_downloads(WebKitWebContext*, GtkBackend&);
// Cancels the downloads still running and closes their save dialogs, reporting nothing.
void drop_downloads(GtkBackend&);
// Closes the record's open permission questions, denying what they asked.
void withdraw_permission_asks(WebViewRecord&);
// Keeps a web view that is going away alive for a while if its page was ever full screen.
void keep_after_fullscreen(WebViewRecord&);
Result<std::string> find_web_extension_dir();
// Runs the main loop until WebKit's processes started by this one have ended, at most `limit`.
void wait_for_webkit_processes(std::chrono::milliseconds limit);

} // namespace corvanta::native::gtk
