// The window model: per window what the core set and what the backend last reported, whether or
// not a report made a window event, and the label registry around destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "windows/window_model.hpp"

namespace {

using namespace corvanta;
using windows::WindowModel;

// In points: the frame at (x, y), w by h, with the content 28 points shorter below a title bar.
native::WindowGeometry frame(double x, double y, double w, double h, double scale = 1) {
    return native::WindowGeometry{{{x, y}, {w, h}}, {{x, y + 28}, {w, h - 28}}, scale};
}

const native::WindowSnapshot kCreated{frame(100, 50, 800, 628), {}, true, true};

// A window "main" made with these settings and watched from the snapshot above.
struct Fixture {
    WindowModel model;
    native::WindowId id = 0;

    Fixture() {
        windows::WindowRecord record;
        record.id = id = model.next_window_id();
        record.label = "main";
        record.desired.title = "Corvanta";
        record.desired.resizable = false;
        model.add_window(std::move(record));
        model.add_webview({model.next_webview_id(), "main", id, "main", "https://studio.corvanta.app"});
        model.watch(id, native::Theme::Light, kCreated);
    }
    windows::WindowFacts reported() const { return model.window(id)->reported; }
};

TEST(WindowModel, AnswersWithTheSettingsItWasMadeWithAndTheCreationSnapshot) {
    Fixture f;
    auto view = f.model.window(f.id);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->label, "main");
    EXPECT_EQ(view->desired.title, "Corvanta");
    EXPECT_FALSE(view->desired.resizable);
    EXPECT_EQ(windows::project(view->reported.geometry).outer_position, (windows::PhysicalPosition{100, 50}));
    EXPECT_EQ(windows::project(view->reported.geometry).inner_size, (windows::PhysicalSize{800, 600}));
    EXPECT_TRUE(view->reported.focused);
    EXPECT_TRUE(view->reported.visible);
    EXPECT_EQ(view->reported.theme, native::Theme::Light);
    EXPECT_FALSE(f.model.window(f.id + 100));
}

// Each report is kept as the last fact, also when the filter makes no event of it (a repeat, or
// a resize held back by a full-screen transition); the desired settings never move with them.
TEST(WindowModel, KeepsTheLastReportWhetherOrNotItMadeAnEvent) {
    struct Case {
        const char* name;
        std::function<std::size_t(WindowModel&, native::WindowId)> report; // returns the events made
        std::size_t events;
        std::function<void(const windows::WindowFacts&)> check;
    };
    auto count = [](const std::optional<windows::WindowEvent>& e) -> std::size_t { return e ? 1 : 0; };
    const std::vector<Case> cases = {
        {"geometry",
         [](WindowModel& m, native::WindowId id) {
             return m.on_geometry(id, frame(10, 20, 900, 728)).size();
         },
         2,
         [](const windows::WindowFacts& r) {
             EXPECT_EQ(windows::project(r.geometry).outer_position, (windows::PhysicalPosition{10, 20}));
             EXPECT_EQ(windows::project(r.geometry).inner_size, (windows::PhysicalSize{900, 700}));
         }},
        {"geometry inside a full-screen transition",
         [](WindowModel& m, native::WindowId id) {
             m.on_fullscreen_transition(id, true);
             return m.on_geometry(id, frame(100, 50, 1440, 900)).size();
         },
         0,
         [](const windows::WindowFacts& r) {
             EXPECT_EQ(windows::project(r.geometry).outer_size, (windows::PhysicalSize{1440, 900}));
         }},
        {"state",
         [](WindowModel& m, native::WindowId id) {
             m.on_state(id, {true, false, true});
             return std::size_t{0};
         },
         0,
         [](const windows::WindowFacts& r) {
             EXPECT_EQ(r.state, (native::WindowState{true, false, true}));
         }},
        {"focus lost", [&](WindowModel& m, native::WindowId id) { return count(m.on_focus(id, false)); }, 1,
         [](const windows::WindowFacts& r) { EXPECT_FALSE(r.focused); }},
        {"theme",
         [&](WindowModel& m, native::WindowId id) { return count(m.on_theme(id, native::Theme::Dark)); }, 1,
         [](const windows::WindowFacts& r) { EXPECT_EQ(r.theme, native::Theme::Dark); }},
        {"scale with the snapshot read after it",
         [&](WindowModel& m, native::WindowId id) {
             return count(
                 m.on_scale(id, 2, native::WindowSnapshot{frame(200, 100, 800, 628, 2), {}, true, true}));
         },
         1,
         [](const windows::WindowFacts& r) {
             EXPECT_EQ(r.geometry.scale_factor, 2);
             EXPECT_EQ(windows::project(r.geometry).inner_size, (windows::PhysicalSize{1600, 1200}));
         }},
        {"scale without a snapshot",
         [&](WindowModel& m, native::WindowId id) { return count(m.on_scale(id, 1.5, std::nullopt)); }, 1,
         [](const windows::WindowFacts& r) {
             EXPECT_EQ(r.geometry.scale_factor, 1.5);
             // The same points as last reported, in pixels of the new scale.
             EXPECT_EQ(windows::project(r.geometry).inner_size, (windows::PhysicalSize{1200, 900}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(c.report(f.model, f.id), c.events);
        c.check(f.reported());
        EXPECT_EQ(f.model.window(f.id)->desired.title, "Corvanta");
    }
}

TEST(WindowModel, RepeatedReportsAreKeptButMakeNoEvent) {
    Fixture f;
    EXPECT_TRUE(f.model.on_geometry(f.id, kCreated.geometry).empty()) << "the creation geometry is no change";
    EXPECT_TRUE(f.model.on_theme(f.id, native::Theme::Dark));
    EXPECT_FALSE(f.model.on_theme(f.id, native::Theme::Dark));
    EXPECT_EQ(f.reported().theme, native::Theme::Dark);
    // The transition's last resize follows at its end, and the facts already held it.
    f.model.on_fullscreen_transition(f.id, true);
    EXPECT_TRUE(f.model.on_geometry(f.id, frame(100, 50, 1000, 800)).empty());
    EXPECT_TRUE(f.model.on_geometry(f.id, frame(100, 50, 1440, 900)).empty());
    EXPECT_EQ(windows::project(f.reported().geometry).outer_size, (windows::PhysicalSize{1440, 900}));
    auto released = f.model.on_fullscreen_transition(f.id, false);
    ASSERT_TRUE(released);
    EXPECT_EQ(std::get<windows::Resized>(*released).size, (windows::PhysicalSize{1440, 872}));
}

// Until the window and its web view both exist, reports are kept but make no events.
TEST(WindowModel, AWindowBeingMadeMakesNoEvents) {
    WindowModel model;
    windows::WindowRecord record;
    record.id = model.next_window_id();
    record.label = "main";
    model.add_window(std::move(record));
    EXPECT_FALSE(model.watched(1));
    EXPECT_TRUE(model.on_geometry(1, frame(0, 0, 500, 400)).empty());
    EXPECT_FALSE(model.on_focus(1, true));
    EXPECT_FALSE(model.on_drag(1, native::DragPhase::Entered, {"/a"}, {1, 1}));
    EXPECT_FALSE(model.on_fullscreen_transition(1, false));
    EXPECT_EQ(windows::project(model.window(1)->reported.geometry).outer_size,
              (windows::PhysicalSize{500, 400}));
    // Facts about windows that do not exist are dropped.
    EXPECT_TRUE(model.on_geometry(9, frame(0, 0, 1, 1)).empty());
    EXPECT_FALSE(model.on_theme(9, native::Theme::Dark));
}

// Destroyed, application side: the labels go first, the listeners stay until the record goes.
TEST(WindowModel, UnregisteringFreesTheLabelsBeforeTheRecordGoes) {
    Fixture f;
    int heard = 0;
    f.model.add_listener(f.id, [&](const windows::WindowEvent&, windows::PreventSignal*) { ++heard; });
    ASSERT_EQ(f.model.window_by_label("main"), f.id);
    ASSERT_TRUE(f.model.webview_by_label("main"));
    EXPECT_EQ(f.model.webview_count(f.id), 1u);

    f.model.unregister_window(f.id);
    EXPECT_FALSE(f.model.has_window_label("main"));
    EXPECT_FALSE(f.model.has_webview_label("main"));
    EXPECT_EQ(f.model.window_label(f.id), "main");
    ASSERT_EQ(f.model.listeners(f.id).size(), 1u);
    f.model.listeners(f.id)[0](windows::Destroyed{}, nullptr);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(f.model.empty());

    f.model.remove_window(f.id);
    EXPECT_TRUE(f.model.empty());
    EXPECT_FALSE(f.model.window(f.id));
    EXPECT_TRUE(f.model.listeners(f.id).empty());
}

} // namespace
