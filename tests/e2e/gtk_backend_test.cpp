// The GTK backend against a real X server (run under Xvfb): windows, web views, page scripts,
// scheme requests answered from other threads, script messages, closing with requests in flight.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include "platform/gtk/gtk_backend.hpp"

namespace corvanta::native::gtk {
namespace {

struct Message {
    std::string body, frame_url;
};

// Records every fact; pages are answered from a table of paths on the "nuvet" scheme.
class Recorder final : public Listener {
  public:
    Backend* backend = nullptr;
    std::function<void()> after_each;
    std::map<std::string, std::string> pages; // "nuvet://localhost/<path>" → HTML
    bool answer_pages_from_worker = false;
    std::function<bool(const std::string&)> allow_navigation = [](const std::string&) { return true; };

    std::vector<SchemeRequest> ipc_requests;
    std::vector<std::string> page_requests;
    std::vector<Message> messages;
    std::vector<std::pair<std::string, LoadPhase>> loads;
    std::vector<WindowGeometry> geometries;
    std::vector<RequestId> cancelled;
    std::vector<Theme> themes;
    int close_asked = 0, closing = 0;

    void on_launched() override {}
    void on_wake() override {}
    void on_window_geometry(WindowId, const WindowGeometry& g) override {
        note([&] { geometries.push_back(g); });
    }
    void on_close_asked(WindowId) override {
        note([&] { ++close_asked; });
    }
    void on_window_closing(WindowId) override {
        note([&] { ++closing; });
    }
    void on_focus(WindowId, bool) override {}
    void on_scale(WindowId, double) override {}
    void on_theme(WindowId, Theme theme) override {
        note([&] { themes.push_back(theme); });
    }
    void on_drag(WindowId, DragPhase, std::vector<std::string>, LogicalPoint) override {}
    void on_scheme_request(SchemeRequest request) override {
        if (request.scheme == "ipc")
            return note([&] { ipc_requests.push_back(std::move(request)); });
        std::string path = request.uri.substr(request.uri.find("localhost/") + 10);
        page_requests.push_back(path);
        std::string html = pages.contains(path) ? pages[path] : "missing";
        SchemeResponse response{200, {{"Content-Type", "text/html"}}, {html.begin(), html.end()}};
        if (answer_pages_from_worker)
            std::thread([this, id = request.id, r = std::move(response)]() mutable {
                backend->finish_scheme_request(id, std::move(r));
            }).join();
        else
            backend->finish_scheme_request(request.id, std::move(response));
        note([] {});
    }
    void on_request_cancelled(RequestId id) override {
        note([&] { cancelled.push_back(id); });
    }
    void on_script_message(WebViewId, std::string body, std::string url) override {
        note([&] { messages.push_back({std::move(body), std::move(url)}); });
    }
    void on_page_load(WebViewId, std::string url, LoadPhase phase) override {
        note([&] { loads.emplace_back(std::move(url), phase); });
    }
    bool on_navigation(WebViewId, std::string url, NavigationKind) override { return allow_navigation(url); }
    void on_web_process_ended(WebViewId) override {}
    void on_quit() override {}
    void on_menu_item(std::string) override {}

    bool has_message(const std::string& body) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const Message& m) { return m.body == body; });
    }

  private:
    template <typename F> void note(F&& change) {
        change();
        if (after_each)
            after_each();
    }
};

class GtkBackendTest : public testing::Test {
  protected:
    void SetUp() override {
        recorder.backend = &backend;
        ASSERT_TRUE(backend.init(recorder).ok());
    }

    // Runs the loop until `done` holds after some fact, or the time runs out.
    bool run_until(const std::function<bool()>& done, guint timeout_ms = 20000) {
        if (done())
            return true;
        recorder.after_each = [&] {
            if (done())
                backend.stop();
        };
        m_timer = g_timeout_add(
            timeout_ms,
            +[](gpointer self) -> gboolean {
                auto* test = static_cast<GtkBackendTest*>(self);
                test->m_timer = 0;
                test->backend.stop();
                return G_SOURCE_REMOVE;
            },
            this);
        backend.run();
        recorder.after_each = nullptr;
        if (m_timer)
            g_source_remove(std::exchange(m_timer, 0));
        return done();
    }

    // Lets work queued by the finished test (answers, evaluations) run before its backend goes.
    void TearDown() override {
        g_idle_add(
            +[](gpointer b) -> gboolean {
                static_cast<GtkBackend*>(b)->stop();
                return G_SOURCE_REMOVE;
            },
            &backend);
        backend.run();
    }

    void open(const std::string& page, std::vector<UserScript> scripts = {}) {
        WindowSpec window;
        window.id = 1;
        window.title = "backend test";
        window.inner_size = {640, 480};
        ASSERT_TRUE(backend.create_window(window).ok());
        WebViewSpec view;
        view.id = 7;
        view.url = "nuvet://localhost/" + page;
        view.scripts = std::move(scripts);
        view.incognito = true; // nothing of these pages is kept on disk
        ASSERT_TRUE(backend.create_webview(1, view).ok());
    }

    static std::string post(const std::string& expression) {
        return "window.webkit.messageHandlers.ipc.postMessage(" + expression + ")";
    }

    Recorder recorder;
    GtkBackend backend;
    guint m_timer = 0;
};

TEST_F(GtkBackendTest, MonitorsDescribeTheVirtualScreen) {
    auto monitors = backend.monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].frame, (PhysicalRect{{0, 0}, {1280, 800}}));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].scale_factor, 1);
    EXPECT_LE(monitors[0].work_area.size.width, 1280u);
    EXPECT_TRUE(backend.cursor_position().has_value());
}

TEST_F(GtkBackendTest, InnerSizeIsTheWebViewsAllocation) {
    recorder.pages["blank"] = "<p>blank</p>";
    open("blank");
    ASSERT_TRUE(run_until([&] {
        return !recorder.geometries.empty() &&
               recorder.geometries.back().inner_size == PhysicalSize{640, 480} && !recorder.loads.empty() &&
               recorder.loads.back().second == LoadPhase::Finished;
    }));
    auto geometry = backend.window_geometry(1);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->inner_size, (PhysicalSize{640, 480}));
    EXPECT_GE(geometry->outer_size.height, 480u);
    EXPECT_FALSE(backend.window_geometry(99).has_value());
}

// Scripts run in order at document start; main-frame-only ones stay out of frames.
TEST_F(GtkBackendTest, UserScriptsRunInOrderAndRespectTheFrameFlag) {
    recorder.pages["top"] = "<iframe src='nuvet://localhost/frame'></iframe><script>" +
                            post("'top:' + window.order.join(',') + ':' + typeof window.everywhere") +
                            "</script>";
    recorder.pages["frame"] =
        "<script>" + post("'frame:' + typeof window.order + ':' + typeof window.everywhere") + "</script>";
    open("top", {{"window.order = ['first'];", true},
                 {"window.order.push('second');", true},
                 {"window.everywhere = 1;", false}});
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 2; }));
    EXPECT_TRUE(recorder.has_message("top:first,second:number"));
    EXPECT_TRUE(recorder.has_message("frame:undefined:number"));
}

// A POST from the page reaches the core whole, and answers may come from any thread.
TEST_F(GtkBackendTest, SchemeRequestsCarryMethodHeadersBodyAndTakeAnswersFromWorkers) {
    recorder.answer_pages_from_worker = true;
    recorder.pages["start"] =
        "<script>" + post("{not: 'a string'}") + ";" +
        "fetch('ipc://localhost/plugin%3Aapp%7Cname', {method: 'POST', headers: {'X-Probe': "
        "'seven', 'Content-Type': 'application/octet-stream'}, body: new Uint8Array([0, 1, "
        "255])}).then(async (r) => " +
        post("[r.status, r.headers.get('Nuvet-Response'), await r.text()].join('|')") + ").catch((e) => " +
        post("'failed:' + e") + ");</script>";
    open("start");
    ASSERT_TRUE(run_until([&] { return !recorder.ipc_requests.empty(); }))
        << (recorder.messages.empty() ? "no message" : recorder.messages[0].body);
    const SchemeRequest& request = recorder.ipc_requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.uri, "ipc://localhost/plugin%3Aapp%7Cname");
    EXPECT_EQ(request.webview, 7u);
    EXPECT_EQ(request.body, (std::vector<std::uint8_t>{0, 1, 255}));
    auto probe = std::find_if(request.headers.begin(), request.headers.end(), [](const Header& h) {
        return g_ascii_strcasecmp(h.first.c_str(), "X-Probe") == 0;
    });
    ASSERT_NE(probe, request.headers.end());
    EXPECT_EQ(probe->second, "seven");

    std::string text = "\"Corvanta\"";
    SchemeResponse answer{202,
                          {{"Content-Type", "application/json"},
                           {"Nuvet-Response", "ok"},
                           {"Access-Control-Allow-Origin", "*"},
                           {"Access-Control-Expose-Headers", "Nuvet-Response"}},
                          {text.begin(), text.end()}};
    RequestId id = request.id;
    std::thread([&] { backend.finish_scheme_request(id, answer); }).join();
    std::thread([&] { backend.finish_scheme_request(id, answer); }).join(); // a second answer is dropped
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 1; }));
    ASSERT_EQ(recorder.messages.size(), 1u) << "an object message was forwarded";
    EXPECT_EQ(recorder.messages[0].body, "202|ok|\"Corvanta\"");
    EXPECT_EQ(recorder.messages[0].frame_url, "nuvet://localhost/start");
}

TEST_F(GtkBackendTest, ScriptsEvaluatedFromAnotherThreadRunInThePage) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until(
        [&] { return !recorder.loads.empty() && recorder.loads.back().second == LoadPhase::Finished; }));
    std::thread([&] { backend.evaluate_script(7, post("'evaluated at ' + location.href")); }).join();
    backend.evaluate_script(99, post("'unknown view'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("evaluated at nuvet://localhost/page"); }));
    EXPECT_EQ(recorder.loads.front(),
              (std::pair<std::string, LoadPhase>{"nuvet://localhost/page", LoadPhase::Started}));
}

TEST_F(GtkBackendTest, RefusedNavigationLeavesThePageInPlace) {
    recorder.allow_navigation = [](const std::string& url) {
        return url.find("refused") == std::string::npos;
    };
    recorder.pages["first"] = "<script>location.href = 'nuvet://localhost/refused';"
                              "setTimeout(() => " +
                              post("'still on ' + location.pathname") + ", 500);</script>";
    open("first");
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); })) << recorder.page_requests.size();
    EXPECT_EQ(recorder.messages[0].body, "still on /first");
    EXPECT_EQ(std::count(recorder.page_requests.begin(), recorder.page_requests.end(), "refused"), 0);
}

// The core decides on close requests; closing with a request in flight cancels it.
TEST_F(GtkBackendTest, CloseIsOnlyAskedAndClosingCancelsOpenRequests) {
    recorder.pages["pending"] =
        "<script>fetch('ipc://localhost/slow', {method: 'POST', body: '{}'});</script>";
    open("pending");
    ASSERT_TRUE(run_until([&] { return !recorder.ipc_requests.empty(); }));
    gtk_window_close(GTK_WINDOW(backend.window_by_id(1)->window)); // as a window manager's close button
    ASSERT_TRUE(run_until([&] { return recorder.close_asked == 1; }));
    EXPECT_EQ(recorder.closing, 0);
    ASSERT_NE(backend.window_by_id(1), nullptr);

    backend.close_window(1);
    EXPECT_EQ(recorder.closing, 1);
    EXPECT_EQ(recorder.cancelled, (std::vector<RequestId>{recorder.ipc_requests[0].id}));
    EXPECT_EQ(backend.window_by_id(1), nullptr);
    backend.finish_scheme_request(recorder.ipc_requests[0].id, {}); // late answers are dropped
    backend.evaluate_script(7, "1");
    EXPECT_FALSE(backend.window_geometry(1).has_value());
}

// Every window setting lands on its GTK counterpart.
TEST_F(GtkBackendTest, WindowSpecIsAppliedToTheGtkWindow) {
    WindowSpec parent;
    parent.id = 2;
    parent.title = "parent";
    ASSERT_TRUE(backend.create_window(parent).ok());
    std::vector<std::uint8_t> pixels(4 * 3 * 2, 200);
    WindowSpec spec;
    spec.id = 1;
    spec.title = "Ünïcode title";
    spec.position = LogicalPoint{100, 50};
    spec.resizable = false;
    spec.decorations = false;
    spec.closable = false;
    spec.focusable = false;
    spec.skip_taskbar = true;
    spec.level = 5;
    spec.parent = 2;
    spec.icon = {pixels.data(), 3, 2};
    ASSERT_TRUE(backend.create_window(spec).ok());
    EXPECT_FALSE(backend.create_window(spec).ok()) << "a second window with the same id";

    GtkWindow* window = GTK_WINDOW(backend.window_by_id(1)->window);
    EXPECT_STREQ(gtk_window_get_title(window), "Ünïcode title");
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_FALSE(gtk_window_get_decorated(window));
    EXPECT_FALSE(gtk_window_get_deletable(window));
    EXPECT_FALSE(gtk_window_get_accept_focus(window));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(window));
    EXPECT_EQ(gtk_window_get_transient_for(window), GTK_WINDOW(backend.window_by_id(2)->window));
    GdkPixbuf* icon = gtk_window_get_icon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 2);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));

    ASSERT_TRUE(run_until([&] {
        auto g = backend.window_geometry(1);
        return g && g->outer_position == PhysicalPosition{100, 50} && g->inner_size == PhysicalSize{800, 600};
    })) << "without a window manager the requested position and inner size hold";
}

TEST_F(GtkBackendTest, ThemeChangesReachEveryWindow) {
    WindowSpec first, second;
    first.id = 1;
    second.id = 2;
    ASSERT_TRUE(backend.create_window(first).ok());
    ASSERT_TRUE(backend.create_window(second).ok());
    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_EQ(backend.system_theme(), Theme::Dark);
    EXPECT_EQ(recorder.themes, (std::vector<Theme>{Theme::Dark, Theme::Dark}));
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_EQ(backend.system_theme(), Theme::Light);
    EXPECT_EQ(recorder.themes.size(), 4u);
    EXPECT_EQ(recorder.themes.back(), Theme::Light);
}

} // namespace
} // namespace corvanta::native::gtk
