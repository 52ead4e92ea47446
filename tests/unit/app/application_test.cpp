/*
 * Runs the application's start-up, event loop and shut-down on an in-memory backend, then checks
 * the printed lines, the events the run callback saw and what the backend was asked to do. A test
 * fills a Scenario; run() turns it into StartOptions and returns a Run. The steps play the
 * platform: they report facts to the backend, whose listener is the Application, so a step can
 * cast it back to reach the core. Callbacks often write to the test's locals by reference, which
 * works because run() returns after the program has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "doubles/fake_backend.hpp"
#include "doubles/window_properties.hpp"

namespace {

using namespace corvanta;
using app::AppContext;
using app::Application;
using app::StartOptions;
using corvanta::testing::FakeBackend;

// Runs the whole start-up against the in-memory backend and keeps what it printed.
struct Run {
    // Null when the context could not be built, because make_backend is then never called. Tests
    // of other outcomes dereference it without a check.
    std::shared_ptr<FakeBackend> backend;
    std::vector<std::string> stderr_lines;
    std::vector<std::string> events; // what the run callback saw, in order
    // Starts at -1 so that a status nobody set can't be taken for the 0 or 101 the tests expect.
    int status = -1;
};

// Turns an event into a short text, so that a whole run can be compared as a list of strings. It
// visits the application event first and, for a WindowEventOf, the window event inside it, adding
// the window's label: a close of `main` reads `close-requested:main`. Window events without a text
// of their own, such as a focus change, read `window-event:main`.
std::string describe(const windows::AppEvent& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            // E has lost its const and reference through decay_t. With them no comparison here
            // would match and each event would read `other`.
            if constexpr (std::is_same_v<E, windows::Ready>)
                return "ready";
            else if constexpr (std::is_same_v<E, windows::ExitRequested>)
                return "exit-requested";
            else if constexpr (std::is_same_v<E, windows::Exit>)
                return "exit";
            else if constexpr (std::is_same_v<E, windows::WindowEventOf>)
                return std::visit(
                    [&](const auto& w) -> std::string {
                        using W = std::decay_t<decltype(w)>;
                        if constexpr (std::is_same_v<W, windows::CloseRequested>)
                            return "close-requested:" + e.label;
                        else if constexpr (std::is_same_v<W, windows::Destroyed>)
                            return "destroyed:" + e.label;
                        else if constexpr (std::is_same_v<W, windows::Resized>)
                            return "resized:" + e.label;
                        else if constexpr (std::is_same_v<W, windows::Moved>)
                            return "moved:" + e.label;
                        else
                            return "window-event:" + e.label;
                    },
                    e.event);
            else
                return "other";
        },
        event);
}

// What one test changes about a run; a member left alone keeps the normal behaviour. The order of
// use is build_context, `adjust` on the finished context, `prepare` on the new backend, the setup
// hook, then `steps` after launch.
struct Scenario {
    std::function<Result<AppContext>()> build_context = app::build_context;
    std::function<void(AppContext&)> adjust;
    std::function<void(FakeBackend&)> prepare;
    std::vector<std::function<void(FakeBackend&)>> steps;
    app::SetupHook setup_hook;
};

// Wires the scenario into StartOptions and runs the program to its end. The Run is held by a
// shared_ptr and the scenario is copied into the callbacks, so neither depends on how long the
// options keep those callbacks. The caller gets a copy of the Run.
Run run(Scenario scenario) {
    auto result = std::make_shared<Run>();
    StartOptions options;
    options.build_context = [scenario]() -> Result<AppContext> {
        auto context = scenario.build_context();
        // A failed Result holds no context to edit, so `adjust` is skipped and the error goes on
        // to the start-up unchanged.
        if (context.ok() && scenario.adjust)
            scenario.adjust(*context);
        return context;
    };
    options.make_backend = [result, scenario]() -> std::shared_ptr<native::Backend> {
        auto backend = std::make_shared<FakeBackend>();
        if (scenario.prepare)
            scenario.prepare(*backend);
        backend->after_launch = scenario.steps;
        // Keeps the backend alive past the end of the program, so that the test can inspect it.
        result->backend = backend;
        return backend;
    };
    options.stderr_line = [result](const std::string& line) { result->stderr_lines.push_back(line); };
    // Calling an empty std::function throws, and the wrapper below calls inner_hook without a
    // check. The hook that StartOptions comes with therefore stays unless the scenario brings its
    // own.
    if (scenario.setup_hook)
        options.setup_hook = scenario.setup_hook;
    // The run callback is installed by the first step, through the setup hook's application.
    auto inner_hook = options.setup_hook;
    // The recorder is installed before the scenario's hook runs. Tests still find `ready` first in
    // `events`, so the run callback must receive Ready after the setup hook, not before it.
    options.setup_hook = [result, inner_hook](Application& application) {
        application.set_run_callback(
            [result](Application&, const windows::AppEvent& e) { result->events.push_back(describe(e)); });
        return inner_hook(application);
    };
    result->status = app::run_application(std::move(options));
    // There is no backend to ask when the context failed. In the other runs this check applies to
    // each test that goes through run(), whatever else it is about.
    if (result->backend) {
        EXPECT_EQ(result->backend->off_main_calls(), 0) << "the backend was called off the main thread";
    }
    return *result;
}

// A builder can fail by returning an error or by throwing, and both must look the same from
// outside: status 101 and one fixed line. The builder's own text, `bad data` or `boom`, does not
// appear in it.
TEST(Startup, AFailingContextBuilderEndsWithItsMessageAndNoWindow) {
    for (auto builder : std::vector<std::function<Result<AppContext>()>>{
             [] { return Result<AppContext>(Error::internal("bad data")); },
             []() -> Result<AppContext> { throw std::runtime_error("boom"); }}) {
        Scenario s;
        s.build_context = builder;
        auto r = run(s);
        EXPECT_EQ(r.status, 101);
        EXPECT_EQ(r.stderr_lines,
                  std::vector<std::string>{"the generated Nuvet `Context` panicked during creation"});
        EXPECT_EQ(r.backend, nullptr); // nothing native was made
    }
}

// The setup hook runs once the families are registered, so it is the place to read their names.
// Comparing vectors checks the order as well as the content, and a new family has to be added here
// at its exact position.
TEST(Startup, RegistersTheFamiliesInTheFixedOrder) {
    std::vector<std::string> names;
    Scenario s;
    s.setup_hook = [&](Application& application) -> Status {
        names = application.families().names();
        return {};
    };
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources",
                                               "image", "menu", "__NUVET_CHANNEL__"}));
}

TEST(Startup, ReadyCreatesTheMainWindowThenRunsTheSetupHookOnce) {
    int hook_runs = 0;
    std::size_t windows_seen_by_hook = 0;
    Scenario s;
    FakeBackend* backend = nullptr;
    // `prepare` runs before the setup hook, so the pointer is set by the time the hook counts the
    // windows. A count of 1 there proves that the main window was made before the hook ran.
    s.prepare = [&](FakeBackend& b) { backend = &b; };
    s.setup_hook = [&](Application&) -> Status {
        ++hook_runs;
        windows_seen_by_hook = backend->windows.size();
        return {};
    };
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(hook_runs, 1);
    EXPECT_EQ(windows_seen_by_hook, 1u);
    // An ASSERT, because the next lines index windows[0] and would read past the end of an empty
    // list.
    ASSERT_EQ(r.backend->windows.size(), 1u);
    namespace change = native::window_change;
    EXPECT_EQ(corvanta::testing::property<change::Title>(r.backend->windows[0])->text, "Corvanta");
    EXPECT_EQ(corvanta::testing::property<change::InnerSize>(r.backend->windows[0])->size,
              (native::LogicalSize{800, 600}));
    ASSERT_EQ(r.backend->webviews.size(), 1u);
    const auto& webview = r.backend->webviews[0].second;
    EXPECT_EQ(webview.label, "main");
    EXPECT_EQ(webview.url, "https://studio.corvanta.app/?v=3");
    EXPECT_FALSE(webview.settings.echo_console);
    EXPECT_TRUE(webview.settings.javascript_enabled);
    EXPECT_FALSE(webview.settings.back_forward_cache);
    // The properties are read by position: visibility first, background second. std::get throws on
    // the wrong alternative, so a change of order fails the test too.
    ASSERT_EQ(webview.properties.size(), 2u);
    EXPECT_TRUE(std::get<native::webview_change::Visible>(webview.properties[0]).value);
    EXPECT_FALSE(std::get<native::webview_change::Background>(webview.properties[1]).colour);
    EXPECT_EQ(webview.settings.user_agent,
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0.0.0 Safari/537.36");
    EXPECT_EQ(r.events.front(), "ready");
}

// The backend learns the run's facts once, from the core: which schemes it answers and how, the
// handler pages post to, where website data persists, the call limits, how long the end may wait
// for the engine.
TEST(Startup, TheBackendIsGivenTheRunsFactsAtInit) {
    // An unchanged Scenario is enough here, because the facts are handed over at init and the
    // backend keeps them in `process` after the run.
    auto r = run(Scenario{});
    const auto& p = r.backend->process;
    ASSERT_EQ(p.schemes.size(), 2u);
    EXPECT_EQ(p.schemes[0].name, "ipc");
    EXPECT_EQ(p.schemes[1].name, "nuvet");
    for (const auto& scheme : p.schemes) {
        EXPECT_TRUE(scheme.secure) << scheme.name;
        EXPECT_TRUE(scheme.cors_enabled) << scheme.name;
    }
    EXPECT_EQ(p.message_handler_name, "ipc");
    // 64 MiB, that is 67108864 bytes.
    EXPECT_EQ(p.max_message_bytes, 64u * 1024 * 1024);
    EXPECT_EQ(p.shut_down_limit, std::chrono::seconds(2));
    // The key's value is not compared, just its presence: pages have to put it in their envelopes,
    // as the drag test below does.
    EXPECT_FALSE(p.invoke_key.empty());
    // Just the end of each path is compared, the application's identifier. As both directories
    // share that end, the last check makes sure they differ in what comes before it.
    auto suffix = "/com.corvanta.studio";
    EXPECT_TRUE(p.data_directory.ends_with(suffix)) << p.data_directory;
    EXPECT_TRUE(p.cache_directory.ends_with(suffix)) << p.cache_directory;
    EXPECT_NE(p.data_directory, p.cache_directory);
}

// A window entry's theme is the application's appearance; without one the system's is kept.
TEST(Startup, AnEntrysThemeSetsTheApplicationsAppearance) {
    // Without a theme in the entry the backend must not be asked for an appearance at all, not
    // even for a default one.
    auto r = run(Scenario{});
    EXPECT_TRUE(r.backend->appearances.empty());

    Scenario dark;
    dark.adjust = [](AppContext& c) { c.config.app.windows[0].theme = native::Theme::Dark; };
    r = run(dark);
    ASSERT_EQ(r.backend->appearances.size(), 1u);
    EXPECT_EQ(r.backend->appearances[0], std::optional<native::Theme>(native::Theme::Dark));
    // Setting the appearance comes in addition to making the window, not in place of it.
    ASSERT_EQ(r.backend->windows.size(), 1u);
}

// A hidden window's web view is still shown inside it, so the page appears when the window does.
TEST(Startup, AHiddenWindowsWebViewIsShownWithIt) {
    Scenario hidden;
    hidden.adjust = [](AppContext& c) { c.config.app.windows[0].visible = false; };
    auto r = run(hidden);
    ASSERT_EQ(r.backend->windows.size(), 1u);
    EXPECT_FALSE(r.backend->windows[0].visible);
    const auto& properties = r.backend->webviews.at(0).second.properties;
    // Visibility is the first property, as in the default start-up; the ASSERT keeps properties[0]
    // in range.
    ASSERT_FALSE(properties.empty());
    EXPECT_TRUE(std::get<native::webview_change::Visible>(properties[0]).value);
}

// Skipping the entry is no error, so the status stays 0. With no steps to run, the fake's loop
// ends by itself.
TEST(Startup, WindowsNotMarkedForCreationAreSkipped) {
    Scenario s;
    s.adjust = [](AppContext& c) { c.config.app.windows[0].create = false; };
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.backend->windows.empty());
}

// Four causes of a failed set-up, each with status 101 and one line starting with `Failed to setup
// app: `. The window, web view and label errors add `runtime error: ` before their text, while a
// message from the setup hook follows directly.
TEST(Startup, SetupFailuresAreFatalWithTheirText) {
    Scenario failing_window;
    failing_window.prepare = [](FakeBackend& b) { b.fail_create_window = true; };
    auto r = run(failing_window);
    EXPECT_EQ(r.status, 101);
    ASSERT_EQ(r.stderr_lines.size(), 1u);
    EXPECT_EQ(r.stderr_lines[0], "Failed to setup app: runtime error: failed to create window");

    // The window made for the web view goes again, and the web view's reason stays in the text.
    Scenario failing_webview;
    failing_webview.prepare = [](FakeBackend& b) {
        b.fail_create_webview = "the engine ran out of processes";
    };
    r = run(failing_webview);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.stderr_lines, std::vector<std::string>{"Failed to setup app: runtime error: failed to create "
                                                       "webview: the engine ran out of processes"});
    // The fake keeps closed windows in `windows`, so the size is still 1 after the close and the
    // id can be compared with the one in `closed`.
    ASSERT_EQ(r.backend->windows.size(), 1u);
    EXPECT_EQ(r.backend->closed, std::vector<native::WindowId>{r.backend->windows[0].id});

    Scenario failing_hook;
    failing_hook.setup_hook = [](Application&) -> Status { return Error::internal("hook said no"); };
    r = run(failing_hook);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.stderr_lines, std::vector<std::string>{"Failed to setup app: hook said no"});

    Scenario bad_label;
    // The space is outside the allowed characters. The label is checked before the backend is
    // called, which the empty window list at the end of the test confirms.
    bad_label.adjust = [](AppContext& c) { c.config.app.windows[0].label = "has space"; };
    r = run(bad_label);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.stderr_lines,
              std::vector<std::string>{"Failed to setup app: runtime error: Window labels must only include "
                                       "alphanumeric characters, `-`, `/`, `:` and `_`."});
    EXPECT_TRUE(r.backend->windows.empty());
}

// Covers entries that are refused for what they say rather than for what the backend does. The
// data URL comes from the configuration and ends the program; the other two are tried from the
// setup hook, which keeps the messages and returns success, so that run ends with 0.
TEST(Startup, BadEntriesAreRefusedBeforeAnythingNativeIsMade) {
    Scenario data_url;
    data_url.adjust = [](AppContext& c) { c.config.app.windows[0].url = "data:text/html,<p>hi</p>"; };
    auto r = run(data_url);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.stderr_lines,
              std::vector<std::string>{
                  "Failed to setup app: invalid window url: data URLs are not supported in this build"});
    EXPECT_TRUE(r.backend->windows.empty());

    std::vector<std::string> errors;
    Scenario twice;
    twice.setup_hook = [&](Application& application) -> Status {
        // A copy, so that the new label and parent below don't change the application's own
        // configuration. Unchanged it still says `main`, a window that exists by the time the hook
        // runs, and so fails as a duplicate.
        auto entry = application.context().config.app.windows[0];
        errors.push_back(application.create_window(entry).error().message);
        // A fresh label gets the entry past the duplicate check, so that the unknown parent is
        // what makes the second attempt fail.
        entry.label = "second";
        entry.parent = "nowhere";
        errors.push_back(application.create_window(entry).error().message);
        return {};
    };
    r = run(twice);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"a window with label `main` already exists", "window not found"}));
    EXPECT_EQ(r.backend->windows.size(), 1u);
}

// A failure in the backend's init has the same status as a failed set-up but another prefix,
// `error while running nuvet application: `, so the two can be told apart in the output.
TEST(Startup, ABackendThatCannotStartIsReported) {
    Scenario s;
    s.prepare = [](FakeBackend& b) { b.fail_init = true; };
    auto r = run(s);
    EXPECT_EQ(r.status, 101);
    ASSERT_EQ(r.stderr_lines.size(), 1u);
    EXPECT_EQ(r.stderr_lines[0], "error while running nuvet application: platform error: no display");
}

// The id of the first window made, which is the configured `main` even when a test adds more
// entries after it. at() throws if no window was made, so call it from a step, after launch.
native::WindowId main_window(FakeBackend& b) {
    return b.windows.at(0).id;
}

// One CloseAsked sets off the whole chain: the window is asked to close, nobody objects, it is
// destroyed, and as it was the last one the application requests its exit and then exits. Listing
// the events in full also proves that none is sent twice.
TEST(Lifecycle, ClosingTheLastWindowEndsWithStatusZeroInOrder) {
    Scenario s;
    s.steps = {[](FakeBackend& b) { b.report(native::fact::CloseAsked{main_window(b)}); }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.backend->closed.size(), 1u);
    EXPECT_EQ(r.events, (std::vector<std::string>{"ready", "close-requested:main", "destroyed:main",
                                                  "exit-requested", "exit"}));
}

// A page that listens for close requests takes over the decision: the core sends it the event and
// leaves the window open. The first step registers the listener and asks for the close, the second
// ends the run with a quit.
TEST(Lifecycle, APageListeningForCloseRequestsKeepsTheWindowOpen) {
    Scenario s;
    s.steps = {[](FakeBackend& b) {
                   // What "listen" records for the page's close-requested listener on its window.
                   auto* application = static_cast<Application*>(b.listener);
                   // Writing to the registry directly leaves out the page's own call and the
                   // permission check on it, which this test is not about.
                   auto& registry = application->event_registry();
                   registry.add("main", "nuvet://close-requested",
                                {{events::EventTarget::Kind::Window, "main"}, registry.next_id()});
                   b.report(native::fact::CloseAsked{main_window(b)});
               },
               [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.backend->closed.empty());
    bool delivered = false;
    // Events reach a page as script text, so finding the event's name in one script is enough to
    // show that it was sent.
    for (const auto& [id, script] : r.backend->scripts())
        delivered |= script.find("nuvet://close-requested") != std::string::npos;
    EXPECT_TRUE(delivered);
    // The close request is followed by neither `destroyed` nor `exit-requested`; the final `exit`
    // comes from the quit.
    EXPECT_EQ(r.events, (std::vector<std::string>{"ready", "close-requested:main", "exit"}));
}

// A quit is not a question: no ExitRequested is sent, so a run callback gets no chance to prevent
// it, unlike when the last window closes.
TEST(Lifecycle, QuitEndsWithoutCloseDestroyedOrExitRequested) {
    Scenario s;
    s.steps = {[](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.backend->stopped);
    EXPECT_EQ(r.events, (std::vector<std::string>{"ready", "exit"}));
}

// The run callback and a window listener write to one list, so its order shows who was called
// first. Both note just the resize, so other events from the same report can't disturb the
// comparison.
TEST(Lifecycle, WindowEventsReachTheApplicationBeforeTheWindowsListeners) {
    std::vector<std::string> order;
    Scenario s;
    s.setup_hook = [&](Application& application) -> Status {
        auto id = *application.windows().window_by_label("main");
        application.listen_window(id, [&](const windows::WindowEvent& e, windows::PreventSignal*) {
            if (std::holds_alternative<windows::Resized>(e))
                order.push_back("listener");
        });
        return {};
    };
    s.steps = {[&](FakeBackend& b) {
        auto* application = static_cast<Application*>(b.listener);
        application->set_run_callback([&](Application&, const windows::AppEvent& e) {
            if (describe(e) == "resized:main")
                order.push_back("run-callback");
        });
        // The content is 900x700 inside an outer rectangle of 900x728, starting 28 lower (78 -
        // 50). It differs from the configured 800x600, so the report counts as a resize.
        native::WindowGeometry g{{{100, 50}, {900, 728}}, {{100, 78}, {900, 700}}, 1.0};
        b.report(native::fact::WindowGeometryChanged{main_window(b), g});
    }};
    run(s);
    EXPECT_EQ(order, (std::vector<std::string>{"run-callback", "listener"}));
}

// An exception from a listener must not be swallowed by the loop: the program ends with 101 and
// prints one line containing the exception's text. The listener throws on Focused alone, so the
// FocusChanged step decides when the failure happens.
TEST(Lifecycle, AFailureInsideALoopCallbackIsFatal) {
    Scenario s;
    s.setup_hook = [&](Application& application) -> Status {
        auto id = *application.windows().window_by_label("main");
        application.listen_window(id, [](const windows::WindowEvent& e, windows::PreventSignal*) {
            if (std::holds_alternative<windows::Focused>(e))
                throw std::runtime_error("listener broke");
        });
        return {};
    };
    s.steps = {[](FakeBackend& b) { b.report(native::fact::FocusChanged{main_window(b), true}); }};
    auto r = run(s);
    EXPECT_EQ(r.status, 101);
    ASSERT_EQ(r.stderr_lines.size(), 1u);
    // Searches for the thrown text, so the words around it may change without breaking the test.
    EXPECT_NE(r.stderr_lines[0].find("listener broke"), std::string::npos);
}

// The window itself does close, because the callback prevents just the exit request that follows.
// `closed` therefore has one entry while `stopped` stays false, and the run ends because the fake
// has no more steps.
TEST(Lifecycle, AnExitRequestPreventedByAHookKeepsTheLoopRunning) {
    Scenario s;
    s.steps = {[](FakeBackend& b) {
        auto* application = static_cast<Application*>(b.listener);
        application->set_run_callback([](Application&, const windows::AppEvent& e) {
            if (auto* exit = std::get_if<windows::ExitRequested>(&e))
                exit->prevent->prevent();
        });
        b.report(native::fact::CloseAsked{main_window(b)});
    }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    // Checked after the run: the fake skips later steps once something stopped the loop.
    EXPECT_EQ(r.backend->closed.size(), 1u) << "the close never reached the exit request";
    EXPECT_FALSE(r.backend->stopped);
}

// However the program ends, the backend is shut down once, after the loop and the exit event and
// before the status is returned: that is where the engine writes what pages stored.
TEST(Lifecycle, EveryEndShutsTheBackendDownOnceAfterTheExitEvent) {
    // One way for the program to end: `end` causes it from inside a step, and `status` and
    // `events` are what must come out.
    struct Case {
        const char* name;
        std::function<void(FakeBackend&)> end;
        int status;
        std::vector<std::string> events; // what the run callback saw before the shut-down
    };
    std::vector<Case> cases{
        {"quit", [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }, 0, {"exit"}},
        {"last window closed",
         [](FakeBackend& b) { b.report(native::fact::CloseAsked{main_window(b)}); },
         0,
         {"close-requested:main", "destroyed:main", "exit-requested", "exit"}},
        {"loop ended by the platform", [](FakeBackend&) {}, 0, {"exit"}},
        {"failure in a listener",
         [](FakeBackend& b) {
             // The focus change reaches the run callback first and then the listener, which
             // throws. So `window-event:main` is recorded, and no `exit` follows it.
             b.report(native::fact::FocusChanged{main_window(b), true});
         },
         101,
         {"window-event:main"}},
    };
    for (const auto& c : cases) {
        // `at_shut_down` is a copy of `events` made during the shut-down. Comparing both lists
        // with the expected one shows that the exit event came before the shut-down and that
        // nothing came after it.
        std::vector<std::string> events, at_shut_down;
        // Starts as true, so the check below also fails if on_shut_down never runs.
        bool loop_running = true;
        Scenario s;
        // The throwing listener is installed in each case to keep the runs alike, though just the
        // last case reports a focus change.
        s.setup_hook = [](Application& application) -> Status {
            auto id = *application.windows().window_by_label("main");
            application.listen_window(id, [](const windows::WindowEvent& e, windows::PreventSignal*) {
                if (std::holds_alternative<windows::Focused>(e))
                    throw std::runtime_error("listener broke");
            });
            return {};
        };
        s.prepare = [&](FakeBackend& b) {
            b.on_shut_down = [&] {
                at_shut_down = events;
                loop_running = b.running;
            };
        };
        // The callback is set in a step, by which time `ready` has been sent. That is why the
        // expected lists don't start with it.
        s.steps = {[&](FakeBackend& b) {
            static_cast<Application*>(b.listener)
                ->set_run_callback(
                    [&](Application&, const windows::AppEvent& e) { events.push_back(describe(e)); });
            c.end(b);
        }};
        auto r = run(s);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.backend->shut_downs, 1) << c.name;
        EXPECT_FALSE(loop_running) << c.name;
        EXPECT_EQ(at_shut_down, c.events) << c.name;
        EXPECT_EQ(events, c.events) << c.name << ": an event after the shut-down";
    }
}

// Every window fact reaches the window model, whatever events it made: the model then answers
// with the settings the window was made with and the last reports.
TEST(Routing, WindowFactsReachTheWindowModel) {
    // Filled inside the step, while the window exists, because the checks run after the program
    // has ended. It stays empty if the step is never reached, which the ASSERT below catches
    // before the value is used.
    std::optional<windows::WindowView> seen;
    Scenario s;
    s.steps = {[&](FakeBackend& b) {
        auto* application = static_cast<Application*>(b.listener);
        b.report(native::fact::WindowStateChanged{main_window(b), {true, false, false}});
        b.report(native::fact::FocusChanged{main_window(b), false});
        b.report(native::fact::ThemeChanged{main_window(b), native::Theme::Dark});
        // The content starts 28 below the top of the outer rectangle and is 900 - 28 = 872 high,
        // the size expected at the end.
        b.report(native::fact::WindowGeometryChanged{main_window(b),
                                                     {{{0, 0}, {1440, 900}}, {{0, 28}, {1440, 872}}, 1.0}});
        seen = application->windows().window(main_window(b));
    }};
    EXPECT_EQ(run(s).status, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->label, "main");
    // `desired` keeps what the configuration asked for, while `reported` follows the facts. The
    // four reports must leave the title as it was.
    EXPECT_EQ(seen->desired.title, "Corvanta");
    EXPECT_EQ(seen->reported.state, (native::WindowState{true, false, false}));
    EXPECT_FALSE(seen->reported.focused);
    EXPECT_EQ(seen->reported.theme, native::Theme::Dark);
    EXPECT_EQ(seen->reported.geometry.content.size, (native::LogicalSize{1440, 872}));
}

// Bring All to Front where the platform leaves it to the core: the windows on screen come forward,
// the one whose menu was used last; hidden and minimized windows are left alone.
TEST(Routing, BringAllToFrontBringsTheShownWindowsTheAskingOneLast) {
    std::vector<std::string> brought;
    Scenario s;
    s.adjust = [](AppContext& c) {
        // Four copies of the main entry make five windows, created in the order main, early,
        // hidden, minimized, late.
        for (const char* label : {"early", "hidden", "minimized", "late"}) {
            // Copied before the push_back, which may move the vector's storage and would leave a
            // reference to windows[0] dangling.
            auto entry = c.config.app.windows[0];
            entry.label = label;
            c.config.app.windows.push_back(entry);
        }
    };
    s.steps = {[&](FakeBackend& b) {
        ASSERT_EQ(b.windows.size(), 5u);
        // The labels come from the web views, which are listed with the id of their window, so
        // that the recorded actions can be read as names.
        std::map<native::WindowId, std::string> labels;
        for (const auto& [window, webview] : b.webviews)
            labels[window] = webview.label;
        // The label must be one of the five, because the result of the search is dereferenced
        // without a check.
        auto id_of = [&](const std::string& label) {
            return std::find_if(labels.begin(), labels.end(),
                                [&](const auto& l) { return l.second == label; })
                ->first;
        };
        native::WindowSnapshot shown{{{{0, 0}, {800, 628}}, {{0, 28}, {800, 600}}, 1.0}, {}, false, true};
        // Each window starts out shown and not minimized; the two exceptions are then set one by
        // one, so each is left out for a single reason.
        for (const auto& [id, label] : labels)
            b.snapshots[id] = shown;
        b.snapshots[id_of("hidden")].visible = false;
        b.snapshots[id_of("minimized")].state.minimized = true;
        // Forgets the actions from the start-up, so that just those caused by the request below
        // are read.
        b.window_actions.clear();
        b.report(native::fact::WindowsToFrontAsked{id_of("early")});
        for (const auto& [id, action] : b.window_actions) {
            EXPECT_TRUE(std::holds_alternative<native::window_action::Focus>(action));
            brought.push_back(labels[id]);
        }
    }};
    EXPECT_EQ(run(s).status, 0);
    // `hidden` and `minimized` are missing. The others would be main, early, late in creation
    // order; `early` asked, so it moves to the end and finishes in front.
    EXPECT_EQ(brought, (std::vector<std::string>{"main", "late", "early"}));
}

// A dragged file's full path is the user's: pages that listened as local pages hear of it on enter
// and drop; a remote page, even one granted "listen", hears only the drag's moves, which carry no
// paths, whichever window the file is dragged over.
TEST(Routing, DraggedPathsReachLocalListenersOnly) {
    const std::string secret = "/home/ana/plans for the launch.txt";
    const char* kRemotePage = "https://remote.example/page";
    // One run per window the file is dragged over. The expectations are the same in both, since
    // what counts is which page listens and not which window is under the pointer.
    for (const char* dragged_over : {"main", "remote"}) {
        SCOPED_TRACE(dragged_over);
        std::map<std::string, std::vector<std::string>> heard; // web view label: events that reached it
        std::map<std::string, std::size_t> listens;            // web view label: listens answered
        Scenario s;
        s.adjust = [&](AppContext& c) {
            auto entry = c.config.app.windows[0];
            entry.label = "remote";
            c.config.app.windows.push_back(entry);
            // The grant names both the window and the page's address. Without it the remote page's
            // listens would be refused, and it would hear no paths simply because it heard
            // nothing.
            config::Grant grant;
            grant.window_patterns = {*GlobPattern::compile("remote")};
            grant.context.remote = true;
            grant.context.url_patterns = {*UrlPattern::compile("https://remote.example/*")};
            c.permissions.allowed["plugin:event|listen"].push_back(grant);
        };
        std::map<native::WebViewId, std::string> labels;
        std::map<std::string, native::WindowId> windows;
        // The number of scripts sent before the drag, so that the last step reads just those the
        // drag caused.
        std::size_t before = 0;
        // Each step's scripts reach the pages once the loop has run what the step posted.
        s.steps = {
            [&](FakeBackend& b) {
                ASSERT_EQ(b.webviews.size(), 2u);
                for (const auto& [window, webview] : b.webviews) {
                    labels[webview.id] = webview.label;
                    windows[webview.label] = window;
                    const char* page =
                        webview.label == "main" ? "https://studio.corvanta.app/?v=3" : kRemotePage;
                    b.report(native::fact::DocumentShown{webview.id, 1, page});
                    int callback = 0;
                    for (const char* event :
                         {"nuvet://drag-enter", "nuvet://drag-over", "nuvet://drag-drop"}) {
                        // The envelope a page would post. The callback ids run from 1 to 3 and the
                        // error callback is 99, so the next step can tell an answered listen from
                        // a refused one by the id in the script sent back.
                        std::string envelope = R"({"cmd":"plugin:event|listen","callback":)" +
                                               std::to_string(++callback) +
                                               R"(,"error":99,"payload":{"event":")" + event +
                                               R"(","target":{"kind":"Any"},"handler":7},)" +
                                               R"("__NUVET_INVOKE_KEY__":")" + b.process.invoke_key + "\"}";
                        b.report(native::fact::ScriptMessaged{webview.id, {envelope, page, true, 1}});
                    }
                }
            },
            [&](FakeBackend& b) {
                // rfind with position 0 tests whether the script starts with the text. Scripts
                // that call 99 are refusals and are not counted.
                for (const auto& [webview, script] : b.scripts())
                    if (script.rfind("window.__NUVET_INTERNALS__.runCallback(", 0) == 0 &&
                        script.find("runCallback(99") == std::string::npos)
                        ++listens[labels[webview]];
                before = b.scripts().size();
                const native::WindowId window = windows[dragged_over];
                b.report(native::fact::FileDrag{window, native::DragPhase::Entered, {secret}, {10, 20}});
                b.report(native::fact::FileDrag{window, native::DragPhase::Over, {}, {11, 21}});
                b.report(native::fact::FileDrag{window, native::DragPhase::Dropped, {secret}, {12, 22}});
            },
            [&](FakeBackend& b) {
                // Each script from the drag is noted under the web view it went to, with ` with
                // path` added when the full path occurs anywhere in it, in whatever field that may
                // be.
                const auto scripts = b.scripts();
                for (std::size_t i = before; i < scripts.size(); ++i) {
                    const auto& [webview, script] = scripts[i];
                    for (const char* event : {"nuvet://drag-enter", "nuvet://drag-over", "nuvet://drag-drop"})
                        if (script.find(event) != std::string::npos)
                            heard[labels[webview]].push_back(
                                std::string(event) +
                                (script.find(secret) != std::string::npos ? " with path" : ""));
                }
            }};
        EXPECT_EQ(run(s).status, 0);
        // Checked before what was heard: three answered listens on each page show that the remote
        // page's shorter list comes from the path rule and not from a failed listen.
        EXPECT_EQ(listens, (std::map<std::string, std::size_t>{{"main", 3}, {"remote", 3}}))
            << "both pages listen for all three";
        EXPECT_EQ(heard["main"],
                  (std::vector<std::string>{"nuvet://drag-enter with path", "nuvet://drag-over",
                                            "nuvet://drag-drop with path"}));
        EXPECT_EQ(heard["remote"], std::vector<std::string>{"nuvet://drag-over"});
    }
}

TEST(Routing, ASideButtonReleaseOverTheMainWebViewGoesBack) {
    Scenario s;
    s.steps = {[](FakeBackend& b) {
        native::SideButtonEvent release;
        release.button = native::SideButton::Back;
        // The event is a release; the core acts on this one report, without having seen a press
        // before it.
        release.pressed = false;
        b.report(native::fact::SideMouseButton{b.webviews.at(0).second.id, release});
    }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    const auto view = r.backend->webviews.at(0).second.id;
    // Exactly one script and one GoBack are expected, both for the web view the button was
    // released over.
    ASSERT_EQ(r.backend->shell_world_scripts.size(), 1u);
    EXPECT_EQ(r.backend->shell_world_scripts[0].first, view);
    EXPECT_EQ(r.backend->webview_actions, (std::vector<std::pair<native::WebViewId, native::WebViewAction>>{
                                              {view, native::WebViewAction::GoBack}}));
}

// Follows one web view through a download, its dialog and its end. Each answer is added to `seen`
// as text, so the whole sequence is compared at once and a wrong step shows up with its
// neighbours.
TEST(Routing, DownloadsAskWhereToSaveOneDialogPerWindow) {
    using native::Verdict;
    std::vector<std::string> seen;
    Scenario s;
    s.steps = {[&seen](FakeBackend& b) {
        const auto [window, spec] = b.webviews.at(0);
        const auto view = spec.id;
        auto verdict = [&](const native::Ask& a) {
            Verdict v = b.ask(a);
            return v == Verdict::Allow ? "allow" : v == Verdict::Deny ? "deny" : "ask";
        };
        // The two flags decide the verdict: displayable and no attachment is allowed as a page,
        // while an attachment, or content that can't be displayed, asks where to save.
        auto response = [&](bool displayable, bool attachment) {
            return verdict(native::ask::Response{view, "https://localhost/f", displayable, attachment});
        };
        seen.push_back(verdict(native::ask::Download{view, "https://localhost/a.txt"}));
        seen.push_back(response(true, false));
        seen.push_back(response(true, true));
        seen.push_back(response(false, false));
        auto question = b.listener->save_question({view, 41, "https://localhost/a.txt", "../a.txt", ""});
        seen.push_back(question ? "question " + question->file_name + " " + question->detail : "none");
        // While its dialog is open the window takes no other download, whichever way it comes.
        seen.push_back(verdict(native::ask::Download{view, "https://localhost/b.txt"}));
        seen.push_back(response(false, false));
        seen.push_back(response(true, false)); // pages are still shown
        // A second question for the same window gets none, as the dialog for download 41 is still
        // open.
        seen.push_back(b.listener->save_question({view, 42, "https://localhost/b.txt", "b.txt", ""})
                           ? "question"
                           : "none");
        // The answer to 41 ends the dialog, so the same request for `b.txt` that was just denied
        // is now allowed.
        b.report(native::fact::SaveAnswered{view, 41, true});
        seen.push_back(verdict(native::ask::Download{view, "https://localhost/b.txt"}));
        // A web view the core does not know gets nothing.
        seen.push_back(verdict(native::ask::Download{view + 100, "https://localhost/c.txt"}));
        seen.push_back(b.listener->save_question({view + 100, 43, "https://localhost/c", "c", ""})
                           ? "question"
                           : "none");
        // A download that ends without an error is silent. The second report carries `Disk full`
        // and makes one alert, shown on the window that holds the web view: the comparison prints
        // as `1`.
        b.report(native::fact::DownloadEnded{view, 41, "/tmp/a.txt", std::nullopt});
        seen.push_back("alerts " + std::to_string(b.alerts.size()));
        b.report(native::fact::DownloadEnded{view, 41, "/tmp/a.txt", "Disk full"});
        seen.push_back("alerts " + std::to_string(b.alerts.size()));
        if (!b.alerts.empty())
            seen.push_back(std::to_string(b.alerts[0].first == window) + " " + b.alerts[0].second.detail);
    }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"allow", "allow", "ask", "ask",
                                              "question .._a.txt From https://localhost", "deny", "deny",
                                              "allow", "none", "allow", "deny", "none", "alerts 0",
                                              "alerts 1", "1 Disk full"}));
}

} // namespace

namespace {

// What the loop did after each content-process end of the main web view, with the time standing
// still between ends unless a step moves it: reloaded at once, a reload put off by a wait, or
// nothing at all.
struct CrashRound {
    std::chrono::milliseconds clock_before; // added to the clock before the end is reported
    std::string outcome;                    // "now", "after <ms>", "nothing"
};

// Takes the counts from before the report and sees which one grew. A reload wins over a scheduled
// one; for the latter the delay of the newest entry is given, so a wait of one second reads `after
// 1000`.
std::string outcome_of(FakeBackend& b, std::size_t reloads_before, std::size_t scheduled_before) {
    if (b.reloaded.size() > reloads_before)
        return "now";
    if (b.scheduled.size() > scheduled_before)
        return "after " + std::to_string(b.scheduled.back().first.count());
    return "nothing";
}

} // namespace

// After the first end, which reloads at once, the wait doubles: 1000, 2000, 4000, 8000, 16000. The
// next would be 32000 but is held at 30000, and stays there. An end 5 s after the last reload
// starts the count again, while one after 100 ms continues it.
TEST(CrashReload, APageThatKeepsEndingItsProcessWaitsLongerEachTime) {
    using namespace std::chrono_literals;
    // Waiting reloads are carried out as their time comes, unless the round says otherwise.
    const std::vector<CrashRound> rounds{
        {0ms, "now"},
        {100ms, "after 1000"},
        {100ms, "after 2000"},
        {100ms, "after 4000"},
        {100ms, "after 8000"},
        {100ms, "after 16000"},
        {100ms, "after 30000"},
        {100ms, "after 30000"},
        // Up for the steady time since its last reload: back at once, then counted from the start.
        {5s, "now"},
        {100ms, "after 1000"},
    };
    std::vector<std::string> seen;
    std::vector<std::size_t> reload_counts;
    Scenario s;
    s.steps = {[&](FakeBackend& b) {
        auto* application = static_cast<Application*>(b.listener);
        // A clock that moves when the test says so. The application's lambda holds its own
        // reference, so the clock outlives this step.
        auto now = std::make_shared<std::chrono::steady_clock::time_point>(1h);
        application->set_clock([now] { return *now; });
        const native::WebViewId view = b.webviews.front().second.id;
        for (const auto& round : rounds) {
            *now += round.clock_before;
            auto reloads = b.reloaded.size(), scheduled = b.scheduled.size();
            b.report(native::fact::WebProcessEnded{view});
            seen.push_back(outcome_of(b, reloads, scheduled));
            if (seen.back() != "now") {
                // A second report of the same end while the reload waits changes nothing.
                b.report(native::fact::WebProcessEnded{view});
                // One new entry for the two reports: the repeat neither schedules a second reload
                // nor carries out the first one early.
                EXPECT_EQ(b.scheduled.size(), scheduled + 1);
                EXPECT_EQ(b.reloaded.size(), reloads);
                *now += b.scheduled.back().first;
                // The clock has been moved on by the wait before this call, so the reload happens
                // at its due time and the next round's gap counts from there.
                b.run_scheduled();
            }
            reload_counts.push_back(b.reloaded.size());
        }
        // An end reported for a web view that does not exist reloads nothing.
        b.report(native::fact::WebProcessEnded{view + 100});
        // Ten rounds with one reload each; a further one would have come from the unknown web
        // view.
        EXPECT_EQ(b.reloaded.size(), rounds.size());
        EXPECT_TRUE(b.scheduled.empty());
    }};
    EXPECT_EQ(run(s).status, 0);
    std::vector<std::string> expected;
    for (const auto& round : rounds)
        expected.push_back(round.outcome);
    EXPECT_EQ(seen, expected);
    // The count after each round must be 1, 2, 3 and so on up to 10. This catches a round that
    // reloads twice followed by one that doesn't, which the total alone would miss.
    std::vector<std::size_t> one_reload_each(rounds.size());
    for (std::size_t i = 0; i < rounds.size(); ++i)
        one_reload_each[i] = i + 1;
    EXPECT_EQ(reload_counts, one_reload_each);
}

// The reload is scheduled while the web view exists and comes due after its window has closed. It
// must then find nothing to reload and end quietly, without a call to the backend or an error
// line.
TEST(CrashReload, AReloadThatWaitsForAClosedWindowDoesNothing) {
    Scenario s;
    s.steps = {[](FakeBackend& b) {
        auto* application = static_cast<Application*>(b.listener);
        // The clock stands still, so the second end falls within the steady time of the first
        // reload and has to wait.
        application->set_clock([] { return std::chrono::steady_clock::time_point(std::chrono::hours(1)); });
        const native::WebViewId view = b.webviews.front().second.id;
        b.report(native::fact::WebProcessEnded{view});
        b.report(native::fact::WebProcessEnded{view}); // a repeat: the reload waits
        ASSERT_EQ(b.scheduled.size(), 1u);
        b.report(native::fact::CloseAsked{main_window(b)});
        b.run_scheduled();
        // The one reload is the immediate one after the first end; the waiting one added none.
        EXPECT_EQ(b.reloaded.size(), 1u);
    }};
    auto r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.stderr_lines.empty());
}
