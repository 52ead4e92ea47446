/*
 * Covers who hears an event. EventTarget is read from the JSON a page sends, listener_matches
 * decides whether a listener's target hears a given emit scope, and EventRegistry stores listeners
 * per web view and applies that decision when it collects the ids to notify. The matching table is
 * the core: the registry test relies on the same rules to predict its deliveries.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "events/event_registry.hpp"
#include "events/event_target.hpp"

namespace {

using corvanta::events::EmitScope;
using corvanta::events::EmitToEverything;
using corvanta::events::EmitToWebviewOwn;
using corvanta::events::EmitToWindowOwn;
using corvanta::events::EventRegistry;
using corvanta::events::EventTarget;
using Kind = EventTarget::Kind;

TEST(EventTarget, ReadsThePageFormAndRefusesMalformedTargets) {
    auto any = EventTarget::from_json({{"kind", "Any"}});
    ASSERT_TRUE(any.ok());
    EXPECT_EQ(any->kind, Kind::Any);
    auto window = EventTarget::from_json({{"kind", "WebviewWindow"}, {"label", "main"}});
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(*window, (EventTarget{Kind::WebviewWindow, "main"}));
    // Writing the target back must give the same JSON it was read from.
    EXPECT_EQ(window->to_json(), (corvanta::Json{{"kind", "WebviewWindow"}, {"label", "main"}}));

    // Kinds are compared with their exact letter case, so `window` is refused although `Window`
    // exists. A labelled kind needs a label that is a string, while `Any` above is read without
    // one.
    for (const auto& bad :
         {corvanta::Json{{"kind", "window"}, {"label", "main"}}, corvanta::Json{{"kind", "Window"}},
          corvanta::Json{{"kind", "Window"}, {"label", 3}}, corvanta::Json("Any"), corvanta::Json::object(),
          corvanta::Json{{"kind", nullptr}}})
        EXPECT_FALSE(EventTarget::from_json(bad).ok()) << bad.dump();
}

// The message reports the first thing that stops the reading: the value must be an object, then
// have a `kind` that is a string and a known name, and then a label. A null label counts as
// missing, but a null kind is a type error.
TEST(EventTarget, TellsWhatIsWrongWithATarget) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"("Any")", R"(invalid type: string "Any", expected an event target object)"},
        {"{}", "missing field `kind`"},
        {R"({"kind": null})", "invalid type: null, expected a string"},
        {R"({"kind": "window", "label": "main"})",
         "unknown variant `window`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
         "`WebviewWindow`"},
        {R"({"kind": "Window"})", "missing field `label`"},
        {R"({"kind": "Window", "label": null})", "missing field `label`"},
        {R"({"kind": "Window", "label": 3})", "invalid type: integer `3`, expected a string"},
    };
    for (const auto& [text, message] : cases) {
        auto target = EventTarget::from_json(corvanta::Json::parse(text));
        ASSERT_FALSE(target.ok()) << text;
        EXPECT_EQ(target.error().message, message) << text;
    }
}

struct MatchCase {
    EventTarget listener;
    EmitScope scope;
    bool heard;
};

class TargetMatching : public ::testing::TestWithParam<MatchCase> {};

// Each row is one cell of the table: the listener's target, the scope of the emit and whether the
// two meet.
TEST_P(TargetMatching, FollowsTheMatchingTable) {
    EXPECT_EQ(corvanta::events::listener_matches(GetParam().listener, GetParam().scope), GetParam().heard);
}

// Any and App are not tied to a label, so theirs stays empty.
const EventTarget any{Kind::Any, ""};
const EventTarget app{Kind::App, ""};
// Builds a labelled target for either column. In the scope column it converts to an EmitScope that
// holds a target, which follows other rules than the window-own and web-view-own scopes.
EventTarget lt(Kind k, const char* label = "main") {
    return {k, label};
}

// The two kinds of scope are easy to confuse. A window's own event for `main` reaches Window and
// WebviewWindow listeners but not AnyLabel ones, while an emit aimed at the target Window `main`
// does reach an AnyLabel listener. An emit aimed at App is heard by App and Any, and one aimed at
// Any reaches labelled listeners too.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetMatching,
    ::testing::Values(
        // Window-own events: Window and WebviewWindow listeners of that label, and Any.
        MatchCase{any, EmitToWindowOwn{"main"}, true},
        MatchCase{lt(Kind::Window), EmitToWindowOwn{"main"}, true},
        MatchCase{lt(Kind::WebviewWindow), EmitToWindowOwn{"main"}, true},
        MatchCase{lt(Kind::Window, "other"), EmitToWindowOwn{"main"}, false},
        MatchCase{app, EmitToWindowOwn{"main"}, false},
        MatchCase{lt(Kind::AnyLabel), EmitToWindowOwn{"main"}, false},
        MatchCase{lt(Kind::Webview), EmitToWindowOwn{"main"}, false},
        MatchCase{lt(Kind::Webview), EmitToWebviewOwn{"main"}, true},
        MatchCase{lt(Kind::WebviewWindow), EmitToWebviewOwn{"main"}, true},
        MatchCase{lt(Kind::Window), EmitToWebviewOwn{"main"}, false},
        // Emit to everything reaches every listener.
        MatchCase{lt(Kind::Window, "x"), EmitToEverything{}, true}, MatchCase{app, EmitToEverything{}, true},
        // AnyLabel reaches all labelled kinds of that label.
        MatchCase{lt(Kind::Window), lt(Kind::AnyLabel), true},
        MatchCase{lt(Kind::Webview), lt(Kind::AnyLabel), true},
        MatchCase{lt(Kind::WebviewWindow), lt(Kind::AnyLabel), true},
        MatchCase{lt(Kind::AnyLabel), lt(Kind::AnyLabel), true},
        MatchCase{lt(Kind::Window, "x"), lt(Kind::AnyLabel), false},
        MatchCase{app, lt(Kind::AnyLabel), false}, MatchCase{lt(Kind::AnyLabel), lt(Kind::Window), true},
        MatchCase{lt(Kind::Webview), lt(Kind::Window), false},
        MatchCase{lt(Kind::Webview), lt(Kind::Webview), true},
        MatchCase{lt(Kind::Window), lt(Kind::Webview), false},
        MatchCase{lt(Kind::WebviewWindow), lt(Kind::WebviewWindow), true},
        MatchCase{lt(Kind::Window), lt(Kind::WebviewWindow), false}, MatchCase{app, EmitScope{app}, true},
        MatchCase{lt(Kind::Window), EmitScope{app}, false}, MatchCase{any, EmitScope{app}, true},
        MatchCase{lt(Kind::Window), EmitScope{any}, true}));

TEST(EventRegistry, CollectsIdsPerWebviewAndForgetsUnlistened) {
    EventRegistry registry;
    // next_id only hands out a number, starting at 0; nothing is registered until add is called
    // with it.
    auto a = registry.next_id();
    auto b = registry.next_id();
    auto c = registry.next_id();
    EXPECT_EQ(a, 0u);
    registry.add("main", "nuvet://resize", {lt(Kind::Window), a});
    registry.add("main", "nuvet://resize", {any, b});
    registry.add("other", "nuvet://resize", {app, c});

    // Both listeners of `main` match, so their ids come in one delivery, in the order they were
    // added. The App listener in `other` does not hear window-own events, and that web view gets
    // no delivery at all instead of one with an empty list.
    auto deliveries = registry.collect("nuvet://resize", EmitToWindowOwn{"main"});
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].webview_label, "main");
    EXPECT_EQ(deliveries[0].ids, (std::vector<std::uint32_t>{a, b}));

    // Removal names the event and the id but no web view, which works because the ids come from
    // one counter for the whole registry.
    registry.remove("nuvet://resize", a);
    registry.remove("nuvet://resize", 999); // unknown ids change nothing
    deliveries = registry.collect("nuvet://resize", EmitToEverything{});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].ids, (std::vector<std::uint32_t>{b}));
    EXPECT_TRUE(
        registry.any_listener("nuvet://resize", [](const EventTarget& t) { return t.kind == Kind::App; }));
    // The predicate accepts everything, so false can only mean that no listener exists for this
    // name.
    EXPECT_FALSE(registry.any_listener("nuvet://move", [](const EventTarget&) { return true; }));
}

} // namespace
