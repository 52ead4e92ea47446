/*
 * Feeds native window reports to a WindowEventFilter and checks which window events come out. The
 * filter is stateful: it compares a report of geometry, scale or theme with what it holds, so the
 * order of calls within a test decides the result. Geometry cases replay a list of facts,
 * including the start and end of a full-screen transition, against one filter. Events are turned
 * into short strings by a visitor, so a whole sequence can be compared in one expectation and a
 * failure reads as text.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <variant>
#include <vector>

#include "windows/window_event_filter.hpp"

namespace {

using namespace corvanta;
using windows::WindowEvent;
using windows::WindowEventFilter;

// std::visit needs a call operator for every alternative, so a new kind of event does not compile
// here until it gets its own text. Changing a text means changing the expected strings in the
// tables below.
std::string describe(const WindowEvent& event) {
    struct {
        std::string operator()(const windows::Resized& e) {
            return "resized " + std::to_string(e.size.width) + "x" + std::to_string(e.size.height);
        }
        std::string operator()(const windows::Moved& e) {
            return "moved " + std::to_string(e.position.x) + "," + std::to_string(e.position.y);
        }
        std::string operator()(const windows::ScaleFactorChanged& e) {
            // std::to_string prints a floating-point factor with six decimals, so 2 reads
            // "2.000000". Factors that differ by less than that look the same here, and tests that
            // care must compare the number itself.
            return "scale " + std::to_string(e.scale_factor) + " " + std::to_string(e.inner_size.width) +
                   "x" + std::to_string(e.inner_size.height);
        }
        std::string operator()(const windows::ThemeChanged& e) {
            return e.theme == native::Theme::Dark ? "theme dark" : "theme light";
        }
        std::string operator()(const windows::Focused& e) { return e.focused ? "focused" : "blurred"; }
        std::string operator()(const windows::DragEntered& e) {
            return "drag entered " + std::to_string(e.paths.size()) + " at " + std::to_string(e.position.x) +
                   "," + std::to_string(e.position.y);
        }
        std::string operator()(const windows::DragOver& e) {
            return "drag over " + std::to_string(e.position.x) + "," + std::to_string(e.position.y);
        }
        std::string operator()(const windows::DragDropped& e) {
            return "drag dropped " + std::to_string(e.paths.size()) + " at " + std::to_string(e.position.x) +
                   "," + std::to_string(e.position.y);
        }
        std::string operator()(const windows::DragLeft&) { return "drag left"; }
        std::string operator()(const windows::CloseRequested&) { return "close requested"; }
        std::string operator()(const windows::Destroyed&) { return "destroyed"; }
    } visitor;
    return std::visit(visitor, event);
}

// Outer frame at (x, y) of size w x h, with the web view 28 pixels shorter below a title bar.
native::WindowGeometry frame(int x, int y, unsigned w, unsigned h) {
    // The scale is 1, so points and pixels have the same numbers. A height of 628 gives an inner
    // height of 600, which is the one resize events show, while move events show the outer corner.
    // The conversion to double comes before the subtraction, so a height below 28 goes negative
    // instead of wrapping round.
    return native::WindowGeometry{{{double(x), double(y)}, {double(w), double(h)}},
                                  {{double(x), double(y) + 28}, {double(w), double(h) - 28}},
                                  1};
}

enum class Step { Geometry, BeginFullscreen, EndFullscreen };

// The geometry is read only for Step::Geometry; the two full-screen steps leave it empty.
struct Fact {
    Step step;
    native::WindowGeometry geometry{};
};

Fact geometry(int x, int y, unsigned w, unsigned h) {
    return {Step::Geometry, frame(x, y, w, h)};
}
const Fact begin_fullscreen{Step::BeginFullscreen};
const Fact end_fullscreen{Step::EndFullscreen};

// With primed set, the filter starts from the frame at (100, 100) of 800 x 628, and the expected
// events are changes from that.
struct GeometryCase {
    const char* name;
    bool primed;
    std::vector<Fact> facts;
    std::vector<std::string> events;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name in
// failure messages.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name;
}

class GeometryEvents : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryEvents, ReportOnlyChanges) {
    const auto& c = GetParam();
    WindowEventFilter filter(native::Theme::Light, 1);
    if (c.primed)
        filter.prime(frame(100, 100, 800, 628));
    // Events from all steps go into one list, so the expectation also covers their order across
    // steps and within a single report.
    std::vector<std::string> events;
    for (const auto& fact : c.facts) {
        switch (fact.step) {
        case Step::Geometry:
            for (const auto& e : filter.on_geometry(fact.geometry))
                events.push_back(describe(e));
            break;
        case Step::BeginFullscreen:
            filter.begin_fullscreen_transition();
            break;
        case Step::EndFullscreen:
            // Ending a transition releases at most one event: the resize held back meanwhile, if
            // the size really changed.
            if (auto e = filter.end_fullscreen_transition())
                events.push_back(describe(*e));
            break;
        }
    }
    EXPECT_EQ(events, c.events);
}

// Inner heights are 28 less than those passed in, so 668 reads 640. When one report changes both,
// the resize comes before the move. Inside a transition moves pass at once but resizes wait:
// 1200x700 is dropped and only the last size, 1440x872, comes out at the end. The round trip ends
// at the primed 800x600, so it releases nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GeometryEvents,
    ::testing::Values(
        GeometryCase{"first_report_unprimed",
                     false,
                     {geometry(100, 100, 800, 628)},
                     {"resized 800x600", "moved 100,100"}},
        GeometryCase{"unchanged", true, {geometry(100, 100, 800, 628), geometry(100, 100, 800, 628)}, {}},
        GeometryCase{"move_only", true, {geometry(130, 90, 800, 628)}, {"moved 130,90"}},
        GeometryCase{"resize_keeping_corner", true, {geometry(100, 100, 1000, 728)}, {"resized 1000x700"}},
        GeometryCase{
            "resize_from_top_left", true, {geometry(50, 60, 850, 668)}, {"resized 850x640", "moved 50,60"}},
        GeometryCase{"move_and_back",
                     true,
                     {geometry(0, 0, 800, 628), geometry(100, 100, 800, 628)},
                     {"moved 0,0", "moved 100,100"}},
        GeometryCase{"fullscreen_holds_resizes_back",
                     true,
                     {begin_fullscreen, geometry(0, 0, 1200, 728), geometry(0, 0, 1440, 900), end_fullscreen},
                     {"moved 0,0", "resized 1440x872"}},
        GeometryCase{
            "fullscreen_round_trip_without_net_resize",
            true,
            {begin_fullscreen, geometry(100, 100, 1440, 900), geometry(100, 100, 800, 628), end_fullscreen},
            {}},
        GeometryCase{"resizes_resume_after_transition",
                     true,
                     {begin_fullscreen, end_fullscreen, geometry(100, 100, 900, 628)},
                     {"resized 900x600"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    double from, to;
    bool reported;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleEvents : public ::testing::TestWithParam<ScaleCase> {};

// A difference of exactly one epsilon is still ignored, and two epsilons make an event. The inner
// size given with the report is passed on in the event as it is.
TEST_P(ScaleEvents, IgnoreChangesWithinEpsilon) {
    const auto& c = GetParam();
    WindowEventFilter filter(native::Theme::Light, c.from);
    auto event = filter.on_scale(c.to, {1600, 1200});
    ASSERT_EQ(event.has_value(), c.reported);
    if (c.reported) {
        EXPECT_EQ(describe(*event), "scale " + std::to_string(c.to) + " 1600x1200");
    }
    // An ignored change must leave the stored factor alone. The comparison is exact because the
    // text above could not tell 1 from 1 plus two epsilons.
    EXPECT_EQ(filter.scale_factor(), c.reported ? c.to : c.from);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, ScaleEvents,
    ::testing::Values(ScaleCase{"same", 2, 2, false},
                      ScaleCase{"one_epsilon_above", 1, 1 + 2.220446049250313e-16, false},
                      ScaleCase{"two_epsilons_above", 1, 1 + 4.440892098500626e-16, true},
                      ScaleCase{"down", 2, 1, true}, ScaleCase{"up", 1, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// If the filter went on comparing with the factor it was built with, the second 2 would make an
// event and the return to 1 would not.
TEST(ScaleEvents, NextChangeComparesWithTheNewFactor) {
    WindowEventFilter filter(native::Theme::Light, 1);
    ASSERT_TRUE(filter.on_scale(2, {}).has_value());
    EXPECT_FALSE(filter.on_scale(2, {}).has_value());
    EXPECT_TRUE(filter.on_scale(1, {}).has_value());
}

// The first Light equals the starting theme and the repeats equal the theme before them, so six
// reports make three events.
TEST(ThemeEvents, OnePerSwitch) {
    WindowEventFilter filter(native::Theme::Light, 1);
    std::vector<std::string> events;
    for (auto theme : {native::Theme::Light, native::Theme::Dark, native::Theme::Dark, native::Theme::Light,
                       native::Theme::Light, native::Theme::Dark}) {
        if (auto e = filter.on_theme(theme))
            events.push_back(describe(*e));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"theme dark", "theme light", "theme dark"}));
    EXPECT_EQ(filter.theme(), native::Theme::Dark);
}

// Positions are scaled by 2 and rounded: (10.25, 3) becomes (20.5, 6) and then 21,6, while (-1.5,
// 0.2) becomes -3,0.
TEST(DragEvents, PositionsInPixelsOfTheWindowScale) {
    WindowEventFilter filter(native::Theme::Light, 2);
    std::vector<std::string> paths = {"/tmp/a.txt", "/tmp/b.png"};
    EXPECT_EQ(describe(filter.on_drag(native::DragPhase::Entered, paths, {10.25, 3})),
              "drag entered 2 at 21,6");
    EXPECT_EQ(describe(filter.on_drag(native::DragPhase::Over, {}, {-1.5, 0.2})), "drag over -3,0");
    auto dropped = filter.on_drag(native::DragPhase::Dropped, paths, {100, 50});
    ASSERT_TRUE(std::holds_alternative<windows::DragDropped>(dropped));
    // The text form shows only the number of paths, so the list itself is compared here.
    EXPECT_EQ(std::get<windows::DragDropped>(dropped).paths, paths);
    EXPECT_EQ(describe(dropped), "drag dropped 2 at 200,100");
    EXPECT_EQ(describe(filter.on_drag(native::DragPhase::Left, {}, {})), "drag left");
    EXPECT_EQ(describe(filter.on_focus(false)), "blurred");
}

} // namespace
