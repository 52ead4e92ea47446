// The part every backend shares, on a platform made of plain records: the engine's requests are
// answered once whatever order the core and the engine end them in, a second body read fails,
// wake-ups coalesce, and nothing reaches the core after the end.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "skeleton/backend_skeleton.hpp"

namespace corvanta::native::skeleton_test {

// The window record that the skeleton is instantiated with. The native handle is a plain pointer,
// so no window system is needed.
struct Window {
    WindowId id = 0;
    const int* window = nullptr;
    std::optional<WindowGeometry> last_geometry;
    // What the next measurement returns. A test writes here to act as a resize and then calls
    // `report_geometry`.
    WindowGeometry measured;
};
// Supplies the skeleton with a window's current geometry. It reads the record, so a change is seen
// at the next report and not before.
WindowGeometry measure_window(const Window& w) {
    return w.measured;
}

struct View {
    WebViewId id = 0;
    WindowId window = 0;
    // Serves as an identity only: it is compared with other addresses and not read through.
    const int* view = nullptr;
};

// The engine's side of one request: what it was told, in order.
struct Engine {
    // One log shared by the requests of a platform, so it also shows the order of calls between
    // different requests.
    std::vector<std::string> told;
};
// The skeleton owns this record once it is opened and may drop it when the request ends. The log
// is therefore reached through a pointer and survives the request.
struct Request {
    Engine* engine = nullptr;
    std::string name;
    bool reading = false;
};

// The core's side: it keeps what it is told in order of arrival and answers questions with default
// values, so that it does not influence the skeleton.
struct Recorder final : Listener {
    std::vector<Fact> facts;
    void on_fact(Fact fact) override { facts.push_back(std::move(fact)); }
    Verdict on_ask(const Ask&) override { return {}; }
    PermissionQuestion permission_question(const PermissionRequest&) override { return {}; }
    std::optional<SaveQuestion> save_question(const SaveRequest&) override { return std::nullopt; }
    // Picks out the facts of one type, still in order. They are copied, so the result stays valid
    // when later facts make the vector grow.
    template <class T> std::vector<T> all() const {
        std::vector<T> out;
        for (const Fact& fact : facts)
            if (auto* f = std::get_if<T>(&fact))
                out.push_back(*f);
        return out;
    }
};

// The platform side of the skeleton. The hooks under test write to the engine's log or to the
// `later` queue, and those that these tests don't depend on do nothing. The queue takes the place
// of an event loop: work put there waits until a test drains it, which lets the test look at the
// state in between.
class Platform final : public skeleton::BackendSkeleton<Window, View, Request> {
  public:
    Result<ProcessFacts> init(Listener& listener, const ProcessSpec& spec) override {
        // From here on the skeleton can report to the listener, until `shut_down` detaches it.
        attach(listener, spec);
        return ProcessFacts{};
    }
    // The delay is ignored: tasks run in the order they were queued, so no test has to wait for a
    // clock.
    void schedule(std::chrono::milliseconds, std::function<void()> task) override { later.push_back(task); }
    void set_appearance(std::optional<Theme>) override {}
    void app_action(AppAction) override {}
    Status create_window(const WindowSpec&) override { return {}; }
    void change_window(WindowId, const WindowChange&) override {}
    void window_action(WindowId, WindowAction) override {}
    std::optional<WindowSnapshot> window_snapshot(WindowId) override { return std::nullopt; }
    void set_menu_bar(WindowId, const std::optional<MenuElement>&) override {}
    void update_menu_item(MenuHandle, const MenuItemState&) override {}
    void popup_menu(WindowId, const MenuElement&, std::optional<LogicalPoint>) override {}
    Status create_webview(WindowId, const WebViewSpec&) override { return {}; }
    void change_webview(WebViewId, const WebViewChange&) override {}
    void webview_action(WebViewId, WebViewAction) override {}
    void evaluate_script(WebViewId, DocumentId, const std::string&, ScriptDone) override {}
    void evaluate_in_shell_world(WebViewId, const std::string&, FlagDone) override {}
    void show_alert(WindowId, const Alert&) override {}
    Desktop desktop() override { return {}; }
    void shut_down() override { detach(); }

    void run_loop() override {
        ++loops;
        // An empty queue ends the loop instead of blocking, so a drain returns without a quit.
        // Tasks queued by a running task still run in the same call.
        while (!quit && !later.empty()) {
            // Copied and removed before it runs: removal destroys the queue's own copy, and a task
            // that entered the loop again must not find itself at the front.
            auto task = later.front();
            later.pop_front();
            task();
        }
    }
    void quit_loop() override { quit = true; }
    void queue_wake() override {
        // The wake-up runs on a later turn and not inside `wake()`. That gap is what allows
        // several wakes to merge.
        later.push_back([this] { woken(); });
    }
    void answer_request(Request& r, SchemeResponse response) override {
        r.engine->told.push_back(r.name + " answered " + std::to_string(response.status));
    }
    void refuse_request(Request& r) override { r.engine->told.push_back(r.name + " refused"); }
    // Only marks and logs the start. No data arrives by itself; a test that wants a result calls
    // `report_scheme_body`.
    void start_body_read(RequestId, Request& r, std::size_t) override {
        r.reading = true;
        r.engine->told.push_back(r.name + " read");
    }
    void stop_body_read(Request& r) override {
        // Clears the flag while testing it, so a stop is logged once per read, and a request with
        // no read in progress adds nothing to the log.
        if (std::exchange(r.reading, false))
            r.engine->told.push_back(r.name + " read stopped");
    }

    // Plays the engine starting a request. The id is left unset because the skeleton assigns it,
    // counting from 1.
    void request(WebViewId webview, std::string name) {
        SchemeRequest head;
        head.webview = webview;
        open_request(std::move(head), Request{&engine, std::move(name)});
    }
    using BackendSkeleton::cancel_requests_of;
    using BackendSkeleton::woken;

    // Puts the record straight into the skeleton's map, without `create_window`, which does
    // nothing here. The key has to equal the record's own id.
    void add_window(WindowId id) {
        m_windows.emplace(id, std::make_unique<Window>(Window{id, nullptr, std::nullopt, {}}));
    }
    void add_view(WebViewId id, WindowId window, const int* native) {
        m_webviews.emplace(id, std::make_unique<View>(View{id, window, native}));
    }
    std::vector<View*> views_in(WindowId id) { return webviews_in(id); }

    std::deque<std::function<void()>> later;
    bool quit = false;
    int loops = 0;
    Engine engine;
};

class BackendSkeletonTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform.init(core, ProcessSpec{}).ok()); }
    void drain() { platform.run_loop(); }
    // Declared before the platform, so it is destroyed after it, and the listener that the
    // platform was given outlives it.
    Recorder core;
    Platform platform;
};

TEST_F(BackendSkeletonTest, RequestsAreNumberedAndAnsweredOnceWhoeverEndsThemFirst) {
    platform.request(1, "a");
    platform.request(1, "b");
    platform.request(2, "c");
    auto heads = core.all<fact::SchemeRequested>();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].request.id, 1u);
    EXPECT_EQ(heads[2].request.id, 3u);

    // The first answer uses up request 1. The second answer and the failure that follow find no
    // such request and leave no trace in the log.
    platform.finish_scheme_request(1, SchemeResponse{200, {}, {}});
    platform.finish_scheme_request(1, SchemeResponse{500, {}, {}}); // a second answer goes nowhere
    platform.fail_scheme_request(1);
    // Request 1 is already gone, so request 2 is the one left for this web view. The core hears of
    // the cancellation but the engine is told nothing, and the later answer to 2 is dropped.
    platform.cancel_requests_of(1); // b goes with its web view
    platform.finish_scheme_request(2, SchemeResponse{200, {}, {}});
    platform.fail_scheme_request(3);
    // An id that was never handed out is ignored just like one that has ended.
    platform.finish_scheme_request(99, SchemeResponse{200, {}, {}});

    EXPECT_EQ(platform.engine.told, (std::vector<std::string>{"a answered 200", "c refused"}));
    auto cancelled = core.all<fact::RequestCancelled>();
    // One cancellation, for b: a had been answered before, and c belongs to web view 2.
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].request, 2u);
}

TEST_F(BackendSkeletonTest, ABodyIsReadOnceAndAReadInProgressStopsWithItsRequest) {
    platform.request(1, "a");
    platform.request(1, "b");
    platform.read_scheme_body(1, 100);
    platform.read_scheme_body(1, 100); // nothing left: fails on a later turn, not inside the call
    // The failure must not arrive inside the call, where the core would be re-entered while still
    // asking for the body.
    EXPECT_TRUE(core.all<fact::SchemeBodyRead>().empty());
    drain();
    auto bodies = core.all<fact::SchemeBodyRead>();
    // The one report is the failure of the second read, as the first read never delivers anything
    // here.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].body.outcome, SchemeBody::Outcome::Failed);

    platform.read_scheme_body(2, 100);
    // Answering while the read is in progress has to stop it first, hence "b read stopped" before
    // "b answered 200" in the log.
    platform.finish_scheme_request(2, SchemeResponse{200, {}, {}});
    platform.report_scheme_body(2, SchemeBody{SchemeBody::Outcome::Read, {}}); // too late: not reported
    // The request has ended, so this starts no read and adds no log entry or report.
    platform.read_scheme_body(2, 100);
    // a's read was stopped although a was never answered: the failed second read ends the first
    // one too.
    EXPECT_EQ(platform.engine.told, (std::vector<std::string>{"a read", "a read stopped", "b read",
                                                              "b read stopped", "b answered 200"}));
    EXPECT_EQ(core.all<fact::SchemeBodyRead>().size(), 1u);
}

TEST_F(BackendSkeletonTest, WakesCoalesceUntilTheWakeUpRuns) {
    platform.wake();
    platform.wake();
    platform.wake();
    EXPECT_TRUE(core.all<fact::Woken>().empty());
    drain();
    // Three wakes before the loop ran give one fact.
    EXPECT_EQ(core.all<fact::Woken>().size(), 1u);
    // Once the wake-up has run, a new wake must queue again. If the pending mark were not cleared,
    // this one would be lost.
    platform.wake();
    drain();
    EXPECT_EQ(core.all<fact::Woken>().size(), 2u);
}

// A stop that comes early is remembered and used up by the next run, which returns without
// entering the loop. The quit hook is not called because there is no loop to quit. The run after
// that enters the loop normally.
TEST_F(BackendSkeletonTest, AStopBeforeTheLoopKeepsItFromStartingOnce) {
    platform.stop();
    platform.run();
    EXPECT_EQ(platform.loops, 0);
    EXPECT_FALSE(platform.quit);
    platform.run();
    EXPECT_EQ(platform.loops, 1);
}

TEST_F(BackendSkeletonTest, NothingReachesTheCoreAfterTheEnd) {
    platform.request(1, "a");
    // Still queued at shutdown, so the drain below runs a wake-up that finds no listener to tell.
    platform.wake();
    platform.shut_down();
    drain();
    platform.request(1, "b");
    // Request a was open when the platform shut down. While attached, this would have reported a
    // cancellation.
    platform.cancel_requests_of(1);
    EXPECT_EQ(core.facts.size(), 1u); // the first request's head only
}

TEST_F(BackendSkeletonTest, RecordsAreFoundByIdAndNativeObjectAndGeometryIsReportedOnChange) {
    // Their addresses act as native views; the values don't matter.
    int view_a = 0, view_b = 0;
    platform.add_window(1);
    platform.add_window(2);
    platform.add_view(10, 1, &view_a);
    platform.add_view(11, 2, &view_b);
    // A view without a native object can still be found by its id and still counts for its window,
    // so window 1 has two views, 10 and 12.
    platform.add_view(12, 1, nullptr);
    EXPECT_EQ(platform.webview_by_view(&view_b)->id, 11u);
    EXPECT_EQ(platform.webview_by_id(12)->window, 1u);
    EXPECT_EQ(platform.window_by_id(3), nullptr);
    EXPECT_EQ(platform.views_in(1).size(), 2u);

    Window& window = *platform.window_by_id(1);
    window.measured.content.size = {640, 480};
    platform.report_geometry(window);
    platform.report_geometry(window); // the same facts again, through another signal
    window.measured.content.size = {800, 600};
    platform.report_geometry(window);
    // Three reports but two facts: 640 by 480, then 800 by 600. The repeat in between equals the
    // last one sent and is dropped.
    EXPECT_EQ(core.all<fact::WindowGeometryChanged>().size(), 2u);

    platform.report_theme_to_all(Theme::Dark);
    // One fact for each of the two windows.
    EXPECT_EQ(core.all<fact::ThemeChanged>().size(), 2u);
}

} // namespace corvanta::native::skeleton_test
