#pragma once
// What the backend reports to the core: one stream of facts, and the few questions that need an
// answer before the backend can go on. Both arrive on the main thread only.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "native/units.hpp"
#include "native/webview.hpp"
#include "native/window.hpp"

namespace corvanta::native {

namespace fact {

struct Launched {};  // the loop has started: the core's ready event
struct Woken {};     // posted work is waiting (see Backend::wake)
struct QuitAsked {}; // the platform's quit (menu Quit, session end, a signal): no close events
// A normal, check or icon item was chosen (a click or its accelerator). A check item's native
// state is left to the core, which flips its record and updates the item.
struct MenuActivated {
    MenuHandle handle = 0;
};
// Bring All to Front was chosen on a platform without such an action of its own: the core brings
// the windows forward. `window` is the one whose menu was used.
struct WindowsToFrontAsked {
    WindowId window = 0;
};

struct WindowGeometryChanged {
    WindowId window = 0;
    WindowGeometry geometry;
};
struct CloseAsked { // the close button or a window-manager close
    WindowId window = 0;
};
struct WindowClosing { // the native window is going away
    WindowId window = 0;
};
struct FocusChanged {
    WindowId window = 0;
    bool focused = false;
};
struct ScaleChanged {
    WindowId window = 0;
    double scale_factor = 1;
};
struct ThemeChanged {
    WindowId window = 0;
    Theme theme = Theme::Light;
};
// Entering or leaving full screen started (true) or ended (false); resizes in between belong to it.
struct FullScreenTransition {
    WindowId window = 0;
    bool in_transition = false;
};
struct WindowStateChanged { // reported only on a change
    WindowId window = 0;
    WindowState state;
};
struct FileDrag {
    WindowId window = 0;
    DragPhase phase = DragPhase::Entered;
    std::vector<std::string> paths;
    LogicalPoint position;
};

struct SchemeRequested {
    SchemeRequest request;
};
struct SchemeBodyRead { // answers Backend::read_scheme_body
    RequestId request = 0;
    SchemeBody body;
};
struct RequestCancelled {
    RequestId request = 0;
};
struct ScriptMessaged {
    WebViewId webview = 0;
    ScriptMessage message;
};
// The backend dropped a call message whose invoke key was wrong (or that was over the size cap)
// before it crossed; the core still reports it.
struct MessageRefused {
    WebViewId webview = 0;
};
// The main frame now shows a new document (a load committed, a page came back from history, or a
// process swap put a new document in place).
struct DocumentShown {
    WebViewId webview = 0;
    DocumentId document = 0;
    std::string url;
};
// The user's answer to a permission question the core let the backend ask.
struct PermissionAnswered {
    WebViewId webview = 0;
    PermissionRequest request;
    bool granted = false;
};
// The save dialog of a download closed: a place was chosen (the download goes on to it) or not
// (the download was cancelled and wrote nothing). Reported once for every question shown,
// also when its window went first.
struct SaveAnswered {
    WebViewId webview = 0;
    DownloadId download = 0;
    bool chosen = false;
};
// A download with a chosen place ended: written in full, or failed (what it wrote so far is
// gone). Reported once for every download whose place was chosen.
struct DownloadEnded {
    WebViewId webview = 0;
    DownloadId download = 0;
    std::string path;
    std::optional<std::string> failure; // the engine's reason
};
struct PageLoad {
    WebViewId webview = 0;
    std::string url;
    LoadPhase phase = LoadPhase::Started;
};
struct WebProcessEnded {
    WebViewId webview = 0;
};
struct SideMouseButton {
    WebViewId webview = 0;
    SideButtonEvent event;
};

} // namespace fact

using Fact =
    std::variant<fact::Launched, fact::Woken, fact::QuitAsked, fact::MenuActivated, fact::WindowsToFrontAsked,
                 fact::WindowGeometryChanged, fact::CloseAsked, fact::WindowClosing, fact::FocusChanged,
                 fact::ScaleChanged, fact::ThemeChanged, fact::FullScreenTransition, fact::WindowStateChanged,
                 fact::FileDrag, fact::SchemeRequested, fact::SchemeBodyRead, fact::RequestCancelled,
                 fact::ScriptMessaged, fact::MessageRefused, fact::DocumentShown, fact::PermissionAnswered,
                 fact::SaveAnswered, fact::DownloadEnded, fact::PageLoad, fact::WebProcessEnded,
                 fact::SideMouseButton>;

namespace ask {

struct Navigation { // a main-frame or subframe navigation is about to start
    WebViewId webview = 0;
    std::string url;
};
struct NewWindow { // the page asked for another window (window.open, a link to a new target)
    WebViewId webview = 0;
    std::string url;
};
// A link or navigation is to be saved instead of shown (a download attribute, a context-menu
// download item). Allow lets the engine fetch it, which then asks Listener::save_question; Deny
// cancels it.
struct Download {
    WebViewId webview = 0;
    std::string url;
};
// A main-frame response arrived: Allow shows it; Deny drops it and keeps the current page;
// AskUser turns it into a download, which asks Listener::save_question.
struct Response {
    WebViewId webview = 0;
    std::string url;
    bool displayable = true; // the engine can show this content type
    bool attachment = false; // the response asks to be saved (Content-Disposition: attachment)
};
// A load ended without a page: Allow shows the engine's error page; Deny keeps what was shown.
struct LoadFailed {
    WebViewId webview = 0;
    std::string url;
};
// Full screen, pointer lock, camera, microphone and the like. Full screen is decided on the spot:
// AskUser refuses it.
struct Permission {
    WebViewId webview = 0;
    PermissionRequest request;
};

} // namespace ask

using Ask = std::variant<ask::Navigation, ask::NewWindow, ask::Download, ask::Response, ask::LoadFailed,
                         ask::Permission>;
enum class Verdict { Deny, Allow, AskUser };

// The core's side. Main thread only; a fact may arrive inside a backend call that causes it
// (closing a window reports WindowClosing before close returns).
class Listener {
  public:
    virtual ~Listener() = default;
    virtual void on_fact(Fact) = 0;
    virtual Verdict on_ask(const Ask&) = 0;
    // The words of a permission question the core answered AskUser to.
    virtual PermissionQuestion permission_question(const PermissionRequest&) = 0;
    // The save dialog for a download the engine is about to write; none: the download is
    // cancelled unasked. A question shown is followed by fact::SaveAnswered.
    virtual std::optional<SaveQuestion> save_question(const SaveRequest&) = 0;
};

} // namespace corvanta::native
