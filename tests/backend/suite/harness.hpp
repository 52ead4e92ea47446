#pragma once
// What the conformance suite needs from the engine and desktop around a backend, beyond the native
// interface itself: pages and scripts in the engine's own language, and the user's hands. One
// implementation per backend (gtk/, appkit/); the suite's tests use nothing else.

#include <memory>
#include <optional>
#include <string>

#include "native/backend.hpp"
#include "suite/page.hpp"

namespace corvanta::native::conformance {

class Harness {
  public:
    virtual ~Harness() = default;

    // "gtk" or "appkit", for checks one backend cannot run.
    virtual std::string name() const = 0;
    virtual std::unique_ptr<Backend> make_backend() = 0;
    // The key order the program asks of this backend (the core's menu conventions).
    virtual MenuKeyOrder menu_keys() const = 0;

    // The bytes served for a page, and their content type.
    virtual std::string render(const Page&) = 0;
    virtual std::string page_content_type() const = 0;
    virtual std::string script(const Script&) = 0;
    // What script::AskPermission asks for.
    virtual PermissionKind permission_kind() const = 0;

    // The user's hands, through the X server: a key combination as a menu shows it (the
    // platform's own modifiers) on the window with this title, and a click at a point of the screen.
    virtual bool press(const std::string& window_title, const Accelerator&) = 0;
    virtual bool click(LogicalPoint screen) = 0;
    // The window manager's close button (a close request, nothing more) on the window with this
    // title, and whether a visible window with exactly this title is on the screen.
    virtual bool ask_close(const std::string& window_title) = 0;
    virtual bool shows_window(const std::string& window_title) = 0;
    // Starts (true) or ends (false) a window manager, which maximizing and minimizing need; the
    // fixture ends one still running when a test ends.
    virtual bool window_manager(bool on) = 0;

    // A question the backend put on screen for a permission, and the user's answer to it.
    virtual bool question_shown() = 0;
    virtual void answer_question(bool allow) = 0;

    // The save dialog on screen as the user sees it (none: no dialog), and the user's answer to it:
    // a path (any question about replacing a file there answered yes), or none to cancel.
    struct SaveDialog {
        std::string folder, name, detail;
    };
    virtual std::optional<SaveDialog> save_dialog() = 0;
    virtual void answer_save_dialog(const std::optional<std::string>& path) = 0;
    // The alert on screen (its text, then its detail, one per line), and its dismissal.
    virtual std::optional<std::string> alert_shown() = 0;
    virtual void dismiss_alert() = 0;

    // Whether the engine stands in for WebKit (so only what the stand-in acts out is seen).
    virtual bool engine_stand_in() const = 0;
};

// The harness of the backend this test program is built for.
Harness& harness();

// The run's key, which call messages carry at their top level, and the size cap of one message.
inline constexpr const char* k_key = "Tst.Key:9+=^!/*?&<>@";
inline constexpr std::size_t k_cap = 64 * 1024;

} // namespace corvanta::native::conformance
