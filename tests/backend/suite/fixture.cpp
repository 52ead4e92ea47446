/*
 * Gives each test a freshly initialized backend that reports to the recorder, and turns its loop
 * on the test's behalf. open() needs the backend from SetUp, and TearDown runs the loop a last
 * time before shutting down. run_until() and run_for() block in run() until a hook or scheduled
 * task calls stop().
 */
#include "suite/fixture.hpp"

namespace corvanta::native::conformance {

void BackendTest::SetUp() {
    backend = harness().make_backend();
    recorder.backend = backend.get();
    ProcessSpec spec;
    spec.schemes = {{"ipc", true, true}, {"nuvet", true, true}};
    spec.message_handler_name = "ipc";
    spec.invoke_key = k_key;
    spec.max_message_bytes = k_cap;
    spec.shut_down_limit = std::chrono::seconds(2);
    spec.keep_platform_diagnostics = true;
    spec.menu_keys = harness().menu_keys();
    ASSERT_TRUE(backend->init(recorder, spec).ok());
}

// Lets work queued by the finished test (answers, evaluations) run before its backend goes.
void BackendTest::TearDown() {
    // A test may already have shut down and reset the backend itself.
    if (backend) {
        backend->schedule(std::chrono::milliseconds(0), [b = backend.get()] { b->stop(); });
        backend->run();
        backend->shut_down();
        backend.reset();
    }
    harness().window_manager(false);
}

bool BackendTest::run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done())
        return true;
    // Scheduled tasks are not withdrawn when this returns. The shared flag outlives the call, so a
    // leftover poll or timeout neither touches the dangling `done` nor stops a later run.
    auto live = std::make_shared<bool>(true);
    Backend* b = backend.get();
    // A hook the test set stays, ahead of the check.
    auto outer = recorder.after_each;
    recorder.after_each = [&] {
        if (outer)
            outer();
        if (done())
            b->stop();
    };
    // A poll for conditions no fact announces (answers of evaluations, what the desktop shows).
    std::shared_ptr<std::function<void()>> poll = std::make_shared<std::function<void()>>();
    *poll = [b, live, &done, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (!*live)
            return;
        if (done())
            return b->stop();
        // The pending task holds the strong pointer; one captured by the function itself would be
        // a cycle and never be freed.
        if (auto again = weak.lock())
            b->schedule(std::chrono::milliseconds(10), [again] { (*again)(); });
    };
    b->schedule(std::chrono::milliseconds(10), [p = poll] { (*p)(); });
    b->schedule(timeout, [b, live] {
        if (*live)
            b->stop();
    });
    b->run();
    *live = false;
    // The hook refers to this call's locals, so it must go before they do.
    recorder.after_each = outer;
    return done();
}

void BackendTest::run_for(std::chrono::milliseconds time) {
    auto live = std::make_shared<bool>(true);
    Backend* b = backend.get();
    b->schedule(time, [b, live] {
        if (*live)
            b->stop();
    });
    b->run();
    *live = false;
}

void BackendTest::open(const std::string& path, std::vector<UserScript> scripts) {
    WindowSpec window;
    window.id = k_window;
    window.properties = {window_change::Title{"backend test"}, window_change::InnerSize{{640, 480}}};
    // A failed assertion returns from open() only; the calling test goes on.
    ASSERT_TRUE(backend->create_window(window).ok());
    WebViewSpec view;
    view.id = k_view;
    view.url = "nuvet://localhost/" + path;
    view.scripts = std::move(scripts);
    view.incognito = true; // nothing of these pages is kept on disk
    view.properties = {webview_change::Visible{true}};
    ASSERT_TRUE(backend->create_webview(k_window, view).ok());
}

} // namespace corvanta::native::conformance
