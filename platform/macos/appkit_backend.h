#pragma once
// The AppKit + WKWebView implementation of the native interface. Objective-C++: included by this
// backend's .mm files only, never by the core. Every member runs on the main thread except wake().

// Every object here is owned through ARC: built without it, the backend would leak all it makes.
// (The compile check on GNUstep has no ARC and no __APPLE__.)
#if defined(__APPLE__) && !__has_feature(objc_arc)
#error "The AppKit backend needs ARC: compile it with -fobjc-arc"
#endif

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appkit_values.hpp"
#include "native/backend.hpp"
#include "skeleton/backend_skeleton.hpp"

namespace corvanta::native::macos {

class AppKitBackend;
struct WindowRecord;
struct WebViewRecord;

} // namespace corvanta::native::macos

// A window that can refuse the keyboard and drop input while disabled.
@interface CVWindow : NSWindow {
  @public
    BOOL focusable;
    BOOL enabled;
}
@end

@interface CVWindowDelegate : NSObject <NSWindowDelegate> {
  @public
    corvanta::native::macos::WindowRecord* record;
}
@end

// A web view that reports file drags and side-button presses to the core instead of handling them.
@interface CVWebView : WKWebView {
  @public
    corvanta::native::macos::WebViewRecord* record;
}
@end

@interface CVWebViewDelegate : NSObject <WKNavigationDelegate, WKUIDelegate> {
  @public
    corvanta::native::macos::WebViewRecord* record;
}
@end

@interface CVScriptMessageHandler : NSObject <WKScriptMessageHandler> {
  @public
    corvanta::native::macos::AppKitBackend* backend;
}
@end

@interface CVSchemeHandler : NSObject <WKURLSchemeHandler> {
  @public
    corvanta::native::macos::AppKitBackend* backend;
}
@end

// Reads a request's body stream as its bytes arrive, without blocking the loop.
@interface CVBodyReader : NSObject <NSStreamDelegate> {
  @public
    corvanta::native::macos::AppKitBackend* backend;
    corvanta::native::RequestId request;
    std::size_t cap;
    std::vector<std::uint8_t> bytes;
    NSInputStream* stream;
}
- (void)start;
- (void)close;
@end

// A question on a sheet that WebKit waits for the answer to. It is answered exactly once: by the
// user, or as cancelled when its web view goes first (WebKit raises over an unanswered one).
@interface CVSheetQuestion : NSObject {
  @public
    NSAlert* alert;
    void (^reply)(NSModalResponse);
}
- (void)answer:(NSModalResponse)response;
- (void)withdraw;
@end

// One download from the moment WebKit hands it over until it ends: the destination WebKit waits
// for, the save panel asking for it, and where it goes once chosen. The backend holds it (WebKit
// holds its delegate weakly) until the download ended or was cancelled. WebKit has downloads from
// macOS 11.3; before it, a download is cancelled.
__attribute__((availability(macos, introduced = 11.3)))
@interface CVDownload : NSObject<WKDownloadDelegate> {
  @public
    corvanta::native::macos::AppKitBackend* backend; // none once the backend closed
    corvanta::native::WebViewId webview;
    corvanta::native::DownloadId number;
    WKDownload* engine_download;
    NSSavePanel* panel;          // on screen
    void (^destination)(NSURL*); // WebKit's, until called
    std::string path;            // once chosen
    bool chosen;
}
// Answers WebKit and the core as cancelled and takes the panel down: its web view goes.
- (void)withdraw;
@end

@interface CVMenuTarget : NSObject {
  @public
    corvanta::native::macos::AppKitBackend* backend;
}
- (void)activate:(id)sender;
- (void)quit:(id)sender;
- (void)showAbout:(id)sender;
@end

namespace corvanta::native::macos {

struct WindowRecord {
    AppKitBackend* backend = nullptr;
    WindowId id = 0;
    CVWindow* window = nullptr;
    CVWindowDelegate* delegate = nullptr;
    NSView* webview = nullptr; // the first web view: its frame is the content area
    NSVisualEffectView* effects = nullptr;
    NSMenu* menu_bar = nullptr; // shown in the menu bar while the window is key
    std::optional<WindowGeometry> last_geometry;
    WindowState state;
    double scale = 1;
    bool hidden_with_app = false;
    bool transparent = false;
    NSInteger attention_request = 0;
    // Simple full screen keeps the window in its space: its frame and style come back after it.
    bool simple_fullscreen = false;
    NSRect frame_before_simple = NSZeroRect;
    NSUInteger style_before_simple = 0;
};

struct WebViewRecord {
    AppKitBackend* backend = nullptr;
    WebViewId id = 0;
    WindowId window = 0;
    CVWebView* view = nullptr;
    CVWebViewDelegate* delegate = nullptr;
    bool drag_drop_enabled = true;
    EngineMenuItems engine_menu; // WebKit's context-menu items the view keeps
    DocumentId document = 0;     // the main frame's document since its last commit
    std::string document_url;
    appkit::WebOrigin document_origin;       // that document's
    std::vector<CVSheetQuestion*> questions; // on screen, not answered yet
};

// An open custom-scheme request: WebKit's task, and the reader of its body stream while one runs.
struct OpenRequest {
    id<WKURLSchemeTask> task = nullptr;
    CVBodyReader* reader = nullptr;
};

// What the backend keeps of a menu item to report its activation.
struct ItemRecord {
    MenuRole role = MenuRole::None;
    std::optional<AboutPanel> about; // its icon shares the core's pixels, which never change
};

class AppKitBackend final : public skeleton::BackendSkeleton<WindowRecord, WebViewRecord, OpenRequest> {
  public:
    AppKitBackend() = default;
    ~AppKitBackend() override;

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

    // Entry points for the delegates (main thread), besides the skeleton's.
    void report_launched();
    void report_quit();
    NSApplicationTerminateReply termination_asked();
    void report_state(WindowRecord&);
    // The application's appearance to every window, once per change.
    void report_theme_to_all();
    void window_became_key(WindowRecord&);
    void forget_window(WindowRecord&);
    void forget_webview(WebViewRecord&);
    DocumentId new_document_id();

    void take_scheme_task(WKWebView*, id<WKURLSchemeTask>);
    void drop_scheme_task(id<WKURLSchemeTask>);
    // A navigation or response became a download: ours to ask about until it ends.
    void take_download(WebViewRecord&, WKDownload*);
    void forget_download(DownloadId);
    void menu_item_chosen(MenuHandle);
    void show_about(MenuHandle);

  private:
    void run_loop() override;
    void quit_loop() override;
    void queue_wake() override;
    void answer_request(OpenRequest&, SchemeResponse) override;
    void refuse_request(OpenRequest&) override;
    void start_body_read(RequestId, OpenRequest&, std::size_t cap) override;
    void stop_body_read(OpenRequest&) override;

    void close_quietly();
    void wait_for_stored_data();
    Status watch_quit_signals();
    void unwatch_quit_signals();
    void watch_appearance();
    void unwatch_appearance();
    void withdraw_saves_of(WebViewId);
    void drop_downloads();
    // The native menus made from one tree: its items, and the submenus AppKit is told about while
    // the tree is the menu bar shown.
    struct BuiltMenu {
        std::map<MenuHandle, NSMenuItem*> items;
        NSMenu* windows = nullptr;
        NSMenu* help = nullptr;
        NSMenu* services = nullptr;
    };
    NSMenu* build_menu(const MenuElement&, BuiltMenu&);
    NSMenuItem* build_item(const MenuElement&, BuiltMenu&);
    void remember_item(const MenuElement&);
    void forget_unshown_items();

    CFRunLoopSourceRef m_wake_source = nullptr;
    id m_app_delegate = nullptr;
    id m_appearance_observer = nullptr; // of NSApp's effectiveAppearance
    Theme m_theme = Theme::Light;       // as last reported
    id m_signal_observer = nullptr;
    NSFileHandle* m_signal_reader = nullptr;
    CVScriptMessageHandler* m_message_handler = nullptr;
    CVSchemeHandler* m_scheme_handler = nullptr;
    CVMenuTarget* m_menu_target = nullptr;
    bool m_launched = false;
    bool m_termination_pending = false; // AppKit waits for replyToApplicationShouldTerminate:
    bool m_used_default_store = false;  // a web view kept its data in the persistent store
    std::map<DownloadId, CVDownload*> m_downloads;
    std::map<MenuHandle, ItemRecord> m_items;
    std::map<WindowId, BuiltMenu> m_bars;
    std::list<BuiltMenu> m_popups; // context menus being tracked
    NSMutableArray* m_timers = nullptr;
};

// Shared between the backend's files.
WindowGeometry measure_window(const WindowRecord&);
void activate_app();
void configure_webview(WKWebViewConfiguration*, const WebViewSettings&, bool element_fullscreen);
// Shows the alert as a sheet on the web view's window; `reply` gets the response exactly once
// (NSModalResponseCancel when there is no window or the web view goes first).
void ask_on_sheet(WebViewRecord&, NSAlert*, void (^reply)(NSModalResponse));
void withdraw_questions(WebViewRecord&);
// The responder-chain action AppKit gives an item of this role; null for roles handled here.
SEL role_action(MenuRole);
// The pointer, for window_action().
void set_cursor_visible(bool);
void grab_cursor(bool);
void set_cursor(CursorIcon);
void move_cursor(LogicalPoint);
void start_window_move(NSWindow*);
// Follows the held button, resizing from `edge`, until it is released.
void start_window_resize(NSWindow*, ResizeEdge);

} // namespace corvanta::native::macos
