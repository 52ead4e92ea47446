// The desktop as a whole: monitors, the cursor, and what the application's hide and show touch.

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

// The test display is one 1280 × 800 screen.
TEST_F(BackendTest, MonitorsDescribeTheScreen) {
    auto monitors = backend->desktop().monitors;
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].frame, (LogicalRect{{0, 0}, {1280, 800}}));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].scale_factor, 1);
    EXPECT_LE(monitors[0].work_area.size.width, 1280);
    EXPECT_LE(monitors[0].work_area.size.height, 800);
}

TEST_F(BackendTest, TheCursorIsWhereItWasMoved) {
    CONFORMANCE_SKIP_ON("appkit", "GNUstep learns where the pointer is from its own windows' events only");
    ASSERT_TRUE(backend->desktop().cursor.has_value());
    WindowSpec spec;
    spec.id = k_window;
    spec.properties = {window_change::InnerSize{{320, 240}}};
    ASSERT_TRUE(backend->create_window(spec).ok());
    for (LogicalPoint to : {LogicalPoint{100, 200}, LogicalPoint{640, 17}}) {
        backend->window_action(k_window, window_action::MoveCursor{to});
        EXPECT_TRUE(run_until([&] { return backend->desktop().cursor == to; }, 5s))
            << to.x << ", " << to.y << " is " << backend->desktop().cursor->x << ", "
            << backend->desktop().cursor->y;
    }
}

// Hiding the application hides its windows; showing it brings back only those it hid.
TEST_F(BackendTest, AppHideAndShowTouchOnlyWhatTheyHid) {
    WindowSpec shown_window, hidden_window;
    shown_window.id = 1;
    hidden_window.id = 2;
    hidden_window.visible = false;
    ASSERT_TRUE(backend->create_window(shown_window).ok());
    ASSERT_TRUE(backend->create_window(hidden_window).ok());
    auto visible = [&](WindowId id) { return backend->window_snapshot(id)->visible; };
    ASSERT_TRUE(run_until([&] { return visible(1); }, 5s));
    backend->app_action(AppAction::Hide);
    EXPECT_TRUE(run_until([&] { return !visible(1); }, 5s));
    backend->app_action(AppAction::HideDockIcon); // nothing to do where there is no Dock
    backend->app_action(AppAction::Show);
    EXPECT_TRUE(run_until([&] { return visible(1); }, 5s));
    run_for(100ms);
    EXPECT_FALSE(visible(2)) << "a window hidden before the application was is not the application's to show";
}

} // namespace
} // namespace corvanta::native::conformance
