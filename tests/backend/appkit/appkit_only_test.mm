// What only the AppKit backend has: the page's own dialogs as sheets, the About panel's options,
// and AppKit's question whether the application may terminate (log-out, restart, shut-down).

#import <AppKit/AppKit.h>

#include <nlohmann/json.hpp>

#include "stand_ins/stand_ins.hpp"
#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::string dialog_script(const char* kind, const std::string& text, const std::string& default_text = "") {
    json command{{kind, text}, {"key", k_key}, {"handler", "ipc"}};
    if (!default_text.empty())
        command["default"] = default_text;
    return command.dump();
}

// alert(), confirm() and prompt() wait for a sheet on the page's window; WebKit hears exactly one
// answer for each (the stand-in aborts the run on a second or a missing one).
TEST_F(BackendTest, PageDialogsAreSheetsThatAnswerThePageOnce) {
    recorder.serve("page", Page{});
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    struct Case {
        const char* kind;
        const char* default_text;
        bool first_button;
        const char* page_gets;
    } cases[] = {
        {"alert", "", true, "alert:done"},
        {"confirm", "", true, "confirm:yes"},
        {"confirm", "", false, "confirm:no"},
        {"prompt", "as it was", true, "prompt:as it was"},
        {"prompt", "as it was", false, "prompt:null"},
    };
    for (const Case& c : cases) {
        backend->evaluate_script(k_view, shown(), dialog_script(c.kind, "Sure?", c.default_text));
        ASSERT_TRUE(run_until([&] { return harness().question_shown(); }, 5s)) << c.page_gets;
        EXPECT_FALSE(recorder.has_message(c.page_gets)) << "the page waits for the answer";
        harness().answer_question(c.first_button);
        ASSERT_TRUE(run_until([&] { return recorder.has_message(c.page_gets); }, 5s)) << c.page_gets;
        recorder.messages.clear();
    }
}

// A sheet still up when its window goes answers the page as cancelled, once.
TEST_F(BackendTest, APageDialogWhoseWindowGoesIsAnsweredAsCancelled) {
    recorder.serve("page", Page{});
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    backend->evaluate_script(k_view, shown(), dialog_script("confirm", "Sure?"));
    ASSERT_TRUE(run_until([&] { return harness().question_shown(); }, 5s));
    backend->window_action(k_window, window_action::Destroy{});
    run_for(200ms); // the stand-in checks WebKit's handlers once the view has gone
    EXPECT_FALSE(harness().question_shown());
}

// The About panel shows the item's record as the platform's options say: the application version
// from the version, the version from the short version, and nothing but the credits as credits.
TEST_F(BackendTest, AboutShowsTheRecordsOptions) {
    recorder.serve("page", Page{});
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    MenuElement about;
    about.handle = 2;
    about.id = "about";
    about.text = "About Corvanta";
    about.role = MenuRole::About;
    AboutPanel panel;
    panel.name = "Corvanta";
    panel.version = "1.0.7 (build 42)";
    panel.short_version = "1.0.7";
    panel.copyright = "© Corvanta";
    panel.credits = "Made by many";
    panel.authors = {"someone"};
    panel.comments = "not a credit";
    panel.website = "https://corvanta.example";
    about.about = panel;
    MenuElement app;
    app.handle = 1;
    app.text = "Corvanta";
    app.submenu = true;
    app.children = {about};
    MenuElement bar;
    bar.handle = 100;
    bar.submenu = true;
    bar.children = {app};
    backend->set_menu_bar(k_window, bar);
    run_for(100ms);
    NSMenu* application_menu = nil;
    for (NSMenuItem* item in [[NSApp mainMenu] itemArray])
        if ([[item submenu] indexOfItemWithTitle:@"About Corvanta"] >= 0)
            application_menu = [item submenu];
    ASSERT_NE(application_menu, nil);
    stand_in::about_panels().clear();
    [application_menu performActionForItemAtIndex:[application_menu indexOfItemWithTitle:@"About Corvanta"]];
    run_for(50ms);
    ASSERT_EQ(stand_in::about_panels().size(), 1u);
    std::map<std::string, std::string> expected = {{"ApplicationName", "Corvanta"},
                                                   {"ApplicationVersion", "1.0.7 (build 42)"},
                                                   {"Version", "1.0.7"},
                                                   {"Copyright", "© Corvanta"},
                                                   {"Credits", "Made by many"}};
    EXPECT_EQ(stand_in::about_panels()[0], expected);
}

// The application's appearance reaches every window once, read after it has changed; setting the
// same again reports nothing.
TEST_F(BackendTest, AppearanceChangesReachEveryWindowOnce) {
    for (WindowId id : {WindowId(1), WindowId(2)}) {
        WindowSpec spec;
        spec.id = id;
        spec.properties = {window_change::Title{"theme " + std::to_string(id)}};
        ASSERT_TRUE(backend->create_window(spec).ok());
    }
    backend->set_appearance(Theme::Dark);
    run_for(50ms);
    EXPECT_EQ(recorder.themes, (std::vector<Theme>{Theme::Dark, Theme::Dark}));
    backend->set_appearance(Theme::Dark);
    run_for(50ms);
    EXPECT_EQ(recorder.themes.size(), 2u) << "the same appearance again is no change";
    backend->set_appearance(std::nullopt); // the system's, which is light here
    run_for(50ms);
    EXPECT_EQ(recorder.themes, (std::vector<Theme>{Theme::Dark, Theme::Dark, Theme::Light, Theme::Light}));
}

// Log-out, restart and shut-down ask whether the application may terminate: the core hears a
// quit, and once it has stopped the loop the answer is yes, after the backend has shut down
// (whether AppKit waits for it in a loop of its own, as on a Mac, or returns at once, as GNUstep
// does).
TEST_F(BackendTest, TheSystemsTerminationEndsTheRunThroughTheCore) {
    stand_in::termination_replies().clear();
    recorder.after_each = [&] {
        if (!recorder.menu_facts.empty() && recorder.menu_facts.back() == "quit")
            backend->stop();
    };
    backend->schedule(0ms, [] { [NSApp terminate:nil]; });
    backend->schedule(5s, [&] { backend->stop(); });
    backend->run();
    recorder.after_each = nullptr;
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"quit"}));
    // The loop has ended: the core shuts the backend down, which gives AppKit its answer.
    backend->shut_down();
    EXPECT_EQ(stand_in::termination_replies(), (std::vector<bool>{true}));
}

// While the core goes on (it did not stop the loop), AppKit hears no.
TEST_F(BackendTest, ATerminationTheCoreDoesNotFollowIsRefused) {
    stand_in::termination_replies().clear();
    backend->schedule(0ms, [] { [NSApp terminate:nil]; });
    run_for(200ms);
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"quit"}));
    EXPECT_TRUE(stand_in::termination_replies().empty()) << "refused at once: no reply follows";
}

} // namespace
} // namespace corvanta::native::conformance
