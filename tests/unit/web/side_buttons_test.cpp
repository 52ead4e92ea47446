/*
 * Covers how the back and forward side buttons of a mouse reach a page and move its history.
 * SideButtons renders a script from the event, runs it in the shell's script world of the web
 * view, and moves the history when a release is answered with true. The fake backend records
 * scripts and actions; its shell_world_outcome either answers at once or, by returning nothing,
 * leaves the callback in pending_flags for the test to call later. The last test leaves
 * SideButtons out and checks the rendered script by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doubles/fake_backend.hpp"
#include "page_scripts/page_scripts.hpp"
#include "web/side_buttons.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;
using native::SideButton;
using native::SideButtonEvent;
using native::WebViewAction;

constexpr native::WebViewId kView = 7;

SideButtonEvent side(SideButton button, bool pressed) {
    SideButtonEvent e;
    e.button = button;
    e.pressed = pressed;
    // The script cases count on this position: unzoomed it gives x 120 and y 80, at zoom 2 it
    // gives 60 and 40.
    e.position = {120, 80};
    return e;
}

// The predicate reads live at each call, so a test can drop a view midway. It captures this, so a
// Fixture has to stay where it was built. backend comes before buttons because members are built
// in order and buttons takes it at construction.
struct Fixture {
    FakeBackend backend;
    std::set<native::WebViewId> live{kView};
    web::SideButtons buttons{backend, [this](native::WebViewId id) { return live.contains(id); },
                             page_scripts::render_side_button_script};
};

std::vector<std::pair<native::WebViewId, WebViewAction>> history_moves(const FakeBackend& b) {
    return b.webview_actions;
}

// A true answer means that the page did not prevent the event, so false, an error and silence each
// leave the history alone. A press leaves it alone even when the answer is true.
TEST(SideButtons, OnlyAReleaseNobodyPreventedMovesTheHistoryInTheButtonsDirection) {
    struct Case {
        const char* name;
        SideButton button;
        bool pressed;
        std::optional<Result<bool>> answer; // none: the evaluation never answers
        std::vector<WebViewAction> actions;
    };
    const Case cases[] = {
        {"back released, not prevented",
         SideButton::Back,
         false,
         Result<bool>(true),
         {WebViewAction::GoBack}},
        {"forward released, not prevented",
         SideButton::Forward,
         false,
         Result<bool>(true),
         {WebViewAction::GoForward}},
        {"back released, prevented", SideButton::Back, false, Result<bool>(false), {}},
        {"forward released, prevented", SideButton::Forward, false, Result<bool>(false), {}},
        {"release whose script failed", SideButton::Back, false, Result<bool>(Error::runtime("threw")), {}},
        {"release never answered", SideButton::Forward, false, std::nullopt, {}},
        {"back pressed, not prevented", SideButton::Back, true, Result<bool>(true), {}},
        {"forward pressed, not prevented", SideButton::Forward, true, Result<bool>(true), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.backend.shell_world_outcome = [&](native::WebViewId, const std::string&) { return c.answer; };
        f.buttons.on_button(kView, side(c.button, c.pressed));
        // A press is dispatched to the page too, so each row expects one script; the assertion
        // stops the test before [0] is read from an empty list.
        ASSERT_EQ(f.backend.shell_world_scripts.size(), 1u);
        EXPECT_EQ(f.backend.shell_world_scripts[0].first, kView);
        EXPECT_TRUE(f.backend.scripts().empty()) << "the dispatch ran in the page's own world";
        std::vector<std::pair<native::WebViewId, WebViewAction>> expected;
        for (auto action : c.actions)
            expected.emplace_back(kView, action);
        EXPECT_EQ(history_moves(f.backend), expected);
    }
}

// Compares with the renderer's own output, which shows that the event arrives there unchanged;
// what the script holds is checked by SideButtonScript.
TEST(SideButtons, TheDispatchedScriptIsTheOneRenderedForTheEvent) {
    Fixture f;
    SideButtonEvent e = side(SideButton::Forward, false);
    // Held buttons, click count, modifiers and zoom all differ from the plain press, so losing one
    // of them on the way would change the script.
    e.held = {true, false, false, false, true};
    e.click_count = 3;
    e.modifiers = {false, true, true, false};
    e.page_zoom = 2;
    f.buttons.on_button(kView, e);
    ASSERT_EQ(f.backend.shell_world_scripts.size(), 1u);
    auto expected = page_scripts::render_side_button_script(e);
    ASSERT_TRUE(expected.ok()) << expected.error().message;
    EXPECT_EQ(f.backend.shell_world_scripts[0].second, *expected);
}

TEST(SideButtons, AWebViewThatIsGoneGetsNoScriptAndNoHistoryMove) {
    // Unknown from the start.
    Fixture unknown;
    // View 99 is not in live, so the event stops before a script is run.
    unknown.buttons.on_button(99, side(SideButton::Back, false));
    EXPECT_TRUE(unknown.backend.shell_world_scripts.empty());
    EXPECT_TRUE(unknown.backend.webview_actions.empty());

    // Gone while its page was handling the event.
    Fixture gone;
    // No answer yet: the callback waits in pending_flags, which leaves room to remove the view
    // before it is called.
    gone.backend.shell_world_outcome = [](native::WebViewId, const std::string&) {
        return std::optional<Result<bool>>();
    };
    gone.buttons.on_button(kView, side(SideButton::Back, false));
    ASSERT_EQ(gone.backend.pending_flags.size(), 1u);
    gone.live.clear();
    // The answer would allow going back, so it takes a second look at live, made when the answer
    // arrives, to keep the history still.
    gone.backend.pending_flags[0](Result<bool>(true));
    EXPECT_TRUE(gone.backend.webview_actions.empty());
}

TEST(SideButtons, EachPressAndReleaseIsDispatchedOnceInOrder) {
    Fixture f;
    f.backend.shell_world_outcome = [](native::WebViewId, const std::string&) {
        return std::optional<Result<bool>>();
    };
    f.buttons.on_button(kView, side(SideButton::Back, true));
    f.buttons.on_button(kView, side(SideButton::Back, false));
    ASSERT_EQ(f.backend.shell_world_scripts.size(), 2u);
    // The event name shows which script came first: mousedown for the press, mouseup for the
    // release.
    EXPECT_NE(f.backend.shell_world_scripts[0].second.find("'mousedown'"), std::string::npos);
    EXPECT_NE(f.backend.shell_world_scripts[1].second.find("'mouseup'"), std::string::npos);
    // The answers arrive in order; only the release's may move the history, and only once.
    f.backend.pending_flags[0](Result<bool>(true));
    EXPECT_TRUE(f.backend.webview_actions.empty());
    f.backend.pending_flags[1](Result<bool>(true));
    EXPECT_EQ(f.backend.webview_actions,
              (std::vector<std::pair<native::WebViewId, WebViewAction>>{{kView, WebViewAction::GoBack}}));
}

// Each case changes one thing from a plain back press at (120, 80) and names the fragments the
// script must then carry.
TEST(SideButtonScript, CarriesTheEventsValuesAsLiterals) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(SideButtonEvent&);
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"plain press",
         [](SideButtonEvent&) {},
         {"new MouseEvent('mousedown'", "const x = 120;", "const y = 80;", "button: 3,", "buttons: 0,",
          "detail: 1,", "ctrlKey: false", "metaKey: false", "shiftKey: false", "altKey: false"}},
        {"release of forward",
         [](SideButtonEvent& e) { e.button = SideButton::Forward, e.pressed = false; },
         {"new MouseEvent('mouseup'", "button: 4,"}},
        {"every button held",
         [](SideButtonEvent& e) {
             // The five flags stand for the bits 1, 2, 4, 8 and 16 of MouseEvent.buttons, in this
             // order, so together they give 31.
             e.held = {true, true, true, true, true};
         },
         {"buttons: 31,"}},
        {"secondary and back held",
         [](SideButtonEvent& e) {
             // The second flag adds 2 and the fourth adds 8, which makes 10.
             e.held = {false, true, false, true, false};
         },
         {"buttons: 10,"}},
        {"auxiliary and forward held",
         [](SideButtonEvent& e) {
             e.held = {false, false, true, false, true};
         },
         {"buttons: 20,"}},
        {"each modifier to its key",
         [](SideButtonEvent& e) {
             // This row and the next set opposite halves of the flags, so a modifier that ends up
             // on a key of the other half shows.
             e.modifiers = {true, false, true, false};
         },
         {"ctrlKey: true", "metaKey: false", "shiftKey: true", "altKey: false"}},
        {"command and option",
         [](SideButtonEvent& e) {
             e.modifiers = {false, true, false, true};
         },
         {"ctrlKey: false", "metaKey: true", "shiftKey: false", "altKey: true"}},
        {"a triple click", [](SideButtonEvent& e) { e.click_count = 3; }, {"detail: 3,"}},
        {"a count below zero", [](SideButtonEvent& e) { e.click_count = -4; }, {"detail: 0,"}},
        {"page zoomed to 200 %",
         [](SideButtonEvent& e) { e.page_zoom = 2; },
         {"const x = 60;", "const y = 40;"}},
        {"fractional points",
         [](SideButtonEvent& e) {
             e.position = {10.25, 0.5};
         },
         {"const x = 10.25;", "const y = 0.5;"}},
        {"no usable zoom", [](SideButtonEvent& e) { e.page_zoom = 0; }, {"const x = 120;", "const y = 80;"}},
        {"a position that is no number",
         [](SideButtonEvent& e) {
             // NaN and infinity both turn into 0, so each coordinate stays a finite literal.
             e.position = {std::nan(""), std::numeric_limits<double>::infinity()};
         },
         {"const x = 0;", "const y = 0;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SideButtonEvent e = side(SideButton::Back, true);
        c.change(e);
        auto script = page_scripts::render_side_button_script(e);
        ASSERT_TRUE(script.ok()) << script.error().message;
        // A leftover marker would mean that a placeholder of the template was not filled in.
        EXPECT_EQ(script->find("__TEMPLATE_"), std::string::npos);
        for (const auto& fragment : c.fragments)
            EXPECT_NE(script->find(fragment), std::string::npos) << fragment << " in\n" << *script;
    }
}

} // namespace
