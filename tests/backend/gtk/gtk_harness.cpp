// The conformance suite's harness for the GTK backend: real WebKitGTK pages and scripts, the
// user's hands through xdotool, GTK's own question dialogs.

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "base/overloaded.hpp"
#include "gtk/gtk_fixture.hpp"
#include "suite/harness.hpp"
#include "suite/x11_input.hpp"

namespace corvanta::native::conformance {
namespace {

// Turns the suite's abstract pages, scripts and user actions into GTK ones. Pages and scripts
// become HTML and JavaScript text, keyboard and mouse input goes through the x11 helpers, and
// dialogs are looked up afresh among GTK's toplevels on each call. No dialog pointer is held
// between calls, so a dialog that has closed is simply no longer found.
class GtkHarness final : public Harness {
  public:
    std::string name() const override { return "gtk"; }
    std::unique_ptr<Backend> make_backend() override { return std::make_unique<gtk::GtkBackend>(); }
    MenuKeyOrder menu_keys() const override { return MenuKeyOrder::PageFirst; }

    // The script comes last because an inline script runs as soon as the parser reaches it: by
    // then the frames and the link are already in the document. The double quotes that js() puts
    // around an address also delimit the HTML attribute.
    std::string render(const Page& page) override {
        std::string html;
        for (const std::string& frame : page.frames)
            html += "<iframe src=" + js(frame) + "></iframe>";
        // The link is stretched over the whole viewport, so a click at any point of the page lands
        // on it.
        if (!page.new_window_link.empty())
            html += "<a href=" + js(page.new_window_link) +
                    " target=_blank style='position: fixed; inset: 0; display: block'>new window</a>";
        html += "<script>";
        // post() takes a JavaScript expression, not plain text, hence the inner js() that makes
        // the text a literal.
        for (const std::string& text : page.posts)
            html += post(js(text)) + ";";
        for (const PageFetch& f : page.fetches) {
            html +=
                "fetch('ipc://localhost/' + " + js(f.path) + ", {method: " + js(f.method) + ", headers: {";
            // The comma left after the last header is legal in a JavaScript object literal.
            for (const auto& [name, value] : f.headers)
                html += js(name) + ": " + js(value) + ",";
            html += "}";
            // The body is a counting pattern: 5 bytes with modulus 3 are 0, 1, 2, 0, 1. A size of
            // 0 sends no body at all.
            if (f.body_bytes)
                html += ", body: new Uint8Array(" + std::to_string(f.body_bytes) + ").map((_, i) => i % " +
                        std::to_string(f.modulus) + ")";
            // Each fetch posts one line, path|status|Nuvet-Response|body, such as "a|200|ok|hi"
            // for path "a"; a missing header reads "null". A rejected fetch posts "a|failed"
            // instead. The callback is async because the posted expression awaits the body.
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
                [](const script::Download& d) {
                    // The braces give the constant a scope of its own, so the script can run
                    // repeatedly in one page without a redeclaration error.
                    return "{ const a = document.createElement('a'); a.href = " + js(d.url) +
                           "; a.download = " + js(d.name) +
                           "; document.body.appendChild(a); a.click(); a.remove(); }";
                },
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
    bool ask_close(const std::string& title) override { return x11::ask_close(title); }
    bool shows_window(const std::string& title) override { return x11::shows_window(title); }
    bool window_manager(bool on) override { return x11::window_manager(on); }

    bool question_shown() override { return open_question() != nullptr; }
    // open_question() passes over error dialogs, so an alert on screen is not answered by mistake.
    // With no question open this does nothing.
    void answer_question(bool allow) override {
        if (GtkMessageDialog* question = open_question())
            gtk_dialog_response(GTK_DIALOG(question), allow ? GTK_RESPONSE_YES : GTK_RESPONSE_NO);
    }
    std::optional<SaveDialog> save_dialog() override {
        GtkFileChooser* chooser = open_save_dialog();
        if (!chooser)
            return std::nullopt;
        SaveDialog shown;
        // The folder and name are newly allocated strings that must be freed here, and either may
        // be null, which becomes an empty string. The label's text further down belongs to the
        // label and must not be freed.
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        shown.folder = folder ? folder : "";
        g_free(folder);
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        shown.name = name ? name : "";
        g_free(name);
        GtkWidget* extra = gtk_file_chooser_get_extra_widget(chooser);
        if (extra && GTK_IS_LABEL(extra))
            shown.detail = gtk_label_get_text(GTK_LABEL(extra));
        return shown;
    }
    // A full path in the name entry, as a user may type it; the response straight to the dialog
    // skips GTK's replace question, which counts as answered yes.
    void answer_save_dialog(const std::optional<std::string>& path) override {
        GtkFileChooser* chooser = open_save_dialog();
        if (!chooser)
            return;
        // The name must be set before the response, because response handlers run inside
        // gtk_dialog_response and may read the chooser at once. Without a path the answer is
        // Cancel and the name stays as it was.
        if (path)
            gtk_file_chooser_set_current_name(chooser, path->c_str());
        gtk_dialog_response(GTK_DIALOG(chooser), path ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    }
    std::optional<std::string> alert_shown() override {
        GtkMessageDialog* alert = open_message(true);
        if (!alert)
            return std::nullopt;
        gchar *text = nullptr, *detail = nullptr;
        // g_object_get hands out copies, so both strings are freed once joined. The newline is
        // there even without a secondary text: an alert saying "Failed" alone gives "Failed"
        // followed by a line break.
        g_object_get(alert, "text", &text, "secondary-text", &detail, nullptr);
        std::string shown = std::string(text ? text : "") + "\n" + (detail ? detail : "");
        g_free(text);
        g_free(detail);
        return shown;
    }
    void dismiss_alert() override {
        if (GtkMessageDialog* alert = open_message(true))
            gtk_dialog_response(GTK_DIALOG(alert), GTK_RESPONSE_CLOSE);
    }
    bool engine_stand_in() const override { return false; }
};

} // namespace

// The one harness of the process, made on the first call and kept until exit, so callers may hold
// on to the reference.
Harness& harness() {
    static GtkHarness instance;
    return instance;
}

} // namespace corvanta::native::conformance
