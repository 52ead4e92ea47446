#pragma once
// The boundary between the portable core and a platform backend (GTK here, AppKit later). The
// backend makes windows and web views, carries out requests and reports raw facts; it decides
// nothing. Values are plain structs; nothing here throws, and no platform or JSON type crosses.
//
// Threads: every member is called on the main thread only, except wake(). The core does its own
// posting to the main thread; the backend never hops on its own. A call may report facts before
// it returns where the platform does so synchronously (closing a window reports it closing).

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "native/desktop.hpp"
#include "native/facts.hpp"
#include "native/process.hpp"
#include "native/units.hpp"
#include "native/webview.hpp"
#include "native/window.hpp"

namespace corvanta::native {

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Result<ProcessFacts> init(Listener&, const ProcessSpec&) = 0;
    // Runs the loop on the calling (main) thread until stop() is called.
    virtual void run() = 0;
    virtual void stop() = 0;
    // Any thread: makes the loop report fact::Woken soon, never inside the call.
    virtual void wake() = 0;
    // Runs `task` on the main thread once `delay` has passed.
    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    // The application's appearance, for every window: none follows the system's.
    virtual void set_appearance(std::optional<Theme>) = 0;
    virtual void app_action(AppAction) = 0;

    // Builds the window from its spec's properties, in their order, and shows it if asked.
    virtual Status create_window(const WindowSpec&) = 0;
    virtual void change_window(WindowId, const WindowChange&) = 0;
    virtual void window_action(WindowId, WindowAction) = 0;
    virtual std::optional<WindowSnapshot> window_snapshot(WindowId) = 0;

    // A window's menu bar, built anew; none removes it. The content area keeps its size.
    // Predefined roles are carried out by the platform: Quit reports fact::QuitAsked, Close Window
    // fact::CloseAsked, About shows the panel; items without role report fact::MenuActivated.
    virtual void set_menu_bar(WindowId, const std::optional<MenuElement>& menu) = 0;
    // Every native item made for the element (in any window's bar or an open context menu) shows
    // `state`; an element shown nowhere is no error. Nothing is reported, a check item's flip
    // included.
    virtual void update_menu_item(MenuHandle, const MenuItemState& state) = 0;
    // Shows the menu's children as a context menu over the window, at `at` (logical, from the
    // content area's top-left corner) or at the pointer.
    virtual void popup_menu(WindowId, const MenuElement& menu, std::optional<LogicalPoint> at) = 0;

    virtual Status create_webview(WindowId, const WebViewSpec&) = 0;
    virtual void change_webview(WebViewId, const WebViewChange&) = 0;
    virtual void webview_action(WebViewId, WebViewAction) = 0;
    // Runs the script, as a statement block, in the main frame's document `document` (as reported
    // by fact::DocumentShown) and nowhere else: when the main frame shows another document by the time the
    // script would run, it does not run. `done` (may be empty) runs on the main thread with the outcome: an
    // error when the script threw, did not compile, the document or the web view is gone.
    using ScriptDone = std::function<void(Status)>;
    virtual void evaluate_script(WebViewId, DocumentId document, const std::string& script,
                                 ScriptDone done = {}) = 0;
    // As evaluate_script, but in a script world of the shell's own: it shares the page's document,
    // not its globals or prototypes, so nothing the page replaced runs in it. `done` receives the
    // script's value when that is a boolean; an error otherwise.
    using FlagDone = std::function<void(Result<bool>)>;
    virtual void evaluate_in_shell_world(WebViewId, const std::string& script, FlagDone done) = 0;

    // Exactly once per request; dropped when the request was cancelled or its view is gone.
    virtual void finish_scheme_request(RequestId, SchemeResponse) = 0;
    // Ends a request with a network-level failure (the page's fetch rejects), at once.
    virtual void fail_scheme_request(RequestId) = 0;
    // Reads the request's body without blocking the loop; fact::SchemeBodyRead follows, never
    // inside this call. A body longer than `cap` bytes is not kept: its outcome is TooLarge. A
    // body is read once (a second read fails); for a request that has ended nothing follows.
    virtual void read_scheme_body(RequestId, std::size_t cap) = 0;

    // Shows the alert modal to the window, above what it shows; nothing is reported.
    virtual void show_alert(WindowId, const Alert&) = 0;

    virtual Desktop desktop() = 0;

    // Once the loop has ended for good: closes whatever is still open without reporting it and
    // lets the web engine write what pages stored (local storage, IndexedDB, cookies) before the
    // process ends, waiting for that at most ProcessSpec::shut_down_limit. Nothing is reported
    // from here on; a second call does nothing.
    virtual void shut_down() = 0;
};

} // namespace corvanta::native
