#pragma once
// Web views: their settings, the scheme requests and call messages their pages send, and what a
// page may ask the shell's consent for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "native/units.hpp"

namespace corvanta::native {

struct UserScript {
    std::string source;
    bool main_frame_only = true;
};

// How the engine behaves for one web view, decided by the core.
struct WebViewSettings {
    std::optional<std::string> user_agent; // replaces the engine's whole text
    bool javascript_enabled = true;
    bool media_needs_user_gesture = false;
    bool tab_reaches_links = true;
    bool history_swipe_gestures = false;
    bool developer_tools = false;
    // Keeping pages alive in a back-forward cache would bring documents back without a fresh
    // start; the bridge needs every visit to be a new document.
    bool back_forward_cache = false;
    bool echo_console = false; // page console lines also go to the process's standard output
};

// One property of a web view each, as for windows: a new web view takes its properties through
// the same code as a later change.
namespace webview_change {
struct Visible {
    bool value = true; // a web view that becomes visible takes the keyboard focus
};
struct Background { // drawn before and behind the page; none: the engine's own
    std::optional<Rgba> colour;
};
struct Zoom { // the page's zoom factor, above 0; 1 is 100 %
    double factor = 1;
};
} // namespace webview_change

using WebViewChange = std::variant<webview_change::Visible, webview_change::Background, webview_change::Zoom>;

// The items the engine puts in its own context menu (a page's and the shell's menus aside), by
// what they do. Items the backend cannot name are Other.
enum class EngineMenuItem : std::uint8_t {
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    CopyLink,         // the link's address
    CopyImage,        // the picture itself
    CopyImageAddress, // the picture's address
    CopyMediaAddress, // a video's or a sound's address
    Spelling,         // guesses, ignore, learn
    InputMethods,     // input methods and Unicode control characters
    DownloadLink,
    DownloadImage,
    DownloadMedia,
    OpenLink,        // in this web view
    OpenInNewWindow, // a link, a picture, a frame or media
    Back,
    Forward,
    Stop,
    Reload,
    Inspect,
    MediaControls, // play, pause, mute, controls, loop, full screen of a video
    Other,
    Count_
};

// The engine's context-menu items a web view keeps; the others are left out of the menu.
class EngineMenuItems {
  public:
    constexpr EngineMenuItems() = default;
    static constexpr EngineMenuItems all() {
        EngineMenuItems set;
        set.m_bits = (1u << unsigned(EngineMenuItem::Count_)) - 1;
        return set;
    }
    constexpr EngineMenuItems& keep(EngineMenuItem item, bool kept = true) {
        std::uint32_t bit = 1u << unsigned(item);
        m_bits = kept ? m_bits | bit : m_bits & ~bit;
        return *this;
    }
    constexpr bool keeps(EngineMenuItem item) const { return m_bits & (1u << unsigned(item)); }
    constexpr bool operator==(const EngineMenuItems&) const = default;

  private:
    std::uint32_t m_bits = 0;
};

struct WebViewSpec {
    WebViewId id = 0;
    std::string label;
    std::string url; // empty or "about:blank": nothing is loaded
    WebViewSettings settings;
    std::vector<UserScript> scripts; // in injection order, all at document start
    bool drag_drop_enabled = true;
    bool incognito = false; // website data in memory only, never in the persistent store
    EngineMenuItems engine_menu = EngineMenuItems::all();
    std::vector<WebViewChange> properties;
};

enum class WebViewAction {
    Reload,
    Focus, // the web view takes the keyboard focus within its window
    // The platform's print dialog for the page, modal; printing goes on after the call returns.
    PrintDialog,
    // Every kind of website data in the web view's data store, whatever its age.
    ClearWebsiteData,
    GoBack,    // one step back in the page history; nothing when there is none
    GoForward, // one step forward in the page history; nothing when there is none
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

struct SchemeResponse {
    int status = 200;
    std::vector<Header> headers; // Content-Type travels here
    std::vector<std::uint8_t> body;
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
struct PermissionRequest {
    PermissionKind kind = PermissionKind::Other;
    // The web view's main-frame document as last announced; empty between a commit and its
    // announcement, and for a document that runs no script.
    std::string document_url;
};

// What the user is asked when the core lets them decide.
struct PermissionQuestion {
    std::string text;   // names the asking site and what it wants
    std::string detail; // the question itself
};

// A download the engine has a name for and is about to write; nothing is written before the
// user chose where.
struct SaveRequest {
    WebViewId webview = 0;
    DownloadId download = 0;
    std::string url;            // what is downloaded (http, blob:, data: ...)
    std::string suggested_name; // the site's name for the file, as the engine has it
    std::string page_url;       // the web view's address when the engine asked
};

// The save dialog the core lets the backend show, modal to the web view's window. The platform's
// dialog confirms before it replaces a file.
struct SaveQuestion {
    std::string title;
    std::string directory; // where the dialog starts
    std::string file_name; // the name it offers, a plain file name
    std::string detail;    // names the site the file comes from
};

// A message with one button that dismisses it, modal to its window.
struct Alert {
    std::string text;   // what happened, in short
    std::string detail; // the rest
};

// The pointer's side buttons, numbered as pages number them.
enum class SideButton { Back = 3, Forward = 4 };
// Pointer buttons held down.
struct MouseButtons {
    bool primary = false, secondary = false, auxiliary = false, back = false, forward = false;
    bool operator==(const MouseButtons&) const = default;
};
// Modifier keys held, by the key's own name (on Linux: Control, Super, Shift, Alt).
struct PointerModifiers {
    bool control = false, command = false, shift = false, option = false;
    bool operator==(const PointerModifiers&) const = default;
};
// A side button went down (pressed) or up over a web view. The engine does not hand these to
// pages, so it has not seen this one either.
struct SideButtonEvent {
    SideButton button = SideButton::Back;
    bool pressed = true;
    LogicalPoint position; // from the web view's top-left corner
    MouseButtons held;     // the buttons down once this press or release has happened
    int click_count = 1;
    PointerModifiers modifiers;
    double page_zoom = 1; // the web view's zoom factor at the time
    bool operator==(const SideButtonEvent&) const = default;
};

enum class DragPhase { Entered, Over, Dropped, Left };
// Started when the main frame committed a new address, Finished when it loaded, Failed when the
// load ended without a page (nothing is shown in its place).
enum class LoadPhase { Started, Finished, Failed };

} // namespace corvanta::native
