// The conformance suite's harness for the GTK backend: real WebKitGTK pages and scripts, the
// user's hands through xdotool, GTK's own question dialogs.

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/gtk/gtk_backend.hpp"
#include "suite/harness.hpp"
#include "suite/x11_input.hpp"
#include "support/overloaded.hpp"

namespace corvanta::native::conformance {
namespace {

std::string js(const std::string& text) {
    return nlohmann::json(text).dump();
}

std::string post(const std::string& expression) {
    return std::string("window.__NUVET_IPC_POST__(JSON.stringify({__NUVET_INVOKE_KEY__: ") + js(k_key) +
           ", m: String(" + expression + ")}))";
}

GtkMessageDialog* open_question() {
    GtkMessageDialog* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* w = toplevels; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_MESSAGE_DIALOG(w->data);
    g_list_free(toplevels);
    return found;
}

class GtkHarness final : public Harness {
  public:
    std::string name() const override { return "gtk"; }
    std::unique_ptr<Backend> make_backend() override { return std::make_unique<gtk::GtkBackend>(); }

    std::string render(const Page& page) override {
        std::string html;
        for (const std::string& frame : page.frames)
            html += "<iframe src=" + js(frame) + "></iframe>";
        html += "<script>";
        for (const std::string& text : page.posts)
            html += post(js(text)) + ";";
        for (const PageFetch& f : page.fetches) {
            html +=
                "fetch('ipc://localhost/' + " + js(f.path) + ", {method: " + js(f.method) + ", headers: {";
            for (const auto& [name, value] : f.headers)
                html += js(name) + ": " + js(value) + ",";
            html += "}";
            if (f.body_bytes)
                html += ", body: new Uint8Array(" + std::to_string(f.body_bytes) + ").map((_, i) => i % " +
                        std::to_string(f.modulus) + ")";
            html += "}).then(async (r) => " +
                    post(js(f.path) + " + '|' + r.status + '|' + r.headers.get('Nuvet-Response') + '|' + "
                                      "await r.text()") +
                    ", () => " + post(js(f.path + "|failed")) + ");";
        }
        html += "</script>";
        return html;
    }
    std::string page_content_type() const override { return "text/html"; }

    std::string script(const Script& s) override {
        return std::visit(
            Overloaded{
                [](const script::Post& p) { return post(js(p.text)); },
                [](const script::Navigate& n) { return "location.href = " + js(n.url); },
                [](const script::Throw& t) { return "throw new RangeError(" + js(t.message) + ")"; },
                [](const script::Flag& f) { return std::string(f.value ? "1 === 1" : "1 === 2"); },
                [](const script::Number&) { return std::string("1"); },
                [](const script::Back&) { return std::string("history.back()"); },
                // Without a location service an allowed request still fails, but as unavailable (2),
                // not denied (1).
                [](const script::AskPermission&) {
                    return "navigator.geolocation.getCurrentPosition(() => " + post("'permission:granted'") +
                           ", (e) => " + post("e.code === 1 ? 'permission:denied' : 'permission:granted'") +
                           ")";
                },
            },
            s);
    }
    PermissionKind permission_kind() const override { return PermissionKind::Other; }

    bool press(const std::string& title, const Accelerator& keys) override {
        return x11::press(title, keys, x11::Command::Super);
    }
    bool click(LogicalPoint at) override { return x11::click(at); }

    bool question_shown() override { return open_question() != nullptr; }
    void answer_question(bool allow) override {
        if (GtkMessageDialog* question = open_question())
            gtk_dialog_response(GTK_DIALOG(question), allow ? GTK_RESPONSE_YES : GTK_RESPONSE_NO);
    }
    bool engine_stand_in() const override { return false; }
};

} // namespace

Harness& harness() {
    static GtkHarness instance;
    return instance;
}

} // namespace corvanta::native::conformance
