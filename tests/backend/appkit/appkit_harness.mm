// The conformance suite's harness for the AppKit backend on GNUstep: pages and scripts in the
// WebKit stand-in's language, the user's hands through xdotool (GNUstep reads the left Alt key
// as Command), sheets answered through the AppKit stand-in.

#import <Foundation/Foundation.h>

#include <nlohmann/json.hpp>

#include "base/overloaded.hpp"
#include "native/make_backend.hpp"
#include "stand_ins/stand_ins.hpp"
#include "suite/harness.hpp"
#include "suite/x11_input.hpp"

namespace corvanta::native::conformance {
namespace {

using nlohmann::json;

std::string envelope(const std::string& text) {
    return json{{"__NUVET_INVOKE_KEY__", k_key}, {"m", text}}.dump();
}

class AppKitHarness final : public Harness {
  public:
    std::string name() const override { return "appkit"; }
    std::unique_ptr<Backend> make_backend() override { return native::make_backend(); }
    MenuKeyOrder menu_keys() const override { return MenuKeyOrder::Platform; }

    // A test page for the WebKit stand-in: what the page posts, its frames and its requests.
    std::string render(const Page& page) override {
        json fetches = json::array();
        for (const PageFetch& f : page.fetches) {
            json headers = json::object();
            for (const auto& [name, value] : f.headers)
                headers[name] = value;
            fetches.push_back({{"path", f.path},
                               {"method", f.method},
                               {"headers", headers},
                               {"body_bytes", f.body_bytes},
                               {"modulus", f.modulus}});
        }
        return json{{"handler", "ipc"},      {"key", k_key},       {"posts", page.posts},
                    {"frames", page.frames}, {"fetches", fetches}, {"new_window_link", page.new_window_link}}
            .dump();
    }
    std::string page_content_type() const override { return "text/html"; }

    std::string script(const Script& s) override {
        return std::visit(
            Overloaded{
                [](const script::Post& p) {
                    return json{{"post", envelope(p.text)}, {"handler", "ipc"}}.dump();
                },
                [](const script::Navigate& n) {
                    return json{{"navigate", n.url}}.dump();
                },
                [](const script::Throw& t) {
                    return json{{"throw", t.message}}.dump();
                },
                [](const script::Flag& f) {
                    return json{{"value", f.value}}.dump();
                },
                [](const script::Number&) {
                    return json{{"value", 1}}.dump();
                },
                [](const script::Back&) {
                    return json{{"back", true}}.dump();
                },
                [](const script::Download& d) {
                    return json{{"download", d.url}, {"name", d.name}}.dump();
                },
                [](const script::AskPermission&) {
                    return json{{"ask", "microphone"}, {"key", k_key}, {"handler", "ipc"}}.dump();
                },
            },
            s);
    }
    PermissionKind permission_kind() const override { return PermissionKind::Microphone; }

    bool press(const std::string& title, const Accelerator& keys) override {
        return x11::press(title, keys, x11::Command::Alt);
    }
    bool click(LogicalPoint at) override { return x11::click(at); }
    bool ask_close(const std::string& title) override { return x11::ask_close(title); }
    bool shows_window(const std::string& title) override { return x11::shows_window(title); }
    bool window_manager(bool on) override { return x11::window_manager(on); }

    bool question_shown() override { return stand_in::sheet_shown(); }
    void answer_question(bool allow) override { stand_in::answer_sheet(allow); }
    std::optional<SaveDialog> save_dialog() override {
        std::optional<stand_in::SavePanel> panel = stand_in::save_panel_shown();
        if (!panel)
            return std::nullopt;
        return SaveDialog{panel->folder, panel->name, panel->message};
    }
    void answer_save_dialog(const std::optional<std::string>& path) override {
        stand_in::answer_save_panel(path);
    }
    std::optional<std::string> alert_shown() override { return stand_in::notice_text(); }
    void dismiss_alert() override { stand_in::dismiss_notice(); }
    bool engine_stand_in() const override { return true; }
};

} // namespace

Harness& harness() {
    static AppKitHarness instance;
    return instance;
}

} // namespace corvanta::native::conformance
