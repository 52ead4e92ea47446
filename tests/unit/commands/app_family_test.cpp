/*
 * Runs the application commands straight through the family's command table and checks their
 * answers and side effects, with no real application behind them. The fixture holds the icon
 * pixels, the resource tables and two vectors that record what the family hands on. A test builds
 * a family with make, then passes it to call, which sends one command as a fixed caller and
 * returns what the resolver received. Tests then compare the answer, the recorded requests or the
 * caller's handle table.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "commands/app_family.hpp"
#include "handles/image.hpp"

namespace {

using namespace corvanta;
using commands::AppFamily;

struct AppFamilyFixture : ::testing::Test {
    // One row of two pixels at four bytes each, matching the width 2 and height 1 that make gives
    // the icon.
    std::array<std::uint8_t, 8> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<native::AppAction> actions;
    std::vector<std::optional<native::Theme>> themes;
    // The first number handed out is 101, then 102 and so on. The count sits behind a shared
    // pointer, so copies of this function continue one sequence instead of restarting it.
    handles::ResourceTables resources{
        [n = std::make_shared<std::uint32_t>(100)]() -> Result<std::uint32_t> { return ++*n; }};

    AppFamily make(std::optional<std::string> bundle, bool with_icon) {
        AppFamily::Facts facts{"corvanta-studio", "1.0.7", "com.corvanta.studio", std::move(bundle),
                               std::nullopt};
        if (with_icon)
            facts.default_icon = config::IconData{pixels, 2, 1};
        // Both callbacks capture the fixture, so a family made here must not be used after the
        // fixture is gone.
        return AppFamily(std::move(facts),
                         {[this](native::AppAction a) { actions.push_back(a); },
                          [this](std::optional<native::Theme> t) { themes.push_back(t); }},
                         resources);
    }

    // The answer is read as soon as run returns, so this suits only commands that resolve before
    // then; otherwise the caller would get a default answer. Ids 5 and 6 identify the calling web
    // view and its window, and the icon test uses the same pair to find and close handles.
    calls::CallAnswer call(AppFamily& family, const std::string& command, Json args = Json::object()) {
        auto answer = std::make_shared<calls::CallAnswer>();
        calls::Call c{{5, "main", 6, "main"},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                      true};
        EXPECT_TRUE(family.commands().run(c)) << command;
        return *answer;
    }
};

TEST_F(AppFamilyFixture, AnswersWhatTheApplicationIs) {
    auto family = make(std::nullopt, false);
    EXPECT_EQ(call(family, "name").value, "corvanta-studio");
    EXPECT_EQ(call(family, "version").value, "1.0.7");
    // Compared with the constant rather than a literal, so a version change needs no edit here.
    EXPECT_EQ(call(family, "nuvet_version").value, commands::kShellVersion);
    EXPECT_EQ(call(family, "identifier").value, "com.corvanta.studio");
    EXPECT_TRUE(call(family, "bundle_type").value.is_null());
    EXPECT_TRUE(call(family, "default_window_icon").value.is_null()) << "no icon: null";
    EXPECT_EQ(call(family, "fetch_data_store_identifiers").value, Json::array());
    auto deb = make("deb", false);
    EXPECT_EQ(call(deb, "bundle_type").value, "deb");
}

// Each call hands back a new handle to a copy, in the caller's own table.
TEST_F(AppFamilyFixture, DefaultWindowIconIsACopyUnderAFreshHandle) {
    auto family = make(std::nullopt, true);
    auto first = call(family, "default_window_icon").value.get<std::uint32_t>();
    auto second = call(family, "default_window_icon").value.get<std::uint32_t>();
    EXPECT_NE(first, second);
    auto image = resources.webview(5)->get<handles::Image>(first);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ((*image)->pixels.width(), 2u);
    EXPECT_EQ((*image)->pixels.bytes(), std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
    // Equal bytes at a different address show that the handle owns its own buffer and does not
    // point into the configured icon.
    EXPECT_NE((*image)->pixels.data(), pixels.data());
    EXPECT_TRUE(resources.close(5, 6, first).ok());
    EXPECT_TRUE(resources.webview(5)->get<handles::Image>(second).ok())
        << "closing one handle keeps the other";
}

TEST_F(AppFamilyFixture, ApplicationWideRequestsAreHandedOn) {
    auto family = make(std::nullopt, false);
    EXPECT_TRUE(call(family, "app_hide").value.is_null());
    EXPECT_TRUE(call(family, "app_show").value.is_null());
    EXPECT_TRUE(call(family, "set_dock_visibility", {{"visible", false}}).value.is_null());
    EXPECT_EQ(actions, (std::vector<native::AppAction>{native::AppAction::Hide, native::AppAction::Show,
                                                       native::AppAction::HideDockIcon}));
    // Theme names ignore case, so "DARK" gives Dark. An unknown name such as "sepia" is not
    // refused but gives Light, and a missing theme is handed on as no value.
    call(family, "set_app_theme", {{"theme", "DARK"}});
    call(family, "set_app_theme", {{"theme", "sepia"}});
    call(family, "set_app_theme");
    EXPECT_EQ(themes, (std::vector<std::optional<native::Theme>>{native::Theme::Dark, native::Theme::Light,
                                                                 std::nullopt}));
}

// Only a fragment of the error is compared, here the name of the argument at fault, so the rest of
// the wording may change.
struct Refusal {
    const char* command;
    Json args;
    const char* contains;
};

TEST_F(AppFamilyFixture, WrongArgumentsAreRefusedAndChangeNothing) {
    auto family = make(std::nullopt, false);
    // The cases cover a missing argument, values of the wrong type, and a uuid that is an array of
    // the wrong length or a string.
    for (const auto& r : {Refusal{"set_dock_visibility", Json::object(), "visible"},
                          Refusal{"set_dock_visibility", {{"visible", "yes"}}, "visible"},
                          Refusal{"set_app_theme", {{"theme", 3}}, "theme"},
                          Refusal{"remove_data_store", {{"uuid", Json::array({1, 2})}}, "uuid"},
                          Refusal{"remove_data_store", {{"uuid", "0123"}}, "uuid"}}) {
        auto answer = call(family, r.command, r.args);
        ASSERT_EQ(answer.kind, calls::CallAnswer::Kind::Error) << r.command << " " << r.args;
        EXPECT_NE(answer.value.get<std::string>().find(r.contains), std::string::npos) << answer.value;
    }
    // These vectors are filled only by the family's callbacks, so being empty shows that arguments
    // are checked before anything is handed on.
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(themes.empty());
    // A uuid is passed as an array of 16 byte values; 0 to 15 is accepted where the two-element
    // array above was not.
    Json sixteen = Json::array();
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(i);
    EXPECT_TRUE(call(family, "remove_data_store", {{"uuid", sixteen}}).value.is_null());
}

} // namespace
