#pragma once
// The narrow boundary between the portable core and a platform backend (GTK here, AppKit later).
// The backend makes windows, web views and menus, carries out requests and reports raw facts to
// the core's listener. It decides nothing: every rule (event order, suppression of unchanged
// moves, error texts, placement) lives above this line. Values are plain structs; nothing here
// throws, and no platform or JSON type crosses.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/result.hpp"

namespace corvanta::native {

using WindowId = std::uint64_t; // chosen by the core, unique for the run
using WebViewId = std::uint64_t;
using RequestId = std::uint64_t; // chosen by the backend, one per scheme request
// Names one document shown by a web view's main frame, unguessable and unique for the run (a
// process swap gives the new document a new id). 0: not known.
using DocumentId = std::uint64_t;

// Facts fixed for the whole run, given once at init.
struct ProcessSpec {
    // Lets a backend refuse a call message whose key is wrong before it reaches this process.
    std::string invoke_key;
    // The largest call message or request body accepted; a larger one is refused unread.
    std::size_t max_message_bytes = 0;
    // Test builds keep the platform libraries' warnings for failure logs; the product drops them.
    bool keep_platform_diagnostics = false;
};

struct PhysicalPosition {
    std::int32_t x = 0, y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};
struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const PhysicalSize&) const = default;
};
struct LogicalPoint {
    double x = 0, y = 0;
    bool operator==(const LogicalPoint&) const = default;
};
struct LogicalSize {
    double width = 0, height = 0;
    bool operator==(const LogicalSize&) const = default;
};
struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;
    bool operator==(const PhysicalRect&) const = default;
};

struct Monitor {
    std::optional<std::string> name;
    PhysicalRect frame;      // whole monitor, physical, desktop coordinates
    PhysicalRect work_area;  // minus panels, physical
    double scale_factor = 1;
    bool primary = false;
};

enum class Theme { Light, Dark };

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Rgba&) const = default;
};

// The image pixels are borrowed: the backend copies what it needs during the call.
struct IconView {
    const std::uint8_t* rgba = nullptr;
    std::uint32_t width = 0, height = 0;
};

// Everything the native window needs, already decided by the core.
struct WindowSpec {
    WindowId id = 0;
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalPoint> position; // top-left of the window, logical; none: platform centres it
    std::optional<LogicalSize> min_size;  // a missing dimension is -DBL_MAX / +DBL_MAX already filled in
    std::optional<LogicalSize> max_size;
    bool resizable = true, minimizable = true, maximizable = true, closable = true;
    bool decorations = true, visible = true, focused = true, focusable = true;
    bool maximized = false, fullscreen = false, transparent = false, shadow = true;
    bool visible_on_all_workspaces = false, content_protected = false, skip_taskbar = false;
    int level = 0; // 0 normal, 5 above others, -1 below others
    std::uint32_t style_mask = 0; // AppKit style mask bits, computed by the core
    bool hidden_title = false;
    bool titlebar_transparent = false;
    bool full_size_content_view = false;
    std::optional<Theme> theme;
    std::optional<Rgba> background_color;
    std::optional<WindowId> parent;
    IconView icon;
};

struct UserScript {
    std::string source;
    bool main_frame_only = true;
};

struct WebViewSpec {
    WebViewId id = 0;
    std::string label;
    std::string url; // empty or "about:blank": nothing is loaded
    std::optional<std::string> user_agent;
    std::vector<UserScript> scripts; // in injection order, all at document start
    bool javascript_disabled = false;
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool visible = true;
    std::optional<Rgba> background_color;
    std::string app_identifier; // names the persistent data directory
};

using Header = std::pair<std::string, std::string>;

// A request's head. Its body is read only when the core asks for it (read_scheme_body), so a
// request that its headers already refuse costs no read.
struct SchemeRequest {
    RequestId id = 0;
    WebViewId webview = 0;
    std::string scheme;
    std::string method;
    std::string uri;
    std::vector<Header> headers; // names as sent
};

// The outcome of read_scheme_body: the bytes, or why there are none.
struct SchemeBody {
    enum class Outcome { Read, TooLarge, Failed };
    Outcome outcome = Outcome::Read;
    std::vector<std::uint8_t> bytes;
};

// A call message posted by page script, with facts about its sender that the engine guarantees
// (never the web view's current address, which moves while a navigation is pending).
struct ScriptMessage {
    std::string body;
    std::string frame_url;   // the posting document's own URL
    bool main_frame = true;  // posted by the main frame's document (not an iframe's)
    DocumentId document = 0; // the main-frame document the posting frame belonged to
};

// What a page asked the engine for that needs the shell's consent.
enum class PermissionKind { FullScreen, PointerLock, Camera, Microphone, CameraAndMicrophone, Other };
enum class PermissionVerdict { Deny, Allow, AskUser };
struct PermissionRequest {
    PermissionKind kind = PermissionKind::Other;
    // The web view's main-frame document as last announced (on_document); empty between a
    // commit and its announcement, and for a document that runs no script.
    std::string document_url;
};

struct SchemeResponse {
    int status = 200;
    std::vector<Header> headers; // Content-Type travels here
    std::vector<std::uint8_t> body;
};

enum class DragPhase { Entered, Over, Dropped, Left };
enum class LoadPhase { Started, Finished };
enum class NavigationKind { Navigation, Download };

struct WindowGeometry {
    PhysicalPosition outer_position;
    PhysicalSize outer_size;
    PhysicalPosition inner_position;
    PhysicalSize inner_size;  // the web view's frame when the window holds one, else the content area
    double scale_factor = 1;
};

// Maximized, minimized (iconified) and full-screen, as the window system reports them. A change of
// `fullscreen` marks a full-screen transition: the geometry reports around it belong to it.
struct WindowState {
    bool maximized = false, minimized = false, fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

// Raw facts, reported on the main thread.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void on_launched() = 0; // the loop has started: the core's ready event
    virtual void on_wake() = 0;     // posted work is waiting (see Backend::wake)
    virtual void on_window_geometry(WindowId, const WindowGeometry&) = 0;
    virtual void on_close_asked(WindowId) = 0;    // the close button or a window-manager close
    virtual void on_window_closing(WindowId) = 0; // the native window is going away
    virtual void on_focus(WindowId, bool focused) = 0;
    virtual void on_scale(WindowId, double scale_factor) = 0;
    virtual void on_theme(WindowId, Theme) = 0;
    // Entering or leaving full screen started (true) or ended (false); resizes in between are held back.
    virtual void on_fullscreen_transition(WindowId, bool /*in_transition*/) {}
    virtual void on_drag(WindowId, DragPhase, std::vector<std::string> paths, LogicalPoint) = 0;
    virtual void on_scheme_request(SchemeRequest) = 0;
    virtual void on_scheme_body(RequestId, SchemeBody) = 0; // answers read_scheme_body
    virtual void on_request_cancelled(RequestId) = 0;
    virtual void on_script_message(WebViewId, ScriptMessage) = 0;
    // The backend dropped a call message whose invoke key was wrong (or that was over the size cap)
    // before it crossed; the core still reports it.
    virtual void on_message_refused(WebViewId) = 0;
    // The main frame of a web view now shows a new document (a load committed, a page came back
    // from history, or a process swap put a new document in place).
    virtual void on_document(WebViewId, DocumentId, std::string url) = 0;
    // Asked when a page wants full screen, pointer lock, camera, microphone and the like. Full
    // screen must be decided on the spot: AskUser refuses it.
    virtual PermissionVerdict on_permission_request(WebViewId, const PermissionRequest&) = 0;
    // The user's answer to a request the core let the backend ask about.
    virtual void on_permission_answer(WebViewId, const PermissionRequest&, bool granted) = 0;
    virtual void on_page_load(WebViewId, std::string url, LoadPhase) = 0;
    virtual bool on_navigation(WebViewId, std::string url, NavigationKind) = 0; // false refuses
    virtual void on_web_process_ended(WebViewId) = 0;
    virtual void on_quit() = 0; // the platform's quit (menu Quit, Ctrl+Q, session end): no close events
    virtual void on_menu_item(std::string id) = 0;
    // The window's state changed (reported only on a change). A no-op unless the core cares.
    virtual void on_window_state(WindowId, const WindowState&) {}
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual Status init(Listener&, const ProcessSpec&) = 0;
    // Runs the loop on the calling (main) thread until stop() is called.
    virtual void run() = 0;
    virtual void stop() = 0;
    // Any thread: makes the loop call Listener::on_wake soon.
    virtual void wake() = 0;

    virtual Status create_window(const WindowSpec&) = 0;
    virtual Status create_webview(WindowId, const WebViewSpec&) = 0;
    virtual void close_window(WindowId) = 0; // no further close question; on_window_closing follows
    virtual std::optional<WindowGeometry> window_geometry(WindowId) = 0;
    virtual std::optional<WindowState> window_state(WindowId) { return std::nullopt; }

    // `done` (may be empty) runs on the main thread with the evaluation's outcome: an error when
    // the script threw, did not compile or the web view is gone.
    using ScriptDone = std::function<void(Status)>;
    virtual void evaluate_script(WebViewId, const std::string& script, ScriptDone done = {}) = 0;
    virtual void reload(WebViewId) = 0;
    // Exactly once per request; dropped when the request was cancelled or its view is gone.
    virtual void finish_scheme_request(RequestId, SchemeResponse) = 0;
    // Ends a request with a network-level failure (the page's fetch rejects), at once.
    virtual void fail_scheme_request(RequestId) = 0;
    // Reads the request's body without blocking the loop; on_scheme_body follows, never inside
    // this call. A body longer than `cap` bytes is not kept: its outcome is TooLarge. A body is
    // read once (a second read fails); for a request that has ended nothing follows.
    virtual void read_scheme_body(RequestId, std::size_t cap) = 0;
    // Main thread: runs `task` on the main thread once `delay` has passed.
    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    virtual std::vector<Monitor> monitors() = 0;
    virtual std::optional<LogicalPoint> cursor_position() = 0;
    virtual Theme system_theme() = 0;
};

} // namespace corvanta::native
