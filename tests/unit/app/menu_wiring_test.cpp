// The menu family in the whole program against the in-memory backend: a page's handler channel
// hears of its item's activation, sent by the native layer as a fact.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/startup.hpp"
#include "doubles/fake_backend.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;

// Serves both as the document reported shown and as the source of each page message, so the two
// agree.
constexpr const char* kStudioPage = "https://studio.corvanta.app/editor?v=3";

TEST(MenuWiring, AnActivatedItemsIdReachesItsPagesChannel) {
    // Declared outside the factory so that the test still owns the backend, and can read what it
    // recorded, once run_application has returned.
    std::shared_ptr<FakeBackend> backend;
    app::StartOptions options;
    options.make_backend = [&backend]() -> std::shared_ptr<native::Backend> {
        backend = std::make_shared<FakeBackend>();
        // The test's actions run inside run_application, as steps of the fake backend. The last
        // step reports that quitting was asked for, which lets the run end and return 0.
        backend->after_launch = {
            [](FakeBackend& b) {
                auto view = b.webviews.at(0).second.id;
                b.report(native::fact::DocumentShown{view, 1, kStudioPage});
                // Builds the message as raw JSON text. The payload is pasted in unquoted, so it
                // must be valid JSON itself, and the key has to be the one this run gave the
                // backend's process. Both calls answer to callback 1.
                auto call = [&](const std::string& command, const std::string& payload) {
                    std::string envelope = R"({"cmd":"plugin:menu|)" + command +
                                           R"(","callback":1,"error":2,"payload":)" + payload +
                                           R"(,"__NUVET_INVOKE_KEY__":")" + b.process.invoke_key + "\"}";
                    b.report(native::fact::ScriptMessaged{view, {envelope, kStudioPage, true, 1}});
                };
                // The handler string ties the item to channel 7, so its activation should arrive
                // as a script calling callback 7, which is what gets counted after the run.
                call("new", R"({"kind":"Menu","options":{"items":[{"id":"save","text":"Save",)"
                            R"("handler":"__CHANNEL__:7"}]}})");
                // Read straight after the call, so the answer to "new" must already be the last
                // script sent.
                const std::string answer = b.scripts().back().second;
                // Cuts the first array element out of the answer: from "[5,..." the text after the
                // bracket starts with 5, and the cut at the comma below leaves "5" as the rid.
                auto rid = answer.substr(answer.find('[') + 1);
                call("set_as_app_menu", R"({"rid":)" + rid.substr(0, rid.find(',')) + R"(,"kind":"Menu"})");
                const native::MenuElement* bar = b.menu_bar_of(b.windows.at(0).id);
                // A failed ASSERT leaves only this lambda, not the test, so the quit step can
                // still end the run. It also guards the children[0] below.
                ASSERT_TRUE(bar && bar->children.size() == 1) << answer;
                // The native layer names the item by its handle; one the model does not hold is nothing.
                b.report(native::fact::MenuActivated{bar->children[0].handle});
                b.report(native::fact::MenuActivated{0});
            },
            [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    ASSERT_EQ(app::run_application(std::move(options)), 0);
    int to_channel = 0;
    bool answered = false;
    for (const auto& [webview, script] : backend->scripts()) {
        // rfind with position 0 matches only at the start of the script, so it is a prefix test.
        // The bracket in the prefix demands an array as the answer.
        answered |= script.rfind("window.__NUVET_INTERNALS__.runCallback(1, [", 0) == 0;
        if (script.rfind("window.__NUVET_INTERNALS__.runCallback(7, ", 0) == 0 &&
            script.find("\"save\"") != std::string::npos)
            ++to_channel;
    }
    EXPECT_TRUE(answered) << "\"new\" answered [rid, id]";
    // Exactly one: the real handle is heard once, and the activation with handle 0 adds nothing.
    EXPECT_EQ(to_channel, 1);
}

// A page call as the script-message fallback carries it.
void page_call(FakeBackend& b, int callback, const std::string& command, const std::string& payload) {
    // The command carries its full plugin prefix here, and the caller picks the callback number,
    // so answers to several calls can be told apart. Errors go to 99, which no test here looks
    // for.
    auto view = b.webviews.at(0).second.id;
    std::string envelope = R"({"cmd":")" + command + R"(","callback":)" + std::to_string(callback) +
                           R"(,"error":99,"payload":)" + payload + R"(,"__NUVET_INVOKE_KEY__":")" +
                           b.process.invoke_key + "\"}";
    b.report(native::fact::ScriptMessaged{view, {envelope, kStudioPage, true, 1}});
}

// The first number of the array a callback was answered with.
std::string answered_rid(const FakeBackend& b, int callback) {
    // The prefix ends in the bracket, so an answer that is not an array is passed over. For
    // callback 1 and "[12,..." the slice from the end of the prefix to the first comma is "12".
    // The earliest match wins, so a callback number should be used once per run.
    std::string prefix = "window.__NUVET_INTERNALS__.runCallback(" + std::to_string(callback) + ", [";
    for (const auto& [webview, script] : b.scripts())
        if (script.rfind(prefix, 0) == 0)
            return script.substr(prefix.size(), script.find(',', prefix.size()) - prefix.size());
    // Still a number, so the payload it is pasted into stays valid JSON when no answer was found.
    return "0";
}

// No page calls anything here: the only step asks to quit, so the bar that is checked comes from
// startup alone.
TEST(MenuWiring, TheMainWindowOpensWithTheDefaultMenuBar) {
    std::shared_ptr<FakeBackend> backend;
    app::StartOptions options;
    options.make_backend = [&backend]() -> std::shared_ptr<native::Backend> {
        backend = std::make_shared<FakeBackend>();
        backend->after_launch = {[](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    ASSERT_EQ(app::run_application(std::move(options)), 0);
    ASSERT_EQ(backend->windows.size(), 1u);
    ASSERT_TRUE(backend->windows[0].menu_bar) << "shown from the window's creation";
    const native::MenuElement& bar = *backend->windows[0].menu_bar;
    std::vector<std::string> titles;
    for (const auto& menu : bar.children) {
        titles.push_back(menu.text);
        EXPECT_TRUE(menu.submenu);
    }
    // Expected twice below, on the first item of File and on the fourth of Window.
    const native::Accelerator ctrl_w{native::key_for_character('W'), native::kModControl};
    // The name the platform reports for the running program titles the application menu. This
    // build shows the model the Linux way: no macOS application duties, no empty Help (the model
    // itself, and what macOS shows of it, are the menu conventions' tests).
    EXPECT_EQ(titles, (std::vector<std::string>{"Corvanta Double", "File", "Edit", "View", "Window"}));
    EXPECT_EQ(bar.children[4].submenu_role, native::SubmenuRole::Windows);
    const auto& application = bar.children[0].children;
    // Stops the test before the fixed indexes below could run past the end.
    ASSERT_EQ(application.size(), 3u);
    EXPECT_EQ(application[0].role, native::MenuRole::About);
    ASSERT_TRUE(application[0].about);
    EXPECT_EQ(application[0].text, "About Corvanta Double");
    EXPECT_EQ(application[0].about->name, "corvanta-studio") << "the panel names the package";
    EXPECT_EQ(application[0].about->version, "1.0.7");
    EXPECT_FALSE(application[0].about->copyright);
    EXPECT_EQ(application[1].role, native::MenuRole::Separator);
    EXPECT_EQ(application[2].text, "Quit Corvanta Double");
    EXPECT_EQ(application[2].accelerator,
              (native::Accelerator{native::key_for_character('Q'), native::kModControl}));
    EXPECT_EQ(bar.children[1].children.at(0).accelerator, ctrl_w);
    const auto& window = bar.children[4].children;
    ASSERT_EQ(window.size(), 6u) << "its own four items, then the open windows: this one";
    EXPECT_EQ(window[4].role, native::MenuRole::Separator);
    EXPECT_FALSE(window[5].text.empty());
    EXPECT_EQ(window[0].role, native::MenuRole::Minimize);
    EXPECT_FALSE(window[0].accelerator) << "Ctrl+M is the page's";
    EXPECT_EQ(window[3].accelerator, ctrl_w);
    EXPECT_EQ(bar.children[3].children.at(0).accelerator, (native::Accelerator{native::KeyCode::F11, 0}));
}

// The order is checked from inside the backend: its script hook reads the shown bar at the moment
// the page's channel is called. The item starts unchecked, so two activations must be seen as
// true, then false. Were the page told before the flip, the hook would record false, then true.
TEST(MenuWiring, ACheckItemFlipsOnEveryShownCopyBeforeItsPageHears) {
    std::shared_ptr<FakeBackend> backend;
    std::vector<bool> checked_when_told; // the bar's state each time the page's channel is called
    app::StartOptions options;
    options.make_backend = [&]() -> std::shared_ptr<native::Backend> {
        backend = std::make_shared<FakeBackend>();
        backend->script_outcome = [&](native::WebViewId, const std::string& script) -> std::optional<Status> {
            // Only calls to channel 7 are recorded; answers to the page's own calls use callbacks
            // 1 and 2. The two at(0) steps lead to View and then to Wrap, and checked must hold a
            // value, as it is dereferenced.
            if (script.rfind("window.__NUVET_INTERNALS__.runCallback(7, ", 0) == 0)
                checked_when_told.push_back(
                    *backend->menu_bar_of(backend->windows.at(0).id)->children.at(0).children.at(0).checked);
            return Status{};
        };
        backend->after_launch = {
            [](FakeBackend& b) {
                auto view = b.webviews.at(0).second.id;
                b.report(native::fact::DocumentShown{view, 1, kStudioPage});
                page_call(b, 1, "plugin:menu|new",
                          R"({"kind":"Menu","options":{"items":[{"text":"View","items":[)"
                          R"({"text":"Wrap","id":"wrap","checked":false,"handler":"__CHANNEL__:7"}]}]}})");
                // The rid is looked up while this payload is built, so the call with callback 1
                // must have been answered by now.
                page_call(b, 2, "plugin:menu|set_as_app_menu",
                          R"({"kind":"Menu","rid":)" + answered_rid(b, 1) + "}");
            },
            [](FakeBackend& b) {
                // Looked up in the shown bar because an activation names the item by its native
                // handle, not by the rid or the id the page knows. The same handle serves both
                // activations.
                const auto& wrap = b.menu_bar_of(b.windows.at(0).id)->children.at(0).children.at(0);
                b.report(native::fact::MenuActivated{wrap.handle});
                b.report(native::fact::MenuActivated{wrap.handle});
            },
            [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    ASSERT_EQ(app::run_application(std::move(options)), 0);
    EXPECT_EQ(checked_when_told, (std::vector<bool>{true, false}));
    ASSERT_EQ(backend->item_updates.size(), 2u) << "each flip updates the one item, no bar is sent again";
    EXPECT_EQ(backend->item_updates[0].second.checked, true);
    EXPECT_EQ(backend->item_updates[1].second.checked, false);
}

// "{app}" in a page's predefined items, shown and answered, is the name the platform reports for
// the running program; where it reports none, the name the program was given to run under.
TEST(MenuWiring, PredefinedItemsNameTheRunningProgram) {
    // The second case reports an empty name, so the name the program runs under, "Corvanta", has
    // to take its place.
    struct Case {
        std::string reported;
        std::string quit_text;
    } cases[] = {{"Corvanta Double", "Quit Corvanta Double"}, {"", "Quit Corvanta"}};
    for (const auto& c : cases) {
        std::shared_ptr<FakeBackend> backend;
        app::StartOptions options;
        options.make_backend = [&]() -> std::shared_ptr<native::Backend> {
            backend = std::make_shared<FakeBackend>();
            // Set before the backend is handed over, so the name is in place whenever the program
            // asks for it.
            backend->application_name = c.reported;
            backend->after_launch = {
                [](FakeBackend& b) {
                    b.report(native::fact::DocumentShown{b.webviews.at(0).second.id, 1, kStudioPage});
                    // The item is given no text, so the text read back by the next call is the
                    // program's own default with the name filled in.
                    page_call(b, 1, "plugin:menu|new", R"({"kind":"Predefined","options":{"item":"Quit"}})");
                    page_call(b, 2, "plugin:menu|text",
                              R"({"kind":"Predefined","rid":)" + answered_rid(b, 1) + "}");
                },
                [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
            return backend;
        };
        options.stderr_line = [](const std::string&) {};
        ASSERT_EQ(app::run_application(std::move(options)), 0);
        // Expected in both cases: the name given to the process does not depend on the one
        // reported.
        EXPECT_EQ(backend->process.application_name, "Corvanta") << "the desktop entry's name";
        std::vector<std::string> answers;
        for (const auto& [webview, script] : backend->scripts())
            if (script.rfind("window.__NUVET_INTERNALS__.runCallback(2, ", 0) == 0)
                answers.push_back(script);
        // Comparing the whole list also checks that the call was answered exactly once, with a
        // quoted string.
        EXPECT_EQ(answers, std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(2, \"" +
                                                    c.quit_text + "\")"})
            << c.reported;
        // Dropping the five characters of "Quit " leaves the bare name: "Quit Corvanta Double"
        // gives "Corvanta Double".
        EXPECT_EQ(backend->windows.at(0).menu_bar->children.at(0).text, c.quit_text.substr(5))
            << "the application menu's title";
    }
}

} // namespace

// This build lists the open windows in the Window menu itself: each window's item follows its
// title, every bar follows windows opening and, chosen, an item brings its window forward.
TEST(MenuWiring, TheWindowMenuListsTheOpenWindowsByTitle) {
    std::shared_ptr<FakeBackend> backend;
    // Stays 0, a handle no item holds, if the first step stops early; the activation in the second
    // step then does nothing.
    native::MenuHandle main_item = 0;
    // Reads the Window menu, fifth in the bar, from index 4 on, past its own four items. The
    // separator shows as "-", so a missing or doubled one fails the comparison too.
    auto listed = [](const FakeBackend& b, native::WindowId window) {
        std::vector<std::string> texts;
        const auto& items = b.menu_bar_of(window)->children.at(4).children;
        for (std::size_t i = 4; i < items.size(); ++i)
            texts.push_back(items[i].role == native::MenuRole::Separator ? "-" : items[i].text);
        return texts;
    };
    app::StartOptions options;
    // Starts from the program's real context and widens only its permissions; TRY hands a failure
    // to build it back to the caller.
    options.build_context = []() -> Result<app::AppContext> {
        auto context = TRY(app::build_context());
        auto& allowed = context.permissions.allowed;
        // Both commands the page needs get the same entry as reading the title, which must already
        // be present for at() to find.
        allowed["plugin:window|create"] = allowed["plugin:window|set_title"] =
            allowed.at("plugin:window|title");
        return context;
    };
    options.make_backend = [&]() -> std::shared_ptr<native::Backend> {
        backend = std::make_shared<FakeBackend>();
        backend->after_launch = {
            [&](FakeBackend& b) {
                const native::WindowId main = b.windows.at(0).id;
                ASSERT_EQ(listed(b, main).size(), 2u) << "its own four items, a separator, the window";
                // Index 5 is the window's item, after four own items and the separator. The handle
                // is taken before the title changes, so the later checks show that the same item
                // was updated and can still be chosen.
                main_item = b.menu_bar_of(main)->children.at(4).children.at(5).handle;
                b.report(native::fact::DocumentShown{b.webviews.at(0).second.id, 1, kStudioPage});
                page_call(b, 1, "plugin:window|set_title", R"({"value":"Draft"})");
                page_call(b, 2, "plugin:window|create", R"({"options":{"label":"second","title":"Second"}})");
                ASSERT_EQ(b.windows.size(), 2u);
                // Both bars must list both windows: the main one, which was already shown, has
                // gained "Second", and the new one starts with "Draft", the title set before it
                // opened.
                for (native::WindowId window : {main, b.windows.at(1).id})
                    EXPECT_EQ(listed(b, window), (std::vector<std::string>{"-", "Draft", "Second"}));
            },
            [&](FakeBackend& b) { b.report(native::fact::MenuActivated{main_item}); },
            [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    ASSERT_EQ(app::run_application(std::move(options)), 0);
    // Only a lower bound, as just the first update is pinned down: it must be the main window's
    // item taking its new title.
    ASSERT_GE(backend->item_updates.size(), 1u);
    EXPECT_EQ(backend->item_updates[0].first, main_item);
    EXPECT_EQ(backend->item_updates[0].second.text, "Draft") << "a new title changes the item in place";
    bool focused = false;
    // Searches all recorded actions, since the focus need not be the only one. The window must
    // match as well, so bringing the second window forward would not count.
    for (const auto& [window, action] : backend->window_actions)
        focused |= window == backend->windows.at(0).id &&
                   std::holds_alternative<native::window_action::Focus>(action);
    EXPECT_TRUE(focused);
}
