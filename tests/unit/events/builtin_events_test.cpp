/*
 * Checks how builtin_event_for turns a native window event into the named event that pages hear.
 * It takes the window's label, the event and a flag saying whether the window has a single web
 * view, and returns a name, a JSON payload and a scope, or nothing when the event cannot be passed
 * on.
 */
#include <gtest/gtest.h>

#include "events/builtin_events.hpp"

namespace {

using namespace corvanta;
using events::builtin_event_for;
using json = corvanta::Json;

TEST(BuiltinEvents, NamesAndPayloadsOfAWindowsOwnEvents) {
    struct Case {
        windows::WindowEvent event;
        const char* name;
        json payload;
    };
    // Focused is one native type but becomes two names, focus and blur, chosen by its flag. Events
    // with nothing to tell carry a null payload, not an empty object.
    const std::vector<Case> cases = {
        {windows::Resized{{1600, 1200}}, "nuvet://resize", {{"width", 1600}, {"height", 1200}}},
        {windows::Moved{{-20, 40}}, "nuvet://move", {{"x", -20}, {"y", 40}}},
        {windows::CloseRequested{}, "nuvet://close-requested", nullptr},
        {windows::Destroyed{}, "nuvet://destroyed", nullptr},
        {windows::Focused{true}, "nuvet://focus", nullptr},
        {windows::Focused{false}, "nuvet://blur", nullptr},
        {windows::ScaleFactorChanged{2.0, {1600, 1200}},
         "nuvet://scale-change",
         {{"scaleFactor", 2.0}, {"size", {{"width", 1600}, {"height", 1200}}}}},
        {windows::ThemeChanged{native::Theme::Dark}, "nuvet://theme-changed", "dark"},
    };
    for (const auto& c : cases) {
        auto event = builtin_event_for("main", c.event, true);
        ASSERT_TRUE(event.has_value()) << c.name;
        EXPECT_EQ(event->name, c.name);
        EXPECT_EQ(event->payload, c.payload) << c.name;
        EXPECT_TRUE(std::holds_alternative<events::EmitToWindowOwn>(event->scope)) << c.name;
    }
}

TEST(BuiltinEvents, DragEventsGoToTheLabelOfASingleWebviewWindow) {
    auto enter = builtin_event_for("main", windows::DragEntered{{"/tmp/a.txt"}, {10, 20}}, true);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->name, "nuvet://drag-enter");
    EXPECT_EQ(enter->payload, (json{{"paths", {"/tmp/a.txt"}}, {"position", {{"x", 10}, {"y", 20}}}}));
    // get_if gives null when the scope holds another alternative, so a wrong scope fails cleanly
    // at the next line.
    const auto* target = std::get_if<events::EventTarget>(&enter->scope);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, (events::EventTarget{events::EventTarget::Kind::AnyLabel, "main"}));

    auto over = builtin_event_for("main", windows::DragOver{{1, 2}}, true);
    EXPECT_FALSE(over->payload.contains("paths"));
    EXPECT_EQ(builtin_event_for("main", windows::DragLeft{}, true)->payload, nullptr);
    // With more than one web view the window's own listeners hear them.
    EXPECT_TRUE(std::holds_alternative<events::EmitToWindowOwn>(
        builtin_event_for("main", windows::DragDropped{{"/x"}, {0, 0}}, false)->scope));
}

TEST(BuiltinEvents, APathThatIsNotUtf8KeepsTheDropFromThePage) {
    // The bytes ff and fe never occur in UTF-8, which JSON strings must be. The whole event is
    // withheld, not just the bad path.
    EXPECT_FALSE(
        builtin_event_for("main", windows::DragDropped{{"/tmp/\xff\xfe"}, {0, 0}}, true).has_value());
}

} // namespace
