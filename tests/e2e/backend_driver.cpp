// A stand-in core for trying the GTK backend alone: one window, one web view, answers for the
// "nuvet" scheme, reload after a content-process crash, close and quit. It logs every fact.

#include <cstdio>
#include <string>

#include "base/overloaded.hpp"
#include "native/make_backend.hpp"

namespace {

using namespace corvanta::native;
using corvanta::Overloaded;

constexpr const char* k_user_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
    "Gecko) Chrome/120.0.0.0 Safari/537.36";

// The backend calls in here from its loop. Facts come through on_fact, which logs or hands them to
// the private handlers, and questions come through on_ask, which must answer on the spot. A run
// goes from on_launched, which opens window 1 with web view 1, through close asked and window
// closing to stop(), which makes run() in main return.
class Driver final : public Listener {
  public:
    Driver(Backend& backend, std::string url) : m_backend(backend), m_url(std::move(url)) {}

    // The fact is taken by value and visited as an lvalue, so handlers can move the request, body
    // or message out of it. No generic handler stands at the end: a new kind of fact fails to
    // compile here until someone decides what the driver does with it.
    void on_fact(Fact fact) override {
        std::visit(
            Overloaded{
                [&](fact::Launched&) { on_launched(); },
                [&](fact::Woken&) {},
                [&](fact::QuitAsked&) { on_quit(); },
                [&](fact::MenuActivated&) {},
                [&](fact::WindowsToFrontAsked&) {},
                [&](fact::WindowGeometryChanged& f) { on_window_geometry(f.window, f.geometry); },
                [&](fact::CloseAsked& f) { on_close_asked(f.window); },
                [&](fact::WindowClosing&) { on_window_closing(); },
                [&](fact::FocusChanged& f) { std::fprintf(stderr, "driver: focus %d\n", f.focused); },
                [&](fact::ScaleChanged& f) { std::fprintf(stderr, "driver: scale %g\n", f.scale_factor); },
                [&](fact::ThemeChanged& f) {
                    std::fprintf(stderr, "driver: theme %s\n", f.theme == Theme::Dark ? "dark" : "light");
                },
                [&](fact::FullScreenTransition& f) {
                    std::fprintf(stderr, "driver: full-screen transition %d\n", f.in_transition);
                },
                [&](fact::WindowStateChanged& f) {
                    std::fprintf(stderr, "driver: state maximized %d minimized %d full screen %d\n",
                                 f.state.maximized, f.state.minimized, f.state.fullscreen);
                },
                [&](fact::FileDrag& f) {
                    std::fprintf(stderr, "driver: drag %d (%zu paths) at %g,%g\n", int(f.phase),
                                 f.paths.size(), f.position.x, f.position.y);
                },
                [&](fact::SchemeRequested& f) { on_scheme_request(std::move(f.request)); },
                [&](fact::SchemeBodyRead& f) { on_scheme_body(f.request, std::move(f.body)); },
                [&](fact::RequestCancelled& f) {
                    std::fprintf(stderr, "driver: request %llu cancelled\n", (unsigned long long)f.request);
                },
                [&](fact::ScriptMessaged& f) { on_script_message(std::move(f.message)); },
                [&](fact::MessageRefused&) { std::fprintf(stderr, "driver: message refused\n"); },
                [&](fact::DocumentShown& f) {
                    std::fprintf(stderr, "driver: document %016llx %s\n", (unsigned long long)f.document,
                                 f.url.c_str());
                },
                [&](fact::PermissionAnswered& f) {
                    std::fprintf(stderr, "driver: permission %d %s\n", int(f.request.kind),
                                 f.granted ? "granted" : "refused");
                },
                [&](fact::PageLoad& f) {
                    const char* phase = f.phase == LoadPhase::Started    ? "started"
                                        : f.phase == LoadPhase::Finished ? "finished"
                                                                         : "failed";
                    std::fprintf(stderr, "driver: load %s %s\n", phase, f.url.c_str());
                },
                [&](fact::WebProcessEnded& f) {
                    // Reloading in answer to the fact puts the page back after its process went.
                    // The view to reload is named by the fact, so this does not depend on the id
                    // chosen at launch.
                    std::fprintf(stderr, "driver: web process ended\n");
                    m_backend.webview_action(f.webview, WebViewAction::Reload);
                },
                [&](fact::SideMouseButton& f) {
                    std::fprintf(stderr, "driver: side button %d %s at %g,%g clicks %d\n",
                                 int(f.event.button), f.event.pressed ? "pressed" : "released",
                                 f.event.position.x, f.event.position.y, f.event.click_count);
                },
            },
            fact);
    }
    PermissionQuestion permission_question(const PermissionRequest& r) override {
        return {"question for " + r.document_url, "Allow it?"};
    }
    std::optional<SaveQuestion> save_question(const SaveRequest& r) override {
        std::fprintf(stderr, "driver: save %s\n", r.suggested_name.c_str());
        return std::nullopt;
    }
    // Pages may navigate, while new windows, downloads and the page offered for a failed load are
    // refused. A response is allowed when the engine can display it. Permissions go to the user,
    // with the words from permission_question. Each branch must return a Verdict, because
    // std::visit needs one result type for the whole set.
    Verdict on_ask(const Ask& question) override {
        return std::visit(
            Overloaded{
                [](const ask::Navigation& a) {
                    std::fprintf(stderr, "driver: navigation %s\n", a.url.c_str());
                    return Verdict::Allow;
                },
                [](const ask::NewWindow& a) {
                    std::fprintf(stderr, "driver: new window %s\n", a.url.c_str());
                    return Verdict::Deny;
                },
                [](const ask::Download& a) {
                    std::fprintf(stderr, "driver: download %s\n", a.url.c_str());
                    return Verdict::Deny;
                },
                [](const ask::Response& a) { return a.displayable ? Verdict::Allow : Verdict::Deny; },
                [](const ask::LoadFailed& a) {
                    std::fprintf(stderr, "driver: load failed %s\n", a.url.c_str());
                    return Verdict::Deny;
                },
                [](const ask::Permission& a) {
                    std::fprintf(stderr, "driver: permission %d asked by %s\n", int(a.request.kind),
                                 a.request.document_url.c_str());
                    return Verdict::AskUser;
                },
            },
            question);
    }

  private:
    void on_launched() {
        // The window is created first because the web view is placed in it by its id, 1. A failure
        // of either is logged and the run goes on, so the log shows which of the two steps failed.
        WindowSpec window;
        window.id = 1;
        window.properties = {window_change::Title{"Corvanta"}, window_change::InnerSize{{800, 600}}};
        if (!m_backend.create_window(window).ok())
            std::fprintf(stderr, "driver: window failed\n");
        WebViewSpec view;
        view.id = 1;
        view.label = "main";
        view.url = m_url;
        view.settings.user_agent = k_user_agent;
        if (!m_backend.create_webview(1, view).ok())
            std::fprintf(stderr, "driver: web view failed\n");
    }
    void on_window_geometry(WindowId id, const WindowGeometry& g) {
        std::fprintf(stderr, "driver: geometry %llu frame %g,%g %gx%g content %g,%g %gx%g scale %g\n",
                     (unsigned long long)id, g.frame.origin.x, g.frame.origin.y, g.frame.size.width,
                     g.frame.size.height, g.content.origin.x, g.content.origin.y, g.content.size.width,
                     g.content.size.height, g.scale_factor);
    }
    void on_close_asked(WindowId id) {
        std::fprintf(stderr, "driver: close asked\n");
        // A close request leaves the window open until someone acts on it. Destroying it here
        // leads to the WindowClosing fact, and on_window_closing then stops the loop.
        m_backend.window_action(id, window_action::Destroy{});
    }
    void on_window_closing() {
        std::fprintf(stderr, "driver: window closing\n");
        m_backend.stop();
    }
    void on_scheme_request(SchemeRequest request) {
        std::fprintf(stderr, "driver: %s %s (%zu headers)\n", request.method.c_str(), request.uri.c_str(),
                     request.headers.size());
        std::string path = request.uri.substr(0, request.uri.find_first_of("?#"));
        const std::string prefix = "nuvet://localhost/";
        path = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "index.html";
        std::string text = "asset not found: " + path;
        SchemeResponse response{500, {{"Content-Type", "text/plain"}}, {text.begin(), text.end()}};
        // A page of another origin may read the answer only if this header names its origin, so
        // the request's own Origin is echoed. A request without one gets no such header. The value
        // is copied before the response is moved into the backend below.
        for (const auto& [name, value] : request.headers)
            if (name == "Origin")
                response.headers.emplace_back("Access-Control-Allow-Origin", value);
        m_backend.finish_scheme_request(request.id, std::move(response));
    }
    void on_scheme_body(RequestId id, SchemeBody body) {
        std::fprintf(stderr, "driver: body of %llu: outcome %d, %zu bytes\n", (unsigned long long)id,
                     int(body.outcome), body.bytes.size());
    }
    void on_script_message(ScriptMessage message) {
        std::fprintf(stderr, "driver: message from %s (%s frame, document %016llx): %s\n",
                     message.frame_url.c_str(), message.main_frame ? "main" : "sub",
                     (unsigned long long)message.document, message.body.c_str());
    }
    void on_quit() {
        std::fprintf(stderr, "driver: quit\n");
        m_backend.stop();
    }

    // Held by reference, so the backend has to outlive the driver. In main it does: the backend is
    // declared first and therefore destroyed last.
    Backend& m_backend;
    std::string m_url;
};

} // namespace

// The first argument replaces the default address. The order is fixed: the listener and the
// process settings go in with init(), and run() then blocks until the driver calls stop(). If
// init() fails, its message is printed and the exit code is 101, so a calling script can tell this
// from a normal end.
int main(int argc, char** argv) {
    auto backend = make_backend();
    Driver driver(*backend, argc > 1 ? argv[1] : "https://localhost:48443/?v=3");
    ProcessSpec spec;
    spec.schemes = {{"ipc", true, true}, {"nuvet", true, true}};
    spec.message_handler_name = "ipc";
    spec.data_directory = "/tmp/corvanta-driver/data";
    spec.cache_directory = "/tmp/corvanta-driver/cache";
    spec.invoke_key = "driver-key";
    // 1 << 20 is 1,048,576 bytes, the limit for the text of one message from a page.
    spec.max_message_bytes = 1 << 20;
    spec.keep_platform_diagnostics = true;
    if (auto status = backend->init(driver, spec); !status.ok()) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 101;
    }
    backend->run();
    return 0;
}
