/*
 * Checks how read_window_entry turns a JSON object of window options into a WindowEntry, or into
 * an error whose wording is part of the contract. Single tests cover the defaults, the list of
 * accepted keys, non-finite numbers, deep nesting and junk values. Four parameterised suites each
 * feed a table of small JSON cases through the reader: duplicate spellings, accepted values,
 * case-insensitive words and refusals. Each test builds its own options and the tests share no
 * state, so a new rule usually needs just another row in the right table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "config/window_entry_reader.hpp"

namespace {

using corvanta::config::read_window_entry;
using corvanta::config::WindowEntry;
using json = corvanta::Json;
namespace cfg = corvanta::config;

// Parses with exceptions turned off, so malformed text comes back as a discarded value that the
// check reports along with the text. EXPECT is used because gtest's ASSERT macros return without a
// value and so cannot stand in a function that returns one. The caller therefore still goes on
// with the discarded value.
json parse(const char* text) {
    auto j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j;
}

TEST(WindowEntryReader, EmptyOptionsGiveTheDefaults) {
    auto entry = read_window_entry(json::object());
    ASSERT_TRUE(entry.ok()) << entry.error().message;
    // Comparing with a default-built WindowEntry shows that the reader adds nothing of its own. It
    // would still pass if a default changed in the struct, so the lines below repeat the main
    // defaults as literal values.
    EXPECT_EQ(*entry, WindowEntry{});
    EXPECT_EQ(entry->label, "main");
    EXPECT_EQ(entry->url, "index.html");
    EXPECT_EQ(entry->width, 800);
    EXPECT_EQ(entry->height, 600);
    EXPECT_EQ(entry->title, "Nuvet App");
    EXPECT_FALSE(entry->user_agent.has_value());
    EXPECT_EQ(entry->title_bar_style, cfg::TitleBarStyle::Visible);
    EXPECT_EQ(entry->scroll_bar_style, cfg::ScrollBarStyle::Default);
}

TEST(WindowEntryReader, AcceptsNinetySevenDistinctKeys) {
    auto keys = cfg::window_entry_keys();
    // The count covers spellings, not settings: `userAgent` and `user-agent` are two of the 97.
    // Adding a key or an alias means changing this number and the one in the backtick count of the
    // next test.
    EXPECT_EQ(keys.size(), 97u);
    // A set drops repeats, so equal sizes prove that no spelling is listed twice.
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size());
    // Every accepted key must be read by the reader (null is fine only for optional fields, so use
    // a value of the wrong type and expect a type error rather than an unknown-field error).
    for (auto key : keys) {
        // The value is `[[]]`, an array holding one empty array, which must be refused under every
        // key. The message then tells the two failures apart: a key that is listed but not handled
        // would be reported as an unknown field.
        auto r = read_window_entry(json{{std::string(key), json::array({json::array()})}});
        ASSERT_FALSE(r.ok()) << key;
        EXPECT_EQ(r.error().message.find("unknown field"), std::string::npos) << key;
    }
}

// The known key `center` comes first with a valid value, so the error can only be about `colour`.
// The list in the message is checked at its start, at one place in the middle and at its end,
// which pins the order without repeating all the names.
TEST(WindowEntryReader, UnknownKeyListsEveryAcceptedKeyInOrder) {
    auto r = read_window_entry(parse(R"({"center": true, "colour": "red"})"));
    ASSERT_FALSE(r.ok());
    const std::string& m = r.error().message;
    // Calling rfind with position 0 can only match at the very start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(m.rfind("unknown field `colour`, expected `label`, `create`, `url`, `userAgent`, `user-agent`, "
                      "`dragDropEnabled`, `drag-drop-enabled`, `center`, `x`, `y`, `width`, `height`, ",
                      0),
              0u)
        << m;
    // This setting has three spellings, and they must stand together, the camel case one first,
    // before the next setting begins.
    EXPECT_NE(m.find(", `disableInputAccessoryView`, `disable-input-accessory-view`, "
                     "`disable_input_accessory_view`, `dataDirectory`, "),
              std::string::npos);
    const std::string tail = "`generalAutofillEnabled`, `general-autofill-enabled`";
    // Without this guard a shorter message would make the subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(m.size(), tail.size());
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
    // Each name is wrapped in two backticks: 97 accepted keys plus the unknown one give 98 names,
    // so 196 backticks. A missing or repeated name in the unchecked stretches of the list shows up
    // here.
    EXPECT_EQ(std::count(m.begin(), m.end(), '`'), 2 * (97 + 1));
    EXPECT_EQ(r.error().kind, corvanta::ErrorKind::InvalidInput);
}

struct DuplicateCase {
    const char* json;
    // The spelling the error must report, whichever spellings the options used.
    const char* main_key;
};

class WindowEntryDuplicate : public ::testing::TestWithParam<DuplicateCase> {};

// The whole message is compared, so it must name the main key and nothing else, such as the alias
// that was met second.
TEST_P(WindowEntryDuplicate, NamesTheMainKey) {
    auto r = read_window_entry(parse(GetParam().json));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, std::string("duplicate field `") + GetParam().main_key + "`");
}

// Two spellings of one setting clash even when their values agree, as with `min-width` and
// `minWidth`, both 1. The order does not matter either, since the alias comes first in that case.
// In the third case neither spelling is the main key, yet the error still names
// `disableInputAccessoryView`.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEntryDuplicate,
    ::testing::Values(DuplicateCase{R"({"userAgent": "a", "user-agent": "b"})", "userAgent"},
                      DuplicateCase{R"({"min-width": 1, "minWidth": 1})", "minWidth"},
                      DuplicateCase{R"({"disable-input-accessory-view": true,
                                        "disable_input_accessory_view": true})",
                                    "disableInputAccessoryView"},
                      DuplicateCase{R"({"title-bar-style": "overlay", "titleBarStyle": "overlay"})",
                                    "titleBarStyle"}));

struct AcceptCase {
    const char* json;
    // A predicate lets each case look just at the fields it sets. The generic lambdas in the table
    // receive a const WindowEntry. A failed check prints the JSON text but not the field that
    // differed, so cases are best kept small.
    std::function<bool(const WindowEntry&)> check;
};

class WindowEntryAccepts : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(WindowEntryAccepts, ReadsTheValue) {
    auto r = read_window_entry(parse(GetParam().json));
    // The streamed part is evaluated only when the assertion fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(r.ok()) << GetParam().json << ": " << r.error().message;
    EXPECT_TRUE(GetParam().check(*r)) << GetParam().json;
}

using Color = corvanta::native::Rgba;
using cfg::OverflowMargin;
using cfg::PreventOverflow;

// Null is accepted here for optional fields such as `y` and `theme`, which stay empty. The
// `maxWidth` case uses 2^64 - 1, which a double cannot hold exactly; both the reader's value and
// the literal round to 2^64, so they compare equal. Integers are accepted where a floating point
// number is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEntryAccepts,
    ::testing::Values(
        AcceptCase{R"({"user-agent": "UA"})", [](auto& e) { return e.user_agent == "UA"; }},
        AcceptCase{R"({"disable_input_accessory_view": true})",
                   [](auto& e) { return e.disable_input_accessory_view; }},
        AcceptCase{R"({"label": "w-2", "url": "https://x.test/", "create": false})",
                   [](auto& e) { return e.label == "w-2" && e.url == "https://x.test/" && !e.create; }},
        AcceptCase{R"({"width": 1024, "height": 0.5, "x": -3, "y": null})",
                   [](auto& e) { return e.width == 1024 && e.height == 0.5 && e.x == -3.0 && !e.y; }},
        AcceptCase{R"({"maxWidth": 18446744073709551615})",
                   [](auto& e) { return e.max_width == 18446744073709551615.0; }},
        AcceptCase{R"({"preventOverflow": true})",
                   [](auto& e) { return e.prevent_overflow == PreventOverflow{true}; }},
        AcceptCase{R"({"prevent-overflow": {"width": 4294967295, "height": 0, "extra": 1}})",
                   [](auto& e) {
                       // 4294967295 is the largest 32-bit unsigned value and 0 the smallest, so
                       // both ends of the range are covered. The unknown member `extra` is ignored
                       // inside this object, whereas an unknown key at the top level is an error.
                       return e.prevent_overflow == PreventOverflow{OverflowMargin{4294967295u, 0}};
                   }},
        AcceptCase{R"({"trafficLightPosition": {"x": 1.5, "y": -2}})",
                   [](auto& e) {
                       return e.traffic_light_position == cfg::LogicalPosition{1.5, -2};
                   }},
        AcceptCase{R"({"backgroundColor": "#0f8"})",
                   [](auto& e) {
                       // In the three-digit form each digit is doubled: 0 becomes 00, f becomes ff
                       // (255) and 8 becomes 88, which is 136. Alpha is not given, so it is 255.
                       return e.background_color == Color{0, 255, 136, 255};
                   }},
        AcceptCase{R"({"backgroundColor": " #11223344 "})",
                   [](auto& e) {
                       // Blanks around the text are dropped before the digits are counted, and the
                       // last pair of an eight-digit colour is its alpha.
                       return e.background_color == Color{0x11, 0x22, 0x33, 0x44};
                   }},
        AcceptCase{R"({"background-color": "a0B1c2"})",
                   [](auto& e) {
                       // The leading `#` may be left out, and upper and lower case digits may be
                       // mixed.
                       return e.background_color == Color{0xa0, 0xb1, 0xc2, 255};
                   }},
        AcceptCase{R"({"backgroundColor": [1, 2, 3]})",
                   [](auto& e) {
                       // An array of three numbers gets the same opaque alpha as a short hex
                       // colour.
                       return e.background_color == Color{1, 2, 3, 255};
                   }},
        AcceptCase{R"({"backgroundColor": [1, 2, 3, 0]})",
                   [](auto& e) {
                       // An alpha of 0 that was given must be kept and not mistaken for a missing
                       // one.
                       return e.background_color == Color{1, 2, 3, 0};
                   }},
        AcceptCase{R"({"backgroundColor": {"red": 255, "green": 0, "blue": 7, "alpha": 9}})",
                   [](auto& e) {
                       // The object form has to name its alpha: the refusal table holds the same
                       // form without `alpha`, and it is an error.
                       return e.background_color == Color{255, 0, 7, 9};
                   }},
        AcceptCase{R"({"dataStoreIdentifier": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]})",
                   [](auto& e) {
                       // The optional is tested first, so the && stops before an empty one is
                       // dereferenced. Positions 1 and 15 differ from each other, which catches a
                       // reversed or shifted copy, and 255 is the largest byte allowed.
                       return e.data_store_identifier && (*e.data_store_identifier)[1] == 1 &&
                              (*e.data_store_identifier)[15] == 255;
                   }},
        AcceptCase{R"({"backgroundThrottling": "suspend", "scroll-bar-style": "fluentOverlay"})",
                   [](auto& e) {
                       return e.background_throttling == cfg::BackgroundThrottling::Suspend &&
                              e.scroll_bar_style == cfg::ScrollBarStyle::FluentOverlay;
                   }},
        AcceptCase{R"({"windowEffects": {"effects": ["mica", "blur"], "state": "active", "radius": 4,
                                         "color": [1, 2, 3]}})",
                   [](auto& e) {
                       // The colour inside the effects follows the same rules as
                       // `backgroundColor`: three numbers give an alpha of 255.
                       return e.window_effects &&
                              e.window_effects->effects == std::vector<std::string>{"mica", "blur"} &&
                              e.window_effects->state == "active" && e.window_effects->radius == 4.0 &&
                              e.window_effects->color == Color{1, 2, 3, 255};
                   }},
        AcceptCase{R"({"devtools": false, "theme": null, "parent": "main"})",
                   [](auto& e) { return e.devtools == false && !e.theme && e.parent == "main"; }}));

struct CaseRule {
    const char* key;
    const char* text;
    // Two different enums share this table, so the expected value is stored as an int and the test
    // casts the result in the same way.
    int expected; // enum value
};

class WindowEntryCaseRules : public ::testing::TestWithParam<CaseRule> {};

// Success is asserted for every row, so a word the reader does not know is not an error for these
// two settings. The key selects the field to compare: anything other than `theme` is checked
// against title_bar_style, so a row for a third setting needs its own branch.
TEST_P(WindowEntryCaseRules, ComparesWithoutCase) {
    const auto& c = GetParam();
    auto r = read_window_entry(json{{c.key, c.text}});
    ASSERT_TRUE(r.ok()) << r.error().message;
    if (std::string_view(c.key) == "theme") {
        // Must come before the dereference. It also shows that unknown text still sets a theme,
        // unlike null, which leaves it empty.
        ASSERT_TRUE(r->theme.has_value());
        EXPECT_EQ(static_cast<int>(*r->theme), c.expected) << c.text;
    } else {
        EXPECT_EQ(static_cast<int>(r->title_bar_style), c.expected) << c.text;
    }
}

constexpr int light = static_cast<int>(corvanta::native::Theme::Light),
              dark = static_cast<int>(corvanta::native::Theme::Dark);
constexpr int visible = static_cast<int>(cfg::TitleBarStyle::Visible),
              transparent = static_cast<int>(cfg::TitleBarStyle::Transparent),
              overlay = static_cast<int>(cfg::TitleBarStyle::Overlay);

// Letter case is ignored but blanks are not: `dark ` with a trailing space is no match and falls
// back to light, and `over lay` falls back to visible. The empty string takes the same fallbacks.
INSTANTIATE_TEST_SUITE_P(Cases, WindowEntryCaseRules,
                         ::testing::Values(CaseRule{"theme", "dark", dark}, CaseRule{"theme", "DARK", dark},
                                           CaseRule{"theme", "dArK", dark}, CaseRule{"theme", "light", light},
                                           CaseRule{"theme", "dark ", light}, CaseRule{"theme", "", light},
                                           CaseRule{"titleBarStyle", "OVERLAY", overlay},
                                           CaseRule{"titleBarStyle", "Overlay", overlay},
                                           CaseRule{"title-bar-style", "Transparent", transparent},
                                           CaseRule{"titleBarStyle", "visible", visible},
                                           CaseRule{"titleBarStyle", "over lay", visible},
                                           CaseRule{"titleBarStyle", "", visible}));

struct RefuseCase {
    const char* json;
    const char* message;
    // Set for messages that go on with a long list of names, of which only the beginning is
    // written in the table.
    bool prefix_only = false;
};

class WindowEntryRefuses : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(WindowEntryRefuses, WithAClearMessage) {
    const auto& c = GetParam();
    auto r = read_window_entry(parse(c.json));
    ASSERT_FALSE(r.ok()) << c.json;
    // Each refusal carries the same error kind, so callers can tell one from another only by the
    // message.
    EXPECT_EQ(r.error().kind, corvanta::ErrorKind::InvalidInput);
    if (c.prefix_only)
        EXPECT_EQ(r.error().message.rfind(c.message, 0), 0u) << r.error().message;
    else
        EXPECT_EQ(r.error().message, c.message) << c.json;
}

// One message stands for every colour that fits none of the accepted forms. A string with the
// wrong number of digits is the exception and has a message of its own: `#ffff` fails on length,
// while `#ggg` has a good length but bad digits.
constexpr const char* no_color = "data did not match any variant of untagged enum Color";
// Used for a margin with a wrong type, a fraction, a missing member or a number just outside the
// 32-bit range, such as -1 or 4294967296.
constexpr const char* no_margin = "data did not match any variant of untagged enum PreventOverflow";

// The numbers sit just past a limit: 256 and -1 for a byte. Null is refused for fields that always
// hold a value, such as `center` and `titleBarStyle`. Strings are quoted in messages with their
// escapes, but maps and sequences are named only by type, so their contents never reach the
// message. Unlike `theme`, the words for throttling, scroll bars and effects must match exactly:
// `Default` is not `default`.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEntryRefuses,
    ::testing::Values(
        RefuseCase{"[]", "invalid type: sequence, expected a window configuration map"},
        // The first fault in the page's order decides, not the first in key order.
        RefuseCase{R"({"title": 5, "center": "x"})", "invalid type: integer `5`, expected a string"},
        RefuseCase{R"({"zoomHotkeysEnabled": 1, "colour": "red"})",
                   "invalid type: integer `1`, expected a boolean"},
        RefuseCase{"null", "invalid type: null, expected a window configuration map"},
        RefuseCase{R"("x")", R"(invalid type: string "x", expected a window configuration map)"},
        RefuseCase{"-7", "invalid type: integer `-7`, expected a window configuration map"},
        RefuseCase{R"({"center": "x"})", R"(invalid type: string "x", expected a boolean)"},
        RefuseCase{R"({"center": "q\"\\"})", R"(invalid type: string "q\"\\", expected a boolean)"},
        RefuseCase{R"({"center": null})", "invalid type: null, expected a boolean"},
        RefuseCase{R"({"center": {"a": [[[[{}]]]]}})", "invalid type: map, expected a boolean"},
        RefuseCase{R"({"title": 5})", "invalid type: integer `5`, expected a string"},
        RefuseCase{R"({"title": 1.5})", "invalid type: floating point `1.5`, expected a string"},
        RefuseCase{R"({"label": false})", "invalid type: boolean `false`, expected a string"},
        RefuseCase{R"({"width": "800"})", R"(invalid type: string "800", expected f64)"},
        RefuseCase{R"({"theme": 1})", "invalid type: integer `1`, expected a string"},
        RefuseCase{R"({"titleBarStyle": null})", "invalid type: null, expected a string"},
        RefuseCase{R"({"preventOverflow": "yes"})", no_margin},
        RefuseCase{R"({"preventOverflow": {"width": -1, "height": 0}})", no_margin},
        RefuseCase{R"({"preventOverflow": {"width": 1.5, "height": 0}})", no_margin},
        RefuseCase{R"({"preventOverflow": {"width": 4294967296, "height": 0}})", no_margin},
        RefuseCase{R"({"preventOverflow": {"width": 1}})", no_margin},
        RefuseCase{R"({"trafficLightPosition": {"x": 1}})", "missing field `y`"},
        RefuseCase{R"({"trafficLightPosition": [1, 2]})",
                   "invalid type: sequence, expected a position with `x` and `y`"},
        RefuseCase{R"({"dataStoreIdentifier": [1, 2, 3]})",
                   "invalid length 3, expected an array of length 16"},
        RefuseCase{R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})",
                   "invalid value: integer `256`, expected u8"},
        RefuseCase{R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1]})",
                   "invalid value: integer `-1`, expected u8"},
        RefuseCase{R"({"dataStoreIdentifier": "0123456789abcdef"})",
                   R"(invalid type: string "0123456789abcdef", expected an array of length 16)"},
        RefuseCase{
            R"({"backgroundColor": "#ffff"})",
            "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        RefuseCase{
            R"({"backgroundColor": ""})",
            "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        RefuseCase{R"({"backgroundColor": "#ggg"})", no_color},
        RefuseCase{R"({"backgroundColor": [1, 2]})", no_color},
        RefuseCase{R"({"backgroundColor": [1, 2, 300]})", no_color},
        RefuseCase{R"({"backgroundColor": [1, 2, 3, 4, 5]})", no_color},
        RefuseCase{R"({"backgroundColor": {"red": 1, "green": 2, "blue": 3}})", no_color},
        RefuseCase{R"({"backgroundColor": true})", no_color},
        RefuseCase{R"({"backgroundThrottling": "none"})",
                   "unknown variant `none`, expected one of `disabled`, `suspend`, `throttle`"},
        RefuseCase{R"({"scrollBarStyle": "Default"})",
                   "unknown variant `Default`, expected `default` or `fluentOverlay`"},
        RefuseCase{R"({"windowEffects": {"effects": ["glass"]}})",
                   "unknown variant `glass`, expected one of `appearanceBased`, `light`, ", true},
        RefuseCase{R"({"windowEffects": {}})", "missing field `effects`"},
        RefuseCase{
            R"({"windowEffects": {"effects": [], "state": "on"}})",
            "unknown variant `on`, expected one of `followsWindowActiveState`, `active`, `inactive`"}));

// JSON text has no way to write NaN or infinity, so the options are built in memory. Only the
// start of the message is compared, which leaves the spelling of the number open.
TEST(WindowEntryReader, RefusesNonFiniteNumbersBuiltInMemory) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto r = read_window_entry(json{{"width", bad}});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message.rfind("invalid value: floating point `", 0), 0u) << r.error().message;
    }
}

// The reader must not walk nested values; parse in place, since copying such a value recurses.
TEST(WindowEntryReader, DeeplyNestedValueIsOnlyATypeError) {
    // These keys stand for four kinds of value: a boolean, a colour with several forms, an object
    // and a fixed-length array. Each has to give up without following the 100000 levels.
    for (const char* key : {"center", "backgroundColor", "windowEffects", "dataStoreIdentifier"}) {
        std::string text =
            std::string("{\"") + key + "\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
        auto options = json::parse(text, nullptr, false);
        // Makes sure the later failure comes from the reader and not from text that did not parse.
        ASSERT_FALSE(options.is_discarded());
        auto r = read_window_entry(options);
        EXPECT_FALSE(r.ok()) << key;
    }
}

// Every key with every kind of junk: an entry or an error, never an exception or a crash.
TEST(WindowEntryReader, SurvivesJunkUnderEveryKey) {
    // Far shallower than in the test above, because this value is copied into the list and again
    // into the options for each key, and such a copy recurses once per level.
    std::string deep(2000, '[');
    deep += std::string(2000, ']');
    // Holds the ends of both 64-bit integer ranges, a huge double, negative zero, strings,
    // containers and a binary value, which JSON text cannot produce. The smallest integer is
    // written as a subtraction because its digits alone do not fit a signed 64-bit literal.
    const std::vector<json> junk = {
        json(nullptr),
        json(true),
        json(-1),
        json(-9223372036854775807LL - 1),
        json(18446744073709551615ULL),
        json(1e308),
        json(-0.0),
        json(""),
        json("#"),
        json("\xc3\xa9"),
        json::array(),
        json::object(),
        json::array({1, 2, 3}),
        json::parse(R"({"x": {"y": [1, {"z": null}]}, "width": "w"})"),
        json::parse(deep),
        json::binary({1, 2, 3}),
    };
    for (auto key : cfg::window_entry_keys()) {
        for (const auto& value : junk) {
            json options = {{std::string(key), value}};
            // Declared outside the macro's block so that it can be read afterwards. It starts as
            // false, so an exception leaves it false and fails the second check too.
            bool ok_or_message = false;
            EXPECT_NO_THROW({
                auto r = read_window_entry(options);
                ok_or_message = r.ok() || !r.error().message.empty();
            }) << key;
            EXPECT_TRUE(ok_or_message) << key;
        }
    }
}

} // namespace
