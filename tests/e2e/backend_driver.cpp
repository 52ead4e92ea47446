// A stand-in core for trying the GTK backend alone: one window, one web view, answers for the
// "nuvet" scheme, reload after a content-process crash, close and quit. It logs every fact.

#include <cstdio>
#include <string>

#include "platform/make_backend.hpp"

namespace {

using namespace corvanta::native;

constexpr const char* k_user_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
    "Gecko) Chrome/120.0.0.0 Safari/537.36";

class Driver final : public Listener {
  public:
    Driver(Backend& backend, std::string url) : m_backend(backend), m_url(std::move(url)) {}

    void on_launched() override {
        WindowSpec window;
        window.id = 1;
        window.title = "Corvanta";
        if (!m_backend.create_window(window).ok())
            std::fprintf(stderr, "driver: window failed\n");
        WebViewSpec view;
        view.id = 1;
        view.label = "main";
        view.url = m_url;
        view.user_agent = k_user_agent;
        view.app_identifier = "app.corvanta.studio.driver";
        if (!m_backend.create_webview(1, view).ok())
            std::fprintf(stderr, "driver: web view failed\n");
    }
    void on_wake() override {}
    void on_window_geometry(WindowId id, const WindowGeometry& g) override {
        std::fprintf(stderr, "driver: geometry %llu outer %d,%d %ux%u inner %d,%d %ux%u scale %g\n",
                     (unsigned long long)id, g.outer_position.x, g.outer_position.y, g.outer_size.width,
                     g.outer_size.height, g.inner_position.x, g.inner_position.y, g.inner_size.width,
                     g.inner_size.height, g.scale_factor);
    }
    void on_close_asked(WindowId id) override {
        std::fprintf(stderr, "driver: close asked\n");
        m_backend.close_window(id);
    }
    void on_window_closing(WindowId) override {
        std::fprintf(stderr, "driver: window closing\n");
        m_backend.stop();
    }
    void on_focus(WindowId, bool focused) override { std::fprintf(stderr, "driver: focus %d\n", focused); }
    void on_scale(WindowId, double scale) override { std::fprintf(stderr, "driver: scale %g\n", scale); }
    void on_theme(WindowId, Theme theme) override {
        std::fprintf(stderr, "driver: theme %s\n", theme == Theme::Dark ? "dark" : "light");
    }
    void on_drag(WindowId, DragPhase phase, std::vector<std::string> paths, LogicalPoint p) override {
        std::fprintf(stderr, "driver: drag %d (%zu paths) at %g,%g\n", int(phase), paths.size(), p.x, p.y);
    }
    void on_scheme_request(SchemeRequest request) override {
        std::fprintf(stderr, "driver: %s %s (%zu headers)\n", request.method.c_str(), request.uri.c_str(),
                     request.headers.size());
        std::string path = request.uri.substr(0, request.uri.find_first_of("?#"));
        const std::string prefix = "nuvet://localhost/";
        path = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "index.html";
        std::string text = "asset not found: " + path;
        SchemeResponse response{500, {{"Content-Type", "text/plain"}}, {text.begin(), text.end()}};
        for (const auto& [name, value] : request.headers)
            if (name == "Origin")
                response.headers.emplace_back("Access-Control-Allow-Origin", value);
        m_backend.finish_scheme_request(request.id, std::move(response));
    }
    void on_scheme_body(RequestId id, SchemeBody body) override {
        std::fprintf(stderr, "driver: body of %llu: outcome %d, %zu bytes\n", (unsigned long long)id,
                     int(body.outcome), body.bytes.size());
    }
    void on_request_cancelled(RequestId id) override {
        std::fprintf(stderr, "driver: request %llu cancelled\n", (unsigned long long)id);
    }
    void on_script_message(WebViewId, ScriptMessage message) override {
        std::fprintf(stderr, "driver: message from %s (%s frame, document %016llx): %s\n",
                     message.frame_url.c_str(), message.main_frame ? "main" : "sub",
                     (unsigned long long)message.document, message.body.c_str());
    }
    void on_message_refused(WebViewId) override { std::fprintf(stderr, "driver: message refused\n"); }
    void on_document(WebViewId, DocumentId document, std::string url) override {
        std::fprintf(stderr, "driver: document %016llx %s\n", (unsigned long long)document, url.c_str());
    }
    PermissionVerdict on_permission_request(WebViewId, const PermissionRequest& request) override {
        std::fprintf(stderr, "driver: permission %d asked by %s\n", int(request.kind),
                     request.document_url.c_str());
        return PermissionVerdict::AskUser;
    }
    void on_permission_answer(WebViewId, const PermissionRequest& request, bool granted) override {
        std::fprintf(stderr, "driver: permission %d %s\n", int(request.kind),
                     granted ? "granted" : "refused");
    }
    void on_page_load(WebViewId, std::string url, LoadPhase phase) override {
        std::fprintf(stderr, "driver: load %s %s\n", phase == LoadPhase::Started ? "started" : "finished",
                     url.c_str());
    }
    bool on_navigation(WebViewId, std::string url, NavigationKind kind) override {
        std::fprintf(stderr, "driver: navigation %d %s\n", int(kind), url.c_str());
        return true;
    }
    void on_web_process_ended(WebViewId id) override {
        std::fprintf(stderr, "driver: web process ended\n");
        m_backend.reload(id);
    }
    void on_quit() override {
        std::fprintf(stderr, "driver: quit\n");
        m_backend.stop();
    }
    void on_menu_item(std::string) override {}

  private:
    Backend& m_backend;
    std::string m_url;
};

} // namespace

int main(int argc, char** argv) {
    auto backend = make_backend();
    Driver driver(*backend, argc > 1 ? argv[1] : "https://localhost:48443/?v=3");
    ProcessSpec spec;
    spec.invoke_key = "driver-key";
    spec.max_message_bytes = 1 << 20;
    spec.keep_platform_diagnostics = true;
    if (auto status = backend->init(driver, spec); !status.ok()) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 101;
    }
    backend->run();
    return 0;
}
