// Windows: what a spec and later changes make of a window as its snapshot and facts show it, and
// what the window actions report.

#include <functional>

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;
namespace change = window_change;

// Adds a way to read the window under test and to wait on it. Window state arrives from the window
// system some time after a request, so tests poll a fresh snapshot while the loop runs instead of
// checking once after the call.
class WindowTest : public BackendTest {
  protected:
    std::optional<WindowSnapshot> snapshot(WindowId id = k_window) { return backend->window_snapshot(id); }
    // Runs the loop until the window's snapshot passes.
    bool settles(const std::function<bool(const WindowSnapshot&)>& check,
                 std::chrono::milliseconds timeout = 10s) {
        // A window without a snapshot counts as "not yet", so the check is never handed an empty
        // optional. The result is false when the timeout passes first.
        return run_until(
            [&] {
                auto s = snapshot();
                return s && check(*s);
            },
            timeout);
    }
};

TEST_F(WindowTest, InnerSizeIsTheContentArea) {
    recorder.serve("blank", {});
    open("blank");
    // The geometry report and the page load may come in either order, so both are awaited. The
    // test for an empty list has to stay first, as back() needs an element.
    ASSERT_TRUE(run_until([&] {
        return !recorder.geometries.empty() &&
               recorder.geometries.back().content.size == LogicalSize{640, 480} && recorder.loaded();
    }));
    auto shown = snapshot();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->geometry.content.size, (LogicalSize{640, 480}));
    // The frame encloses the content, so it is at least 480 high; without decorations the two
    // heights may be equal.
    EXPECT_GE(shown->geometry.frame.size.height, 480);
    // An id that was never created gives no snapshot, not one with default values.
    EXPECT_FALSE(snapshot(99).has_value());
}

// Without a window manager nothing moves a window but its own requests.
TEST_F(WindowTest, ASpecIsReadBackFromTheNewWindow) {
    WindowSpec parent;
    parent.id = 2;
    parent.properties = {change::Title{"parent"}};
    // Created before the window below, whose spec names it as parent by its id 2.
    ASSERT_TRUE(backend->create_window(parent).ok());
    WindowSpec spec;
    spec.id = k_window;
    spec.parent = 2;
    // Position and InnerSize speak of different rectangles: (100, 50) is read back as the origin
    // of the frame, 800 × 600 as the size of the content.
    spec.properties = {
        change::Title{"Ünïcode title"},
        change::Style{WindowStyle{}.set(StyleFlag::Minimizable)},
        change::InnerSize{{800, 600}},
        change::Position{LogicalPoint{100, 50}},
        change::Focusable{false},
        change::SkipTaskbar{true},
        change::Level{WindowLevel::AboveOthers},
    };
    ASSERT_TRUE(backend->create_window(spec).ok());
    EXPECT_FALSE(backend->create_window(spec).ok()) << "a second window with the same id";
    EXPECT_TRUE(settles([](const WindowSnapshot& s) {
        return s.visible && s.geometry.frame.origin == LogicalPoint{100, 50} &&
               s.geometry.content.size == LogicalSize{800, 600};
    })) << "the requested position and inner size hold";
    // The harness looks for the title from outside the backend, so the non-ASCII letters have to
    // survive the whole way to the window system.
    EXPECT_TRUE(harness().shows_window("Ünïcode title"));

    WindowSpec hidden;
    hidden.id = 3;
    hidden.visible = false;
    hidden.properties = {change::Title{"hidden"}, change::InnerSize{{300, 200}}};
    ASSERT_TRUE(backend->create_window(hidden).ok());
    // There is no event to await for a window that stays hidden, so the loop runs for a fixed time
    // in which a window shown by mistake could turn up.
    run_for(200ms);
    // Hidden is not the same as absent: the window has a snapshot, which says it is not visible.
    ASSERT_TRUE(snapshot(3));
    EXPECT_FALSE(snapshot(3)->visible);
    EXPECT_FALSE(harness().shows_window("hidden"));
}

// Each kind of change an open window takes, read back where the snapshot shows it; a later change
// of a kind wins over an earlier one.
TEST_F(WindowTest, ChangesAreReadBackFromAnOpenWindow) {
    WindowSpec spec;
    spec.id = k_window;
    spec.properties = {change::Title{"before"}, change::InnerSize{{640, 480}},
                       change::Position{LogicalPoint{0, 0}}};
    ASSERT_TRUE(backend->create_window(spec).ok());
    // The cases start from a window that has reached its first size, so a late 640 × 480 is not
    // mistaken for the result of a change.
    ASSERT_TRUE(settles([](const WindowSnapshot& s) {
        return s.geometry.content.size == LogicalSize{640, 480};
    }));
    // The cases share one window and run in this order, each starting from what the one before
    // left. The 500 × 400 of the first is what the minimum of 700 × 500 has to enlarge, and that
    // size is what the maximum of 320 × 240 has to reduce. Moving or removing a case can make a
    // later one pass without testing anything.
    struct Case {
        const char* name;
        // Sent one after the other without running the loop in between. In the first case 300 ×
        // 300 is overtaken by 500 × 400, and only the latter satisfies the check.
        std::vector<WindowChange> changes;
        std::function<bool(const WindowSnapshot&)> shows;
    } cases[] = {
        {"inner size",
         {change::InnerSize{{300, 300}}, change::InnerSize{{500, 400}}},
         [](const WindowSnapshot& s) {
             return s.geometry.content.size == LogicalSize{500, 400};
         }},
        {"position",
         {change::Position{LogicalPoint{200, 120}}},
         [](const WindowSnapshot& s) {
             return s.geometry.frame.origin == LogicalPoint{200, 120};
         }},
        {"minimum size grows the window",
         {change::SizeLimits{LogicalSize{700, 500}, std::nullopt}},
         [](const WindowSnapshot& s) {
             // Only the limit is checked, not an exact size: the window may end up larger than the
             // minimum.
             return s.geometry.content.size.width >= 700 && s.geometry.content.size.height >= 500;
         }},
        {"maximum size shrinks it",
         {change::SizeLimits{LogicalSize{100, 100}, LogicalSize{320, 240}}},
         [](const WindowSnapshot& s) {
             return s.geometry.content.size.width <= 320 && s.geometry.content.size.height <= 240;
         }},
        {"a fixed-size window takes a new inner size",
         {change::SizeLimits{}, change::Style{WindowStyle{}.set(StyleFlag::Titled)},
          change::InnerSize{{450, 350}}},
         [](const WindowSnapshot& s) {
             // 450 × 350 exceeds the maximum of the case before, so this size can hold only if the
             // empty SizeLimits sent first has lifted that maximum.
             return s.geometry.content.size == LogicalSize{450, 350};
         }},
    };
    for (const Case& c : cases) {
        for (const WindowChange& one : c.changes)
            backend->change_window(k_window, one);
        // The message is evaluated only on failure and then reads the size the window has at that
        // moment.
        EXPECT_TRUE(settles(c.shows)) << c.name << ": " << snapshot()->geometry.content.size.width << " × "
                                      << snapshot()->geometry.content.size.height;
    }
    backend->change_window(k_window, change::Title{"after"});
    EXPECT_TRUE(run_until([&] { return harness().shows_window("after"); }, 5s));
    // Checked after the new title has shown up, so the old one must have been replaced by then.
    EXPECT_FALSE(harness().shows_window("before"));
    backend->change_window(99, change::Title{"nobody"}); // no such window: nothing happens
    EXPECT_FALSE(harness().shows_window("nobody"));
}

TEST_F(WindowTest, ShowAndHideAreReadBack) {
    WindowSpec spec;
    spec.id = k_window;
    spec.properties = {change::Title{"backend test"}, change::InnerSize{{320, 240}}};
    ASSERT_TRUE(backend->create_window(spec).ok());
    // The window has to be seen visible first; otherwise the check for hidden below could pass on
    // a window that had not come up yet.
    ASSERT_TRUE(settles([](const WindowSnapshot& s) { return s.visible; }));
    backend->window_action(k_window, window_action::Show{false});
    EXPECT_TRUE(settles([](const WindowSnapshot& s) { return !s.visible; }));
    // A second opinion from the window system, beside what the backend says of itself in the
    // snapshot.
    EXPECT_FALSE(harness().shows_window("backend test"));
    backend->window_action(k_window, window_action::Show{true});
    EXPECT_TRUE(settles([](const WindowSnapshot& s) { return s.visible; }));
    EXPECT_TRUE(run_until([&] { return harness().shows_window("backend test"); }, 5s));
}

// Maximized and minimized are the window system's to grant: the state is read back once it did,
// in the snapshot and as WindowStateChanged, which reports changes only.
TEST_F(WindowTest, MaximizedAndMinimizedStatesAreReportedAndReadBack) {
    ASSERT_TRUE(harness().window_manager(true));
    WindowSpec spec;
    spec.id = k_window;
    spec.properties = {change::Title{"backend test"}, change::InnerSize{{320, 240}}};
    ASSERT_TRUE(backend->create_window(spec).ok());
    ASSERT_TRUE(settles([](const WindowSnapshot& s) { return s.visible; }));
    // A request made before the window manager took the window over is lost: asked again then.
    auto reported = [&](WindowState state, const std::function<void()>& ask) {
        // Up to three requests with 5 seconds for each, so a state that is never granted fails
        // after about 15 seconds.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ask();
            if (run_until(
                    [&] {
                        auto s = snapshot();
                        // Only the latest report counts, and the snapshot must agree with it at
                        // the same moment. For the plain state this means a new report has to
                        // follow the maximized one.
                        return !recorder.states.empty() && recorder.states.back() == state && s &&
                               s->state == state;
                    },
                    5s))
                return true;
        }
        return false;
    };
    const WindowState plain{}, maximized{true, false, false}, minimized{false, true, false};
    ASSERT_TRUE(reported(maximized, [&] { backend->change_window(k_window, change::Maximized{true}); }));
    // The maximized size depends on the screen, so it only has to exceed the original width of
    // 320; going back must restore exactly 320 × 240.
    EXPECT_TRUE(settles([](const WindowSnapshot& s) { return s.geometry.content.size.width > 320; }));
    ASSERT_TRUE(reported(plain, [&] { backend->change_window(k_window, change::Maximized{false}); }));
    EXPECT_TRUE(settles([](const WindowSnapshot& s) {
        return s.geometry.content.size == LogicalSize{320, 240};
    }));
    // Compares each report with its predecessor: maximized, plain, maximized passes, while plain,
    // plain fails. Lists with fewer than two entries pass.
    auto no_repeats = [&] {
        for (std::size_t i = 1; i < recorder.states.size(); ++i)
            EXPECT_NE(recorder.states[i], recorder.states[i - 1]) << "a state reported twice in a row";
    };
    // Checked here as well as at the end, so the maximized half is covered even where the rest is
    // skipped.
    no_repeats();
    CONFORMANCE_SKIP_ON("appkit", "GNUstep under a window manager never reports a window it un-minimized");
    ASSERT_TRUE(
        reported(minimized, [&] { backend->window_action(k_window, window_action::Minimize{true}); }));
    ASSERT_TRUE(reported(plain, [&] { backend->window_action(k_window, window_action::Minimize{false}); }));
    no_repeats();
}

// A close request from the window manager is only reported: the core decides.
TEST_F(WindowTest, ACloseRequestIsOnlyAsked) {
    recorder.serve("page", {});
    open("page");
    // The window has to be up before the harness can find it by its title.
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    ASSERT_TRUE(harness().ask_close("backend test"));
    ASSERT_TRUE(run_until([&] { return recorder.close_asked == 1; }));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"close 1"}));
    // Time for a closing to arrive if the backend wrongly acted on the request by itself; the
    // checks after it expect the window unchanged.
    run_for(200ms);
    EXPECT_EQ(recorder.closing, 0);
    EXPECT_TRUE(snapshot().has_value());
    EXPECT_TRUE(harness().shows_window("backend test"));
}

// Destroy reports the closing before it returns, once; the window and its web view are gone.
TEST_F(WindowTest, DestroyReportsTheClosingBeforeItReturns) {
    recorder.serve("page", {});
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    backend->window_action(k_window, window_action::Destroy{});
    // The loop does not run between the action and this check, so a closing reported later would
    // leave the count at 0.
    EXPECT_EQ(recorder.closing, 1);
    // Destroy is the decision itself, so it does not go through the question that a close request
    // raises.
    EXPECT_EQ(recorder.close_asked, 0);
    EXPECT_FALSE(snapshot().has_value());
    // Stays empty until the callback runs, which tells "never answered" from "answered with an
    // error". A script for a view that is gone must still be answered.
    std::optional<Status> evaluated;
    backend->evaluate_script(k_view, shown(), script(script::Post{"late"}), [&](Status s) { evaluated = s; });
    backend->window_action(k_window, window_action::Destroy{}); // gone already: nothing happens
    // Gives the callback time to run, and a second closing from the repeated Destroy time to show
    // up.
    run_for(300ms);
    EXPECT_EQ(recorder.closing, 1);
    ASSERT_TRUE(evaluated.has_value());
    EXPECT_FALSE(evaluated->ok()) << "the web view went with its window";
    EXPECT_FALSE(harness().shows_window("backend test"));
}

} // namespace
} // namespace corvanta::native::conformance
