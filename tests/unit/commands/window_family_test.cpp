// The "window" family against the in-memory backend: the calling convention, getters that see
// their setters, the snapshot and desktop queries, and what each setter hands the window system.
#include <gtest/gtest.h>

#include <memory>

#include "commands/window_family.hpp"
#include "doubles/fake_backend.hpp"
#include "unit/calls/as_registered.hpp"

namespace {

using namespace corvanta;
using commands::WindowFamily;
using corvanta::testing::FakeBackend;
namespace change = native::window_change;
namespace action = native::window_action;

// Facts the fake backend reports (a destroyed window's closing) go nowhere here.
struct IgnoringListener final : native::Listener {
    // The backend calls back through this interface, so all four members need a body; the tests
    // read the lists the backend and the host callbacks keep, and look at none of these answers.
    void on_fact(native::Fact) override {}
    native::Verdict on_ask(const native::Ask&) override { return {}; }
    native::PermissionQuestion permission_question(const native::PermissionRequest&) override { return {}; }
    std::optional<native::SaveQuestion> save_question(const native::SaveRequest&) override { return {}; }
};

// Members are destroyed in reverse order, so registered and family go before the resources, main
// thread, window model and backend they were built on. A new member that the family uses has to be
// declared above it.
struct WindowFamilyFixture : ::testing::Test {
    IgnoringListener listener;
    FakeBackend backend;
    windows::WindowModel windows;
    // The callback given to the main thread does nothing. Work queued for a later turn runs when a
    // test calls drain(), as the close test does.
    MainThread main{[] {}};
    // The counter sits behind a shared pointer so that the lambda can step it without being
    // mutable, and a copy of the lambda goes on with the same count. It is stepped before it is
    // read, so the first id is 101.
    handles::ResourceTables resources{
        [n = std::make_shared<std::uint32_t>(100)]() -> Result<std::uint32_t> { return ++*n; }};
    // Every entry the create callback was given, including those it then refused.
    std::vector<config::WindowEntry> created;
    std::vector<native::WindowId> close_requests;
    std::vector<std::pair<native::WindowId, std::string>> retitled; // what lists of windows hear
    // What the create callback answers. Left as constructed it lets creation succeed; a test
    // assigns an error to have the host refuse.
    Status create_outcome;
    std::unique_ptr<WindowFamily> family;
    std::unique_ptr<corvanta::testing::AsRegistered> registered;
    native::WindowId main_id = 0, other_id = 0;

    // The thread is bound and the listener set before any window is made, and both windows exist
    // before the family is built, so a test body can start calling at once.
    void SetUp() override {
        main.bind_to_current_thread();
        backend.listener = &listener;
        main_id = add_window("main");
        other_id = add_window("tools");
        // The three host callbacks record what they were handed in the fixture's lists. They
        // capture this, which holds because the family is a member and goes away with the fixture.
        family = std::make_unique<WindowFamily>(
            backend, windows, resources,
            WindowFamily::Host{
                [this](const config::WindowEntry& e) {
                    // Recorded before the outcome is returned, so a refused creation still counts
                    // as one that reached the host.
                    created.push_back(e);
                    return create_outcome;
                },
                [this](native::WindowId id) { close_requests.push_back(id); },
                [this](native::WindowId id, const std::string& title) { retitled.emplace_back(id, title); }},
            "/* drag */");
        // Calls go through this wrapper and not straight to the family, so the tests see answers,
        // errors and later turns the way a registered family gives them.
        registered = std::make_unique<corvanta::testing::AsRegistered>(*family, main);
    }

    // Puts one window in both places under the same id: the backend, which receives the changes,
    // and the model, where commands find it by label. Leaving out either gives the half-gone
    // window that AWindowGoneMidCallIsAnErrorNeverACrash builds on purpose.
    native::WindowId add_window(const std::string& label) {
        native::WindowSpec spec;
        spec.id = windows.next_window_id();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the id.
        EXPECT_TRUE(backend.create_window(spec).ok());
        windows::WindowRecord record;
        record.id = spec.id;
        record.label = label;
        // SettersSendOnlyWhatChanged sets this very title and expects silence, so the two texts
        // have to stay the same.
        record.desired.title = "Corvanta";
        windows.add_window(std::move(record));
        return spec.id;
    }

    // Called from the main window's web view.
    calls::CallAnswer call(const std::string& command, Json args = Json::object()) {
        // Shared with the resolver, which holds its own reference, so an answer that came after
        // this function returned would still write to live memory.
        auto answer = std::make_shared<calls::CallAnswer>();
        // The caller is the main window, which is what a command without a label falls back to.
        // The payload is moved in, so args is spent after this.
        calls::Call c{{5, "main", main_id, "main"},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                      true};
        // The answer is read straight after handle() returns, so this helper fits commands that
        // answer within the call. One that answers on a later turn would show up here as an
        // untouched answer; the close test builds its own call for that reason.
        EXPECT_EQ(registered->handle(c), calls::FamilyRegistry::Outcome::Taken) << command;
        return *answer;
    }
    // For calls that should succeed. A failure is reported with the error's text, but the value is
    // still returned and the test goes on.
    Json value(const std::string& command, Json args = Json::object()) {
        auto answer = call(command, std::move(args));
        EXPECT_NE(answer.kind, calls::CallAnswer::Kind::Error) << command << ": " << answer.value.dump();
        return answer.value;
    }
    // For calls that should fail. A plain string comes back as it is, without JSON quotes; an
    // error of another shape is dumped, so that it can still be compared and printed.
    std::string error(const std::string& command, Json args = Json::object()) {
        auto answer = call(command, std::move(args));
        EXPECT_EQ(answer.kind, calls::CallAnswer::Kind::Error) << command;
        return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
    }
    // Picks one window's entries out of the backend's log in the order they were sent. The log
    // covers the whole test, so a test that wants the effect of one call compares the size before
    // and after it.
    std::vector<native::WindowChange> changes_of(native::WindowId id) const {
        std::vector<native::WindowChange> out;
        for (const auto& [window, c] : backend.window_changes)
            if (window == id)
                out.push_back(c);
        return out;
    }
    // Actions are kept in a log of their own, so a command that sends an action leaves the size of
    // changes_of() as it was.
    std::vector<native::WindowAction> actions_of(native::WindowId id) const {
        std::vector<native::WindowAction> out;
        for (const auto& [window, a] : backend.window_actions)
            if (window == id)
                out.push_back(a);
        return out;
    }
    // The latest change of type T, since each match overwrites the one before, or nothing if none
    // was sent. It looks back over the whole test, so a call that sent nothing leaves an earlier
    // value showing here.
    template <typename T> std::optional<T> last_change(native::WindowId id) const {
        std::optional<T> found;
        for (const auto& c : changes_of(id))
            if (auto* t = std::get_if<T>(&c))
                found = *t;
        return found;
    }
    // The same search over the actions. The match is copied out, because the list it was found in
    // ends with the loop.
    template <typename T> std::optional<T> last_action(native::WindowId id) const {
        std::optional<T> found;
        for (const auto& a : actions_of(id))
            if (auto* t = std::get_if<T>(&a))
                found = *t;
        return found;
    }
};

TEST_F(WindowFamilyFixture, LabelNamesTheWindowAndDefaultsToTheCallers) {
    // No label at all: the title goes to main, the window the call came from.
    EXPECT_TRUE(value("set_title", {{"value", "own"}}).is_null());
    // An empty label counts as no label and is not looked up as a name.
    EXPECT_TRUE(value("set_title", {{"label", ""}, {"value", "empty label"}}).is_null());
    EXPECT_TRUE(value("set_title", {{"label", "tools"}, {"value", "other"}}).is_null());
    EXPECT_EQ(value("title"), "empty label");
    // A null label falls back to the caller as well.
    EXPECT_EQ(value("title", {{"label", nullptr}}), "empty label");
    EXPECT_EQ(value("title", {{"label", "tools"}}), "other");
    using Retitled = std::vector<std::pair<native::WindowId, std::string>>;
    // One entry for each title that was set, in call order and under the id the label led to. The
    // getters in between add none.
    EXPECT_EQ(retitled, (Retitled{{main_id, "own"}, {main_id, "empty label"}, {other_id, "other"}}));
    // A label that is given but unknown is an error and does not fall back to the caller, for
    // getters and setters alike.
    EXPECT_EQ(error("title", {{"label", "nope"}}), "window not found");
    EXPECT_EQ(error("set_title", {{"label", "nope"}, {"value", "x"}}), "window not found");
}

// Arguments are read first, "label" leading, and only then is the window looked up.
TEST_F(WindowFamilyFixture, ArgumentErrorsComeBeforeTheLookup) {
    // The message is only the start of what is expected; entries ending in a colon leave the
    // detail open. Cases labelled "nope" have both faults at once, so getting the argument error
    // shows that the lookup had not run yet.
    struct Case {
        const char* command;
        Json args;
        const char* message;
    } cases[] = {
        {"set_title",
         {{"label", "nope"}},
         "invalid args `value` for command `set_title`: command set_title missing required key value"},
        {"set_title", {{"value", 5}}, "invalid args `value` for command `set_title`: "},
        {"title", {{"label", 3}}, "invalid args `label` for command `title`: "},
        {"set_size",
         {{"label", "nope"}, {"value", {{"Physical", {{"width", -1}, {"height", 2}}}}}},
         "invalid args `value` for command `set_size`: "},
        {"monitor_from_point",
         {{"x", 1}},
         "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key "
         "y"},
        {"set_background_color",
         {{"value", "#12345"}},
         "invalid args `value` for command `set_background_color`: Invalid hex color length, must be either "
         "3, 6 "
         "or 8, for example: #fff, #ffffff, or #ffffffff"},
        {"start_resize_dragging",
         {{"value", "east"}},
         "invalid args `value` for command `start_resize_dragging`: "},
    };
    for (const auto& c : cases) {
        auto message = error(c.command, c.args);
        // Searching backwards from position 0 can match only at 0, so this asks whether the
        // message starts with the expected text.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.command << ": " << message;
    }
    // Refused arguments leave no trace: no case above sent a change or an action to either window.
    EXPECT_TRUE(backend.window_changes.empty() && backend.window_actions.empty());
}

TEST_F(WindowFamilyFixture, GettersSeeTheirSetters) {
    // The cases run in order on one window and their effects add up. Setting on-bottom comes right
    // after setting on-top, and is what turns is_always_on_top back to false.
    struct Case {
        const char* setter;
        Json value;
        const char* getter;
        Json expected;
    } cases[] = {
        {"set_resizable", false, "is_resizable", false},
        {"set_minimizable", false, "is_minimizable", false},
        {"set_maximizable", false, "is_maximizable", false},
        {"set_closable", false, "is_closable", false},
        {"set_decorations", false, "is_decorated", false},
        {"set_enabled", false, "is_enabled", false},
        {"set_always_on_top", true, "is_always_on_top", true},
        {"set_always_on_bottom", true, "is_always_on_top", false},
        {"set_theme", "DARK", "theme", "dark"},
        {"set_theme", "sepia", "theme", "light"},
    };
    for (const auto& c : cases) {
        // Each setter answers null, and its getter is asked at once, before a later case can
        // change the same setting.
        EXPECT_TRUE(value(c.setter, {{"value", c.value}}).is_null()) << c.setter;
        EXPECT_EQ(value(c.getter), c.expected) << c.setter << " then " << c.getter;
    }
    // Compared with a default WindowStyle after all the cases, so this also fails if a later
    // setter brings back a flag that an earlier one cleared.
    EXPECT_EQ(last_change<change::Style>(main_id)->style, native::WindowStyle{})
        << "no decorations: neither titled nor closable, and the flags set false stay off";
    EXPECT_EQ(last_change<change::Level>(main_id)->level, native::WindowLevel::BelowOthers)
        << "on bottom clears on top";
    EXPECT_EQ(last_action<action::Enable>(main_id)->value, false);
}

TEST_F(WindowFamilyFixture, ThemeForcesTheApplicationAppearanceAndNullFollowsTheSystem) {
    // Theme names fold case, and a string that is not "dark" gives the light theme. The three
    // calls are therefore recorded as Dark, Light and no theme at all, in that order.
    value("set_theme", {{"value", "DARK"}});
    value("set_theme", {{"value", "sepia"}});
    value("set_theme", {{"value", nullptr}});
    EXPECT_EQ(backend.appearances, (std::vector<std::optional<native::Theme>>{
                                       native::Theme::Dark, native::Theme::Light, std::nullopt}));
}

TEST_F(WindowFamilyFixture, GeometryComesFromTheSnapshotInPixels) {
    // The frame comes first, then the content area, then the scale. At 2.0 the 400 by 300 content
    // becomes 800 by 600 pixels, and the 328-point frame height becomes 656. The content starts 28
    // points below the frame's top, so y is 48 * 2 = 96 against 20 * 2 = 40.
    native::WindowSnapshot snap{
        {{{10, 20}, {400, 328}}, {{10, 48}, {400, 300}}, 2.0}, {true, false, false}, false, true};
    backend.snapshots[main_id] = snap;
    EXPECT_EQ(value("inner_size"), (Json{{"width", 800}, {"height", 600}}));
    EXPECT_EQ(value("outer_size"), (Json{{"width", 800}, {"height", 656}}));
    EXPECT_EQ(value("inner_position"), (Json{{"x", 20}, {"y", 96}}));
    EXPECT_EQ(value("outer_position"), (Json{{"x", 20}, {"y", 40}}));
    EXPECT_EQ(value("scale_factor"), 2.0);
    // The state getters read the same snapshot: maximized is the first flag of its inner group,
    // while focused and visible are the last two fields.
    EXPECT_EQ(value("is_maximized"), true);
    EXPECT_EQ(value("is_minimized"), false);
    EXPECT_EQ(value("is_focused"), false);
    EXPECT_EQ(value("is_visible"), true);
}

TEST_F(WindowFamilyFixture, MonitorsAndThePointer) {
    // Two monitors side by side with different scales, so that a lookup using one scale for both
    // would go wrong. Bounds are in points, work areas come after them, and the last flag marks
    // the primary one.
    backend.monitor_list = {
        {"Left", {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 1.0, true},
        {"Right", {{1440, 0}, {1280, 800}}, {{1440, 0}, {1280, 800}}, 2.0, false},
    };
    EXPECT_EQ(value("available_monitors").size(), 2u);
    EXPECT_EQ(value("primary_monitor")["name"], "Left");
    // The right monitor covers pixels 2880..5440 at its own scale.
    EXPECT_EQ(value("monitor_from_point", {{"x", 3000}, {"y", 10}})["name"], "Right");
    // Left of both monitors. A point on no monitor answers null, not an error and not the nearest
    // monitor.
    EXPECT_TRUE(value("monitor_from_point", {{"x", -5}, {"y", 10}}).is_null());
    // Within the left monitor's width but far below its 900 pixels.
    EXPECT_TRUE(value("monitor_from_point", {{"x", 100}, {"y", 5000}}).is_null());
    // The fake window sits at (100, 50) on the left monitor.
    EXPECT_EQ(value("current_monitor")["name"], "Left");
    // Kept in a local because items() refers to the object it is called on, which has to outlive
    // the loop.
    auto monitor = value("current_monitor");
    std::vector<std::string> keys;
    for (auto& [key, v] : monitor.items())
        keys.push_back(key);
    // The order is not alphabetical, so this also holds Json to keeping members in the order they
    // were added.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "size", "position", "workArea", "scaleFactor"}));
    EXPECT_EQ(value("cursor_position"), (Json{{"x", 10.0}, {"y", 20.0}}));
}

TEST_F(WindowFamilyFixture, ToggleMaximizeFollowsTheWindowAndTheInternalOneNeedsResizable) {
    // The fake's window does not start out maximized, so the first toggle asks for true.
    value("toggle_maximize");
    EXPECT_EQ(last_change<change::Maximized>(main_id)->value, true);
    // The window is now reported as maximized, and the next toggle has to ask for the opposite.
    backend.snapshots[main_id] = native::WindowSnapshot{{}, {true, false, false}, true, true};
    value("internal_toggle_maximize");
    EXPECT_EQ(last_change<change::Maximized>(main_id)->value, false);

    value("set_resizable", {{"value", false}});
    // Counted after set_resizable, so that whatever that setter sent is not mistaken for a toggle.
    auto before = changes_of(main_id).size();
    EXPECT_TRUE(value("internal_toggle_maximize").is_null());
    EXPECT_EQ(changes_of(main_id).size(), before) << "a window that cannot be resized stays as it is";
    // The snapshot still reports a maximized window, so the latest value has to be false. A toggle
    // that flipped the value last sent would leave true here.
    value("toggle_maximize");
    EXPECT_EQ(last_change<change::Maximized>(main_id)->value, false);
}

TEST_F(WindowFamilyFixture, SettersHandTheWindowSystemTheirValues) {
    value("set_cursor_icon", {{"value", "NotAllowed"}});
    EXPECT_EQ(last_action<action::Cursor>(main_id)->icon, native::CursorIcon::NotAllowed);
    // There is no icon of this name. The call succeeds and sets the default icon instead of
    // refusing the argument.
    value("set_cursor_icon", {{"value", "pointer"}});
    EXPECT_EQ(last_action<action::Cursor>(main_id)->icon, native::CursorIcon::Default);

    // Only the overlay style is seen to make the bar transparent here; the unknown name "hidden"
    // is read as the visible style and turns it off again.
    value("set_title_bar_style", {{"value", "Overlay"}});
    EXPECT_EQ(last_change<change::TitleBar>(main_id)->transparent, true);
    value("set_title_bar_style", {{"value", "hidden"}});
    EXPECT_EQ(last_change<change::TitleBar>(main_id)->transparent, false);

    // Each digit of the short form is doubled, so #0f0 is 00 ff 00, and a colour without alpha is
    // opaque at 255.
    value("set_background_color", {{"value", "#0f0"}});
    EXPECT_EQ(last_change<change::Background>(main_id)->colour, (native::Rgba{0, 255, 0, 255}));
    // The last pair is the alpha: hex 80 is 128.
    value("set_background_color", {{"value", "#00ff0080"}});
    EXPECT_EQ(last_change<change::Background>(main_id)->colour, (native::Rgba{0, 255, 0, 128}));
    // Null is sent on as a change without a colour, so the absence itself reaches the window
    // system.
    value("set_background_color", {{"value", nullptr}});
    EXPECT_FALSE(last_change<change::Background>(main_id)->colour.has_value());

    value("request_user_attention", {{"value", {{"type", "Critical"}}}});
    EXPECT_EQ(last_action<action::RequestAttention>(main_id)->kind, native::Attention::Critical);
    // Leaving the value out works like null: a request without a kind is sent, not skipped.
    value("request_user_attention");
    EXPECT_FALSE(last_action<action::RequestAttention>(main_id)->kind.has_value());

    // Count and label end in the same Badge action, the count as decimal text. A null label sends
    // the action with no text.
    value("set_badge_count", {{"value", 7}});
    EXPECT_EQ(last_action<action::Badge>(main_id)->text, "7");
    value("set_badge_label", {{"value", nullptr}});
    EXPECT_FALSE(last_action<action::Badge>(main_id)->text.has_value());
    // The page counts progress to 100, the window system takes a fraction: 40 becomes 0.4.
    value("set_progress_bar", {{"value", {{"status", "normal"}, {"progress", 40}}}});
    EXPECT_DOUBLE_EQ(*last_action<action::Progress>(main_id)->fraction, 0.4);

    value("start_resize_dragging", {{"value", "NorthWest"}});
    EXPECT_EQ(last_action<action::StartResize>(main_id)->edge, native::ResizeEdge::NorthWest);
    value("set_skip_taskbar", {{"value", true}});
    EXPECT_EQ(last_change<change::SkipTaskbar>(main_id)->value, true);
}

// A setter writes the settings and sends the difference: a value the window already has sends
// nothing, and the settings read back what was set.
TEST_F(WindowFamilyFixture, SettersSendOnlyWhatChanged) {
    // A real change comes first, so the repeat below is measured against a value that was set and
    // not against the default.
    value("set_skip_taskbar", {{"value", true}});
    EXPECT_TRUE(windows.window(main_id)->desired.skip_taskbar);
    auto before = changes_of(main_id).size();
    value("set_skip_taskbar", {{"value", true}});
    value("set_title", {{"value", "Corvanta"}});
    // The window was never on the bottom, so setting false matches what it has.
    value("set_always_on_bottom", {{"value", false}});
    EXPECT_EQ(changes_of(main_id).size(), before) << "nothing the window did not have already";
    EXPECT_TRUE(retitled.empty()) << "the same title is no new title";
    value("set_enabled", {{"value", true}});
    // No Enable action has been sent in the whole test, which is the case because windows start
    // out enabled.
    EXPECT_FALSE(last_action<action::Enable>(main_id).has_value()) << "the window was enabled";
    EXPECT_TRUE(changes_of(other_id).empty()) << "the other window is left alone";

    value("set_skip_taskbar", {{"value", false}});
    EXPECT_FALSE(windows.window(main_id)->desired.skip_taskbar);
    // Exactly one more: the change back is sent once and brings nothing else with it.
    EXPECT_EQ(changes_of(main_id).size(), before + 1);
    EXPECT_EQ(last_change<change::SkipTaskbar>(main_id)->value, false);
}

// The window system maximizes, moves and resizes windows too, and the application sets the theme:
// those setters ask again even when the settings already hold the value.
TEST_F(WindowFamilyFixture, WindowSystemStateIsAskedAgain) {
    // kind is the position of the expected type in the WindowChange variant, taken from a
    // default-made value so that it follows the variant if its order changes.
    struct Case {
        const char* command;
        Json args;
        std::size_t kind;
    } cases[] = {
        {"unmaximize", Json::object(), native::WindowChange(change::Maximized{}).index()},
        {"set_fullscreen", {{"value", false}}, native::WindowChange(change::FullScreen{}).index()},
        {"set_size",
         {{"value", {{"Logical", {{"width", 800}, {"height", 600}}}}}},
         native::WindowChange(change::InnerSize{}).index()},
        {"set_position",
         {{"value", {{"Logical", {{"x", 3}, {"y", 4}}}}}},
         native::WindowChange(change::Position{}).index()},
    };
    // Each command runs twice with the same arguments. The second run is the one that matters,
    // since by then the settings already hold the value.
    for (const auto& c : cases)
        for (int time = 0; time < 2; ++time) {
            auto before = changes_of(main_id).size();
            value(c.command, c.args);
            // Fatal, because the next line takes back() of the list, which must not be empty.
            ASSERT_EQ(changes_of(main_id).size(), before + 1) << c.command << " time " << time;
            EXPECT_EQ(changes_of(main_id).back().index(), c.kind) << c.command;
        }
    // Tested apart from the table because the theme is recorded among the backend's appearances
    // and not among a window's changes.
    value("set_theme", {{"value", "dark"}});
    value("set_theme", {{"value", "dark"}});
    EXPECT_EQ(backend.appearances,
              (std::vector<std::optional<native::Theme>>{native::Theme::Dark, native::Theme::Dark}));
}

// Sizes arrive in either unit and leave in logical units of the window's scale, within its limits.
TEST_F(WindowFamilyFixture, SizesAndPositionsUseTheWindowsScale) {
    // Only the scale of 2 matters here: physical values are halved on their way out, logical ones
    // pass unchanged.
    backend.snapshots[main_id] =
        native::WindowSnapshot{{{{0, 0}, {100, 100}}, {{0, 0}, {100, 100}}, 2.0}, {}, true, true};
    value("set_min_size", {{"value", {{"Logical", {{"width", 500}, {"height", 400}}}}}});
    EXPECT_EQ(last_change<change::SizeLimits>(main_id)->min, (native::LogicalSize{500, 400}));
    // Scaling comes before the limit. The height of 1000 pixels becomes 500 points, already above
    // the 400-point minimum, so only the width is raised.
    value("set_size", {{"value", {{"Physical", {{"width", 800}, {"height", 1000}}}}}});
    EXPECT_EQ(last_change<change::InnerSize>(main_id)->size, (native::LogicalSize{500, 500}))
        << "800 px at 2x is 400 points, raised to the 500-point minimum";
    // The limits are still sent, with an empty minimum and not one of zero by zero.
    value("set_min_size", {{"value", nullptr}});
    EXPECT_FALSE(last_change<change::SizeLimits>(main_id)->min.has_value());
    // 1000 pixels at scale 2 give a maximum width of 500. The maximum has no way to leave out only
    // its height, so the height is filled with a huge number.
    value("set_size_constraints", {{"value", {{"maxWidth", {{"Physical", 1000}}}}}});
    auto limits = *last_change<change::SizeLimits>(main_id);
    EXPECT_EQ(limits.max->width, 500);
    EXPECT_GT(limits.max->height, 1e300) << "an open dimension is unbounded";
    // Positions may be negative, and halve the same way: -20 and 40 pixels become -10 and 20
    // points.
    value("set_position", {{"value", {{"Physical", {{"x", -20}, {"y", 40}}}}}});
    EXPECT_EQ(last_change<change::Position>(main_id)->top_left, (native::LogicalPoint{-10, 20}));
    value("set_cursor_position", {{"value", {{"Logical", {5, 6}}}}});
    EXPECT_EQ(last_action<action::MoveCursor>(main_id)->to, (native::LogicalPoint{5, 6}))
        << "from the content area's origin";
}

TEST_F(WindowFamilyFixture, CenterUsesTheWorkAreaOfTheWindowsMonitor) {
    // The fake window's frame is 800 by 628 at (100, 50); the work area 1440 by 875 from y 25.
    value("center");
    // Across, (1440 - 800) / 2 is 320. Down, 25 + (875 - 628) / 2 is 148.5, and the half point is
    // dropped.
    EXPECT_EQ(last_change<change::Position>(main_id)->top_left, (native::LogicalPoint{320, 148}));
}

// Both on a later turn, never inside the page's call; the page has its answer first.
TEST_F(WindowFamilyFixture, CloseAsksAndDestroyDoesNot) {
    // The optional tells "no answer yet" from an answer whose value is null, which is what a
    // successful close gives.
    auto answer = std::make_shared<std::optional<calls::CallAnswer>>();
    // Sends the command from main with the label "tools", so the window acted on is not the one
    // calling. Unlike call() it does not expect an answer by the time handle() returns.
    auto run = [&](const char* command) {
        // Cleared first, so that the answer to close cannot pass for the answer to destroy.
        answer->reset();
        calls::Call c{{5, "main", main_id, "main"},
                      command,
                      Json{{"label", "tools"}},
                      {},
                      {},
                      calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                      true};
        registered->handle(c);
    };
    run("close");
    EXPECT_TRUE(close_requests.empty()) << "on a later turn, not inside the call";
    EXPECT_FALSE(answer->has_value());
    // Runs what was queued; both the answer and the close request come out of this turn.
    main.drain();
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->value.is_null());
    EXPECT_EQ(close_requests, std::vector<native::WindowId>{other_id});
    // close has only asked the host. The window is still there, and whether it goes is decided
    // elsewhere.
    EXPECT_TRUE(backend.closed.empty());

    // destroy takes the window away in the backend itself, but it also waits for the next turn.
    run("destroy");
    EXPECT_TRUE(backend.closed.empty());
    main.drain();
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(backend.closed, std::vector<native::WindowId>{other_id});
}

TEST_F(WindowFamilyFixture, CreateReadsTheOptionsAndBuildsThroughTheHost) {
    EXPECT_TRUE(value("create", {{"options", {{"label", "second"}, {"title", "Two"}}}}).is_null());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].label, "second");
    EXPECT_EQ(created[0].title, "Two");
    // From here on the host refuses. Its message reaches the page word for word, without the
    // "invalid args" frame that a bad option gets.
    create_outcome = Error::invalid("a window with label `second` already exists");
    EXPECT_EQ(error("create", {{"options", {{"label", "second"}}}}),
              "a window with label `second` already exists");
    // Both fields are bad, and the first one in the page's order is reported, so the wrong type of
    // title goes unmentioned.
    EXPECT_EQ(error("create", {{"options", {{"zzz", 1}, {"title", 5}}}})
                  .rfind("invalid args `options` for command `create`: unknown field `zzz`", 0),
              0u);
    // The first creation and the one the host refused. The call with bad options never got as far
    // as the host.
    EXPECT_EQ(created.size(), 2u);
}

TEST_F(WindowFamilyFixture, GetAllWindowsListsTheRegisteredLabels) {
    auto labels = value("get_all_windows");
    EXPECT_EQ(labels.size(), 2u);
    // Taken out of the model only; the backend still has the window. The list therefore comes from
    // the model.
    windows.unregister_window(other_id);
    EXPECT_EQ(value("get_all_windows"), Json::array({"main"}));
}

// A window that went between the call and its turn: queries answer an error, setters nothing.
TEST_F(WindowFamilyFixture, AWindowGoneMidCallIsAnErrorNeverACrash) {
    // The backend loses the window while the model keeps its record, so the label is still found
    // but there is nothing behind it.
    backend.window_action(other_id, action::Destroy{});
    // The size has to come from the backend's snapshot, and a missing one is answered like an
    // unknown label.
    EXPECT_EQ(error("inner_size", {{"label", "tools"}}), "window not found");
    EXPECT_TRUE(value("set_title", {{"label", "tools"}, {"value", "late"}}).is_null());
    // With the record gone too, the lookup itself fails, so from here the setter answers an error
    // as well.
    windows.unregister_window(other_id);
    EXPECT_EQ(error("title", {{"label", "tools"}}), "window not found");
    EXPECT_EQ(error("set_title", {{"label", "tools"}, {"value", "late"}}), "window not found");
}

TEST_F(WindowFamilyFixture, IconsAreCheckedBeforeTheyAreSent) {
    // One pixel needs four bytes of RGBA; three are refused before anything is sent, as the check
    // below confirms.
    auto bad = error("set_icon", {{"value", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}}});
    EXPECT_EQ(bad.rfind("invalid icon: ", 0), 0u) << bad;
    EXPECT_FALSE(last_change<change::Icon>(main_id));
    EXPECT_TRUE(
        value("set_icon", {{"value", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}}}).is_null());
    EXPECT_EQ(last_change<change::Icon>(main_id)->icon->width(), 1u);
    // A bare number is read as a resource id. Ids in this fixture start at 101, so 77 was never
    // given out.
    auto unknown = error("set_icon", {{"value", 77}});
    // Searched for anywhere in the message, so the test does not depend on the text around it.
    EXPECT_NE(unknown.find("The resource id 77 is invalid."), std::string::npos) << unknown;
}

} // namespace
