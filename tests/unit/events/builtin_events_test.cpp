#include <gtest/gtest.h>

#include "events/builtin_events.hpp"

namespace {

using namespace corvanta;
using bridge::builtin_event_for;
using json = corvanta::Json;

TEST(BuiltinEvents, NamesAndPayloadsOfAWindowsOwnEvents) {
    struct Case {
        shell::WindowEvent event;
        const char* name;
        json payload;
    };
    const std::vector<Case> cases = {
        {shell::Resized{{1600, 1200}}, "nuvet://resize", {{"width", 1600}, {"height", 1200}}},
        {shell::Moved{{-20, 40}}, "nuvet://move", {{"x", -20}, {"y", 40}}},
        {shell::CloseRequested{}, "nuvet://close-requested", nullptr},
        {shell::Destroyed{}, "nuvet://destroyed", nullptr},
        {shell::Focused{true}, "nuvet://focus", nullptr},
        {shell::Focused{false}, "nuvet://blur", nullptr},
        {shell::ScaleFactorChanged{2.0, {1600, 1200}},
         "nuvet://scale-change",
         {{"scaleFactor", 2.0}, {"size", {{"width", 1600}, {"height", 1200}}}}},
        {shell::ThemeChanged{native::Theme::Dark}, "nuvet://theme-changed", "dark"},
    };
    for (const auto& c : cases) {
        auto event = builtin_event_for("main", c.event, true);
        ASSERT_TRUE(event.has_value()) << c.name;
        EXPECT_EQ(event->name, c.name);
        EXPECT_EQ(event->payload, c.payload) << c.name;
        EXPECT_TRUE(std::holds_alternative<bridge::EmitToWindowOwn>(event->scope)) << c.name;
    }
}

TEST(BuiltinEvents, DragEventsGoToTheLabelOfASingleWebviewWindow) {
    auto enter = builtin_event_for("main", shell::DragEntered{{"/tmp/a.txt"}, {10, 20}}, true);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->name, "nuvet://drag-enter");
    EXPECT_EQ(enter->payload, (json{{"paths", {"/tmp/a.txt"}}, {"position", {{"x", 10}, {"y", 20}}}}));
    const auto* target = std::get_if<bridge::EventTarget>(&enter->scope);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, (bridge::EventTarget{bridge::EventTarget::Kind::AnyLabel, "main"}));

    auto over = builtin_event_for("main", shell::DragOver{{1, 2}}, true);
    EXPECT_FALSE(over->payload.contains("paths"));
    EXPECT_EQ(builtin_event_for("main", shell::DragLeft{}, true)->payload, nullptr);
    // With more than one web view the window's own listeners hear them.
    EXPECT_TRUE(std::holds_alternative<bridge::EmitToWindowOwn>(
        builtin_event_for("main", shell::DragDropped{{"/x"}, {0, 0}}, false)->scope));
}

TEST(BuiltinEvents, APathThatIsNotUtf8KeepsTheDropFromThePage) {
    EXPECT_FALSE(builtin_event_for("main", shell::DragDropped{{"/tmp/\xff\xfe"}, {0, 0}}, true).has_value());
}

} // namespace
