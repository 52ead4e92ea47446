// The values window commands take and answer: every form a page may send, the refusals with the
// words the page reads, and answers with their member order.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "calls/arguments.hpp"
#include "commands/window_attention_values.hpp"
#include "commands/window_geometry_args.hpp"
#include "commands/window_pointer_values.hpp"
#include "commands/window_results.hpp"
#include "config/color_reader.hpp"
#include "config/window_appearance_reader.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::commands;

// One row of a table. ok defaults to true, so a row with two strings expects the value to be
// accepted; rows expecting an error are made with refused().
struct Case {
    const char* value;   // the JSON text of the "value" argument; nullptr leaves it out
    const char* outcome; // what was read, or the detail of the argument error
    bool ok = true;
};
// The detail is given without its frame. check() adds the argument and command names, so the
// tables hold only the words that differ.
Case refused(const char* value, const char* detail) {
    return {value, detail, false};
}

// Reads "value" as the command does, through the page-facing argument reader, and shows what it
// read with `show`; an error must carry the argument-error frame around its detail.
template <typename T>
void check(const std::string& command, bool required, Result<T> (*read)(const Json&),
           const std::function<std::string(const T&)>& show, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // Names the JSON text in each failure, since all rows share the assertions below.
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        Json payload = Json::object();
        // An absent argument leaves the key out altogether. That is not the same as null for a
        // required argument: null reaches the reader and gets a type error, a missing key gets a
        // message of its own.
        if (c.value)
            payload["value"] = Json::parse(c.value);
        calls::CallBody body(std::move(payload)); // the reader points into it
        calls::ArgumentReader args(command, body);
        std::string outcome;
        bool ok;
        // Both paths end in the same two variables. The optional one takes null or a missing key
        // as "absent"; a value that is present but wrong is still an error there.
        if (required) {
            auto r = args.required<T>("value", read);
            ok = r.ok();
            outcome = ok ? show(*r) : r.error().message;
        } else {
            auto r = args.optional<T>("value", read);
            ok = r.ok();
            // Here r holds an optional inside a result, so *r is the optional and **r the value
            // that was read.
            outcome = !ok ? r.error().message : *r ? show(**r) : "absent";
        }
        // Compared before the texts and fatal: a wrong verdict would make the text comparison
        // meaningless. It ends the table at that row, so later rows are not tried.
        ASSERT_EQ(ok, c.ok) << outcome;
        if (ok)
            EXPECT_EQ(outcome, c.outcome);
        else
            EXPECT_EQ(outcome, "invalid args `value` for command `" + command + "`: " + c.outcome);
    }
}

template <typename... Parts> std::string text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// The unit leads the text, so that 800 by 600 read in the wrong unit does not compare equal.
std::string show_size(const Size& size) {
    if (auto* p = std::get_if<windows::PhysicalSize>(&size))
        return text("physical ", p->width, " x ", p->height);
    // std::get throws if the variant holds anything else, so a further kind of size would fail the
    // test loudly.
    auto& l = std::get<native::LogicalSize>(size);
    return text("logical ", l.width, " x ", l.height);
}

// Built like show_size; here too, coordinates alone would not show which unit was read.
std::string show_position(const Position& position) {
    if (auto* p = std::get_if<windows::PhysicalPosition>(&position))
        return text("physical ", p->x, ", ", p->y);
    auto& l = std::get<native::LogicalPoint>(position);
    return text("logical ", l.x, ", ", l.y);
}

// Short forms for the four limits of a constraint: P100 for physical, L300.5 for logical, and a
// dash for one left open.
std::string show_unit(const std::optional<PixelUnit>& unit) {
    if (!unit)
        return "-";
    if (auto* p = std::get_if<PhysicalPixels>(&*unit))
        return text("P", p->value);
    return text("L", std::get<LogicalPixels>(*unit).value);
}

// A size is a map with exactly one key, the unit, spelled with its capital. Inside it a map or a
// pair is taken; a map may carry further fields, a pair may not. Physical numbers have to be whole
// and fit 32 bits unsigned, so even 600.0 is refused. Logical ones are any number, negative ones
// included.
TEST(WindowValues, Sizes) {
    // The last two rows differ on purpose: null is a value of the wrong type, while nothing at all
    // is a missing key.
    check<Size>(
        "set_size", true, read_size, show_size,
        {
            {R"({"Physical": {"width": 800, "height": 600}})", "physical 800 x 600"},
            {R"({"Physical": [800, 600]})", "physical 800 x 600"},
            {R"({"Physical": {"height": 1, "width": 4294967295, "depth": 3}})", "physical 4294967295 x 1"},
            {R"({"Logical": {"width": 800.5, "height": 600}})", "logical 800.5 x 600"},
            {R"({"Logical": [0.25, -2]})", "logical 0.25 x -2"},
            refused(R"({"Physical": {"width": -1, "height": 600}})",
                    "invalid value: integer `-1`, expected u32"),
            refused(R"({"Physical": {"width": 800.5, "height": 600}})",
                    "invalid type: floating point `800.5`, expected u32"),
            refused(R"({"Physical": [800, 600.0]})", "invalid type: floating point `600.0`, expected u32"),
            // A map is read in the page's order.
            refused(R"({"Physical": {"height": "x", "width": "y"}})",
                    "invalid type: string \"x\", expected u32"),
            refused(R"({"Physical": {"width": 800}})", "missing field `height`"),
            refused(R"({"Physical": [800]})",
                    "invalid length 1, expected struct PhysicalSize with 2 elements"),
            refused(R"({"Logical": []})", "invalid length 0, expected struct LogicalSize with 2 elements"),
            refused(R"({"Physical": [1, 2, 3]})", "invalid length 3, expected fewer elements in array"),
            refused(R"({"Logical": {"width": "wide", "height": 1}})",
                    "invalid type: string \"wide\", expected f64"),
            refused(R"({"Logical": "big"})", "invalid type: string \"big\", expected struct LogicalSize"),
            refused(R"({"Physical": [1, 2], "Logical": [1, 2]})",
                    "invalid value: map, expected map with a single key"),
            refused(R"({})", "invalid value: map, expected map with a single key"),
            refused(R"({"physical": [1, 2]})",
                    "unknown variant `physical`, expected `Physical` or `Logical`"),
            refused(R"("Physical")", "invalid type: unit variant, expected newtype variant"),
            refused(R"([800, 600])", "invalid type: sequence, expected string or map"),
            refused("null", "invalid type: null, expected string or map"),
            refused(nullptr, "command set_size missing required key value"),
        });
}

TEST(WindowValues, OptionalSizeLimits) {
    // With an optional argument, null and a missing key both mean no limit. Other wrong types are
    // refused in the same words as for a required size.
    check<Size>("set_min_size", false, read_size, show_size,
                {
                    {"null", "absent"},
                    {nullptr, "absent"},
                    {R"({"Logical": [320, 200]})", "logical 320 x 200"},
                    refused("320", "invalid type: integer `320`, expected string or map"),
                });
}

// Physical coordinates are signed 32-bit numbers, so windows left of or above the origin can be
// named. Both ends of the range are accepted, and 2147483648, one past the top, is refused.
TEST(WindowValues, Positions) {
    check<Position>(
        "set_position", true, read_position, show_position,
        {
            {R"({"Physical": {"x": -10, "y": 20}})", "physical -10, 20"},
            {R"({"Physical": [-2147483648, 2147483647]})", "physical -2147483648, 2147483647"},
            {R"({"Logical": {"x": 10.5, "y": -0.5}})", "logical 10.5, -0.5"},
            {R"({"Logical": [3, 4]})", "logical 3, 4"},
            refused(R"({"Physical": {"x": 1.5, "y": 0}})",
                    "invalid type: floating point `1.5`, expected i32"),
            refused(R"({"Physical": [2147483648, 0]})", "invalid value: integer `2147483648`, expected i32"),
            refused(R"({"Physical": {"y": 0}})", "missing field `x`"),
            refused(R"({"Logical": [1]})",
                    "invalid length 1, expected struct LogicalPosition with 2 elements"),
            refused(R"({"Physical": true})",
                    "invalid type: boolean `true`, expected struct PhysicalPosition"),
            refused(R"({"Logical": [1, 2], "x": 3})", "invalid value: map, expected map with a single key"),
            refused(R"({"Screen": [1, 2]})", "unknown variant `Screen`, expected `Physical` or `Logical`"),
        });
}

TEST(WindowValues, SizeConstraints) {
    // Shows minimum width, minimum height, maximum width and maximum height in that order, which
    // is also the order of the array form.
    auto show = [](const SizeConstraints& c) {
        return text(show_unit(c.min_width), " ", show_unit(c.min_height), " ", show_unit(c.max_width), " ",
                    show_unit(c.max_height));
    };
    // Each limit carries its own unit, so one call may mix them. Physical limits are read as
    // signed numbers, so -5 is accepted here though a physical size refuses it. The array form
    // needs all four places, with null for an open one; in the map form limits may be left out and
    // unknown keys are passed over.
    check<SizeConstraints>(
        "set_size_constraints", true, read_size_constraints, show,
        {
            {R"({"minWidth": {"Physical": 100}, "maxHeight": {"Logical": 300.5}})", "P100 - - L300.5"},
            {R"({"maxWidth": {"Physical": -5}, "minHeight": {"Logical": 2}, "other": 1})", "- L2 P-5 -"},
            {R"({"minWidth": null})", "- - - -"},
            {R"({})", "- - - -"},
            {R"([null, null, null, {"Physical": 5}])", "- - - P5"},
            refused(R"({"minWidth": {"Physical": 1.5}})", "invalid type: floating point `1.5`, expected i32"),
            refused(R"({"minWidth": {"Logical": "x"}})", "invalid type: string \"x\", expected f64"),
            refused(R"({"minWidth": 100})", "invalid type: integer `100`, expected string or map"),
            refused(R"({"maxHeight": {"Physical": 1, "Logical": 1}})",
                    "invalid value: map, expected map with a single key"),
            refused(R"([null])", "invalid length 1, expected struct WindowSizeConstraints with 4 elements"),
            refused(R"("wide")", "invalid type: string \"wide\", expected struct WindowSizeConstraints"),
        });
}

// Used for colours on their own and for the colour inside window effects, so a change of wording
// shows up in both tables.
constexpr const char* hex_length =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
// One text for every colour that fails for a reason other than its length: a bad digit, a channel
// above 255, a fraction, the wrong number of channels, or an object without alpha.
constexpr const char* no_color = "data did not match any variant of untagged enum Color";

TEST(WindowValues, Colors) {
    // The channels are cast to int because a byte-sized number would be streamed as a character.
    auto show = [](const native::Rgba& c) {
        return text(int(c.red), " ", int(c.green), " ", int(c.blue), " ", int(c.alpha));
    };
    // The text is trimmed and its # may be left out, but only one # is taken off, so "##0f0" fails
    // on length. Length is judged before digits: "#0g0" has a valid length and gets the other
    // message. Mixed case is fine, with A0 b1 C2 giving 160 177 194. An array may leave out the
    // alpha, which is then 255; an object may not.
    check<native::Rgba>("set_background_color", false, config::read_color, show,
                        {
                            {R"("#0f0")", "0 255 0 255"},
                            {R"("#00ff0080")", "0 255 0 128"},
                            {R"("#A0b1C2")", "160 177 194 255"},
                            {R"("  0f0 ")", "0 255 0 255"},
                            {R"([1, 2, 3])", "1 2 3 255"},
                            {R"([1, 2, 3, 0])", "1 2 3 0"},
                            {R"({"red": 255, "green": 0, "blue": 7, "alpha": 9})", "255 0 7 9"},
                            {"null", "absent"},
                            refused(R"("#12345")", hex_length),
                            refused(R"("#1234567")", hex_length),
                            refused(R"("#")", hex_length),
                            refused(R"("##0f0")", hex_length),
                            refused(R"("#0g0")", no_color),
                            refused(R"([1, 2])", no_color),
                            refused(R"([1, 2, 3, 4, 5])", no_color),
                            refused(R"([256, 0, 0])", no_color),
                            refused(R"([1.5, 0, 0])", no_color),
                            refused(R"({"red": 1, "green": 2, "blue": 3})", no_color),
                            refused("16711680", no_color),
                        });
}

TEST(WindowValues, Themes) {
    // The enum has to be turned into text by hand here; to_json is checked separately at the end
    // of the test.
    auto show = [](const native::Theme& t) {
        return std::string(t == native::Theme::Dark ? "dark" : "light");
    };
    // Case is folded but blanks are not trimmed, unlike for colours, so " dark" is not dark and
    // becomes light. Only a value that is not a string is refused.
    check<native::Theme>("set_theme", false, config::read_theme, show,
                         {
                             {R"("DARK")", "dark"},
                             {R"("dark")", "dark"},
                             {R"("sepia")", "light"},
                             {R"("Light")", "light"},
                             {R"(" dark")", "light"},
                             {"null", "absent"},
                             refused("1", "invalid type: integer `1`, expected a string"),
                         });
    // Answers are in lower case whatever spelling the page used to set the theme.
    EXPECT_EQ(to_json(native::Theme::Dark), "dark");
    EXPECT_EQ(to_json(native::Theme::Light), "light");
}

TEST(WindowValues, TitleBarStyles) {
    auto show = [](const config::TitleBarStyle& s) {
        // The default branch stands for the visible style, the one that unknown names fall back
        // to.
        switch (s) {
        case config::TitleBarStyle::Transparent:
            return std::string("transparent");
        case config::TitleBarStyle::Overlay:
            return std::string("overlay");
        default:
            return std::string("visible");
        }
    };
    // Names fold case, and an unknown one such as "hidden" is no error but gives the visible
    // style.
    check<config::TitleBarStyle>("set_title_bar_style", true, config::read_title_bar_style, show,
                                 {
                                     {R"("Overlay")", "overlay"},
                                     {R"("TRANSPARENT")", "transparent"},
                                     {R"("hidden")", "visible"},
                                     {R"("visible")", "visible"},
                                     refused("true", "invalid type: boolean `true`, expected a string"),
                                 });
}

TEST(WindowValues, CursorIconsFoldCaseAndFallBackToDefault) {
    // The name is copied into a std::string, the type check() asks its show function to return.
    auto show = [](const CursorIcon& icon) { return std::string(cursor_icon_name(icon)); };
    // Folding changes case only. A hyphen stays, so "not-allowed" matches no icon and ends as the
    // default, as does the empty string.
    check<CursorIcon>("set_cursor_icon", true, read_cursor_icon, show,
                      {
                          {R"("NotAllowed")", "notallowed"},
                          {R"("notAllowed")", "notallowed"},
                          {R"("notallowed")", "notallowed"},
                          {R"("NWSEResize")", "nwseresize"},
                          {R"("rowresize")", "rowresize"},
                          {R"("pointer")", "default"},
                          {R"("not-allowed")", "default"},
                          {R"("")", "default"},
                          refused("3", "invalid type: integer `3`, expected a string"),
                      });
}

TEST(WindowValues, CursorIconNamesFollowTheEnum) {
    // Fixed pairs of icon and name. The loop below could not notice a list of names shifted
    // against the enum, because reading and naming would still agree with each other.
    const std::pair<CursorIcon, const char*> anchors[] = {
        {CursorIcon::Default, "default"},       {CursorIcon::Hand, "hand"},
        {CursorIcon::NotAllowed, "notallowed"}, {CursorIcon::ContextMenu, "contextmenu"},
        {CursorIcon::AllScroll, "allscroll"},   {CursorIcon::EResize, "eresize"},
        {CursorIcon::NeswResize, "neswresize"}, {CursorIcon::NwseResize, "nwseresize"},
        {CursorIcon::RowResize, "rowresize"},
    };
    for (auto [icon, name] : anchors)
        EXPECT_EQ(cursor_icon_name(icon), name);
    // Every name reads back as its own icon, so no two share a name.
    for (std::size_t i = 0; i < cursor_icon_count; ++i) {
        auto icon = static_cast<CursorIcon>(i);
        // A name the reader did not know would come back as Default without an error, so the
        // comparison below is what catches it for every other icon.
        auto read = read_cursor_icon(Json(std::string(cursor_icon_name(icon))));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(*read, icon) << cursor_icon_name(icon);
    }
}

TEST(WindowValues, ResizeDirections) {
    // Shown as the enum's number, which follows the order listed in the error message: East is 0,
    // NorthEast 2, West 7.
    auto show = [](const ResizeDirection& d) { return std::to_string(static_cast<int>(d)); };
    const char* unknown = "unknown variant `northeast`, expected one of `East`, `North`, `NorthEast`, "
                          "`NorthWest`, `South`, `SouthEast`, `SouthWest`, `West`";
    // Unlike cursor icons, directions must match exactly, and an unknown one is refused instead of
    // falling back. A map from the name to null is accepted as another way to write the bare name.
    check<ResizeDirection>("start_resize_dragging", true, read_resize_direction, show,
                           {
                               {R"("East")", "0"},
                               {R"("NorthEast")", "2"},
                               {R"("West")", "7"},
                               {R"({"SouthWest": null})", "6"},
                               refused(R"("northeast")", unknown),
                               refused(R"({"West": 1})", "invalid type: integer `1`, expected unit"),
                               refused("4", "invalid type: integer `4`, expected string or map"),
                           });
}

TEST(WindowValues, UserAttention) {
    auto show = [](const UserAttention& a) {
        return std::string(a == UserAttention::Critical ? "critical" : "informational");
    };
    // The kind sits in an object under "type" and is case-sensitive. The bare string is refused,
    // even when it names a valid kind.
    check<UserAttention>(
        "request_user_attention", false, read_user_attention, show,
        {
            {R"({"type": "Critical"})", "critical"},
            {R"({"type": "Informational"})", "informational"},
            {"null", "absent"},
            refused(R"({"type": "critical"})",
                    "unknown variant `critical`, expected `Critical` or `Informational`"),
            refused(R"({})", "missing field `type`"),
            refused(R"("Critical")", "invalid type: string \"Critical\", expected struct UserAttention"),
        });
}

TEST(WindowValues, ProgressBarStates) {
    // The status is shown as its number in the order of the names: none is 0, paused 3 and error
    // 4. A dash marks a member that was left out or null.
    auto show = [](const ProgressBarState& s) {
        std::string status = s.status ? std::to_string(static_cast<int>(*s.status)) : "-";
        std::string progress = s.progress ? std::to_string(*s.progress) : "-";
        return status + " " + progress;
    };
    // Both members may be missing, so an empty object is a valid state. Progress must be a whole
    // number from zero up but has no upper limit at this point: 250 is kept as read and only cut
    // down by fraction().
    check<ProgressBarState>(
        "set_progress_bar", true, read_progress_bar_state, show,
        {
            {R"({"status": "paused", "progress": 40})", "3 40"},
            {R"({"status": "error"})", "4 -"},
            {R"({"progress": 250, "status": null})", "- 250"},
            {R"({})", "- -"},
            refused(R"({"progress": -1})", "invalid value: integer `-1`, expected u64"),
            refused(R"({"progress": 50.5})", "invalid type: floating point `50.5`, expected u64"),
            refused(R"({"status": "Paused"})", "unknown variant `Paused`, expected one of `none`, `normal`, "
                                               "`indeterminate`, `paused`, `error`"),
            refused(R"(40)", "invalid type: integer `40`, expected struct ProgressBarState"),
        });
}

TEST(WindowValues, ProgressFractionStopsAtAFullBar) {
    // Without progress there is no fraction, which is different from the 0.0 that a progress of
    // zero gives below.
    EXPECT_EQ(ProgressBarState{}.fraction(), std::nullopt);
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_DOUBLE_EQ((*ProgressBarState{std::nullopt, 0}.fraction()), 0.0);
    EXPECT_DOUBLE_EQ((*ProgressBarState{std::nullopt, 40}.fraction()), 0.4);
    // 250 out of 100 would be 2.5, and is held at 1.
    EXPECT_DOUBLE_EQ((*ProgressBarState{std::nullopt, 250}.fraction()), 1.0);
}

TEST(WindowValues, WindowEffects) {
    // Effect names come first, each followed by a blank, then state, radius and colour with a dash
    // for any that is missing. Of the colour only the alpha is shown.
    auto show = [](const config::WindowEffects& e) {
        std::string out;
        for (const auto& name : e.effects)
            out += name + " ";
        out += e.state.value_or("-");
        out += e.radius ? text(" r", *e.radius) : " -";
        out += e.color ? text(" a", int(e.color->alpha)) : " -";
        return out;
    };
    // The list of effects is required but may be empty, which leaves just the three dashes. The
    // names keep the page's order. State is case-sensitive, and a bad colour is refused with the
    // colour reader's own words.
    check<config::WindowEffects>(
        "set_effects", false, config::read_window_effects, show,
        {
            {R"({"effects": ["mica", "hudWindow"], "state": "active", "radius": 4, "color": "#00ff0080"})",
             "mica hudWindow active r4 a128"},
            {R"({"effects": []})", "- - -"},
            {"null", "absent"},
            refused(R"({"state": "active"})", "missing field `effects`"),
            refused(
                R"({"effects": ["mica"], "state": "Active"})",
                "unknown variant `Active`, expected one of `followsWindowActiveState`, `active`, `inactive`"),
            refused(R"({"effects": ["mica"], "color": "#12345"})", hex_length),
            refused(R"({"effects": "mica"})", "invalid type: string \"mica\", expected a sequence"),
        });
}

TEST(WindowResults, SizesPositionsAndTheCursor) {
    // Compared as dumped text and not as Json values, so the order of the members and the way
    // numbers are written are checked too.
    EXPECT_EQ(to_json(windows::PhysicalSize{800, 600}).dump(), R"({"width":800,"height":600})");
    // The largest unsigned value has to stay positive; passing through a signed 32-bit number
    // would turn it into -1.
    EXPECT_EQ(to_json(windows::PhysicalSize{4294967295u, 0}).dump(), R"({"width":4294967295,"height":0})");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so a minus sign in
    // front of it would not give an int.
    EXPECT_EQ(to_json(windows::PhysicalPosition{-2147483647 - 1, 7}).dump(), R"({"x":-2147483648,"y":7})");
    // The cursor position stays in floating point, so a whole number is written as -3.0.
    EXPECT_EQ(to_json(CursorPosition{10.5, -3}).dump(), R"({"x":10.5,"y":-3.0})");
}

TEST(WindowResults, MonitorsKeepTheirMemberOrderAndOwnScale) {
    // At scale 2 every number doubles: x 1440 becomes 2880, the size 2560 by 1600, and the work
    // area starts at 50 with a height of 1550.
    native::Monitor side{"DP-1", {{1440, 0}, {1280, 800}}, {{1440, 25}, {1280, 775}}, 2, false};
    // The empty braces are a work area of zero size, which stands for one that was not reported.
    native::Monitor main{std::nullopt, {{0, 0}, {1440, 900}}, {}, 1, true};
    EXPECT_EQ(monitor_json(&side).dump(),
              R"({"name":"DP-1","size":{"width":2560,"height":1600},"position":{"x":2880,"y":0},)"
              R"("workArea":{"position":{"x":2880,"y":50},"size":{"width":2560,"height":1550}},)"
              R"("scaleFactor":2.0})");
    // No work area reported: the whole monitor; no name: null.
    EXPECT_EQ(monitor_json(&main).dump(),
              R"({"name":null,"size":{"width":1440,"height":900},"position":{"x":0,"y":0},)"
              R"("workArea":{"position":{"x":0,"y":0},"size":{"width":1440,"height":900}},)"
              R"("scaleFactor":1.0})");
    // No monitor gives null, so callers can pass on the result of a search that found nothing.
    EXPECT_TRUE(monitor_json(nullptr).is_null());
    std::vector<native::Monitor> both{main, side};
    auto all = monitors_json(both);
    ASSERT_EQ(all.size(), 2u);
    // The list holds the same objects in the same order as it was given, with no sorting by
    // position or by primary.
    EXPECT_EQ(all[0], monitor_json(&main));
    EXPECT_EQ(all[1], monitor_json(&side));
    // No monitors give an empty array and not null, so a page can always loop over the answer.
    EXPECT_EQ(monitors_json({}).dump(), "[]");
}

} // namespace
