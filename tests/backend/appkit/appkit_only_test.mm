// What only the AppKit backend has: the page's own dialogs as sheets, the About panel's options,
// AppKit's question whether the application may terminate (log-out, restart, shut-down), and
// WebKit's downloads (which refuse to write over a file, and read from the shell's own schemes).

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// WebKit's context menu keeps the items the web view's spec keeps, known by WebKit's identifiers
// or AppKit's editing actions; separators left at an edge or side by side go.
TEST_F(BackendTest, TheEnginesMenuKeepsOnlyTheItemsTheWebViewKeeps) {
    WindowSpec window;
    window.id = k_window;
    window.properties = {window_change::Title{"engine menu"}};
    ASSERT_TRUE(backend->create_window(window).ok());
    WebViewSpec spec;
    spec.id = k_view;
    spec.engine_menu =
        EngineMenuItems{}.keep(EngineMenuItem::Copy).keep(EngineMenuItem::Cut).keep(EngineMenuItem::CopyLink);
    ASSERT_TRUE(backend->create_webview(k_window, spec).ok());
    WKWebView* view = nil;
    for (NSWindow* shown in [NSApp windows])
        if ([[shown title] isEqualToString:@"engine menu"])
            for (NSView* sub in [[shown contentView] subviews])
                if ([sub isKindOfClass:[WKWebView class]])
                    view = (WKWebView*)sub;
    ASSERT_NE(view, nil);

    NSMenu* menu = [[NSMenu alloc] initWithTitle:@""];
    auto add = [&](NSString* title, NSString* identifier, SEL action) {
        NSMenuItem* item = [menu addItemWithTitle:title action:action keyEquivalent:@""];
        [item setIdentifier:identifier];
    };
    add(@"Back", WKMenuItemIdentifierGoBack, nullptr);
    add(@"Reload", WKMenuItemIdentifierReload, nullptr);
    [menu addItem:[NSMenuItem separatorItem]];
    add(@"Cut", nil, @selector(cut:));
    add(@"Copy", WKMenuItemIdentifierCopy, nullptr);
    add(@"Look Up", WKMenuItemIdentifierLookUp, nullptr);
    [menu addItem:[NSMenuItem separatorItem]];
    add(@"Open Link", WKMenuItemIdentifierOpenLink, nullptr);
    [menu addItem:[NSMenuItem separatorItem]];
    add(@"Copy Link", WKMenuItemIdentifierCopyLink, nullptr);
    [menu addItem:[NSMenuItem separatorItem]];
    add(@"Inspect Element", WKMenuItemIdentifierInspectElement, nullptr);
    [view willOpenMenu:menu withEvent:nil];
    std::vector<std::string> left;
    for (NSMenuItem* item in [menu itemArray])
        left.push_back([item isSeparatorItem] ? "-" : [[item title] UTF8String]);
    EXPECT_EQ(left, (std::vector<std::string>{"Cut", "Copy", "-", "Copy Link"}));
}

class AppKitDownloadTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        char name[] = "/tmp/corvanta-appkit-downloads-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        recorder.download_verdict = Verdict::Allow;
        recorder.save = SaveQuestion{"Save", folder.string(), "file.bin", "from the test site"};
        recorder.serve("page", Page{});
        recorder.pages["file.bin"] = bytes;
        recorder.content_types["file.bin"] = "application/octet-stream";
        open("page");
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    }
    void TearDown() override {
        BackendTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A link to the shell's own scheme, with a download attribute: WebKit fetches it through the
    // scheme handler.
    void download() {
        backend->evaluate_script(k_view, shown(), script(script::Download{"nuvet://localhost/file.bin", ""}));
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
    const std::string bytes = std::string("\0\x01\xff served \r\n", 13) + std::string(70000, 'x');
};

// WebKit refuses to write over a file: the one there goes once the user confirmed the panel (which
// asked about replacing it), never while the panel is up or after a cancel.
TEST_F(AppKitDownloadTest, AFileThereIsReplacedOnlyOnceThePanelConfirmed) {
    const std::filesystem::path target = folder / "file.bin";
    std::ofstream(target, std::ios::binary) << "kept";
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        recorder.save_answers.clear();
        download();
        ASSERT_TRUE(run_until([&] { return harness().save_dialog().has_value(); }, 10s));
        EXPECT_EQ(recorder.save_requests.back().suggested_name, "file.bin");
        EXPECT_EQ(read(target), "kept") << "touched while the panel is up";
        harness().answer_save_dialog(confirm ? std::optional(target.string()) : std::nullopt);
        ASSERT_TRUE(run_until([&] { return !recorder.save_answers.empty(); }));
        EXPECT_EQ(recorder.save_answers[0].chosen, confirm);
        run_for(300ms);
    }
    EXPECT_EQ(read(target), bytes);
    ASSERT_EQ(recorder.downloads_ended.size(), 1u);
    EXPECT_FALSE(recorder.downloads_ended[0].failure) << *recorder.downloads_ended[0].failure;
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// A folder of the chosen name is not removed: the download fails on it and says why.
TEST_F(AppKitDownloadTest, AFolderOfTheChosenNameStays) {
    const std::filesystem::path target = folder / "file.bin";
    std::filesystem::create_directory(target);
    std::ofstream(target / "inside") << "kept";
    download();
    ASSERT_TRUE(run_until([&] { return harness().save_dialog().has_value(); }, 10s));
    harness().answer_save_dialog(target.string());
    ASSERT_TRUE(run_until([&] { return !recorder.downloads_ended.empty(); }));
    ASSERT_TRUE(recorder.downloads_ended[0].failure);
    EXPECT_EQ(read(target / "inside"), "kept");
}

// The backend's end with a panel still up: WebKit hears cancel (the stand-in aborts on a
// destination never given), and nothing more is reported.
TEST_F(AppKitDownloadTest, TheEndCancelsAPanelStillUp) {
    download();
    ASSERT_TRUE(run_until([&] { return harness().save_dialog().has_value(); }, 10s));
    backend->shut_down();
    run_for(200ms);
    EXPECT_FALSE(harness().save_dialog());
    EXPECT_TRUE(recorder.save_answers.empty());
    EXPECT_TRUE(recorder.downloads_ended.empty());
}

} // namespace
} // namespace corvanta::native::conformance
