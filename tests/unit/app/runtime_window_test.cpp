// A window a page creates at run time, in the whole program against the in-memory backend, with a
// permission table that grants "create" (the product's does not): the window gets its label and a
// web view of its own, and its pages get nothing the grants keep for the window "main".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "doubles/fake_backend.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;

constexpr const char* kStudioPage = "https://studio.corvanta.app/editor?v=3";

// Runs the whole program and returns its exit status. The backend exists only once the program
// calls make_backend, so the steps receive it as an argument, and `out` is filled during the run
// for the caller to hold.
int run_with_create_granted(std::vector<std::function<void(FakeBackend&)>> steps,
                            std::shared_ptr<FakeBackend>& out) {
    app::StartOptions options;
    options.build_context = []() -> Result<app::AppContext> {
        auto context = TRY(app::build_context());
        auto& allowed = context.permissions.allowed;
        // Create takes over the entry that title has, so both commands are granted to the same
        // callers. A later refusal of either one from the second window therefore tests the same
        // grant.
        allowed["plugin:window|create"] = allowed.at("plugin:window|title");
        return context;
    };
    options.make_backend = [&out, steps]() -> std::shared_ptr<native::Backend> {
        out = std::make_shared<FakeBackend>();
        out->after_launch = steps;
        return out;
    };
    options.stderr_line = [](const std::string&) {};
    return app::run_application(std::move(options));
}

// Success is answered through callback 1 and failure through callback 2, so the number in the
// answer script tells which it was. `cmd` and `payload` go in unescaped: `payload` must already be
// valid JSON.
std::string envelope(const FakeBackend& b, const std::string& cmd, const std::string& payload) {
    return R"({"cmd":")" + cmd + R"(","callback":1,"error":2,"payload":)" + payload +
           R"(,"__NUVET_INVOKE_KEY__":")" + b.process.invoke_key + "\"}";
}

// The answer scripts a web view got since `from`.
std::vector<std::string> answers_to(FakeBackend& b, native::WebViewId webview, size_t from) {
    std::vector<std::string> out;
    auto scripts = b.scripts();
    // `from` counts the scripts of all web views together, so the web view is checked per script.
    // rfind with position 0 matches only at the start of the text.
    for (size_t i = from; i < scripts.size(); ++i)
        if (scripts[i].first == webview &&
            scripts[i].second.rfind("window.__NUVET_INTERNALS__.runCallback(", 0) == 0)
            out.push_back(scripts[i].second);
    return out;
}

// Calls from `webview`'s document `document` and returns the answer script.
std::string call(FakeBackend& b, native::WebViewId webview, native::DocumentId document,
                 const std::string& cmd, const std::string& payload = "{}") {
    // Counted before the message goes in, so answers to earlier calls are left out. Only an answer
    // given while the report runs is found; a later one reads as "(no answer)".
    size_t before = b.scripts().size();
    b.report(native::fact::ScriptMessaged{webview, {envelope(b, cmd, payload), kStudioPage, true, document}});
    auto got = answers_to(b, webview, before);
    return got.empty() ? std::string("(no answer)") : got.back();
}

TEST(RuntimeWindow, GetsItsLabelAndWebViewButNotTheMainWindowsGrants) {
    std::shared_ptr<FakeBackend> backend;
    int status = run_with_create_granted(
        {[](FakeBackend& b) {
             auto main_view = b.webviews.at(0).second.id;
             // The calls below carry document id 1, the one reported here as shown.
             b.report(native::fact::DocumentShown{main_view, 1, kStudioPage});
             auto created = call(b, main_view, 1, "plugin:window|create",
                                 R"({"options":{"label":"second","title":"Second"}})");
             EXPECT_EQ(created, "window.__NUVET_INTERNALS__.runCallback(1, null)");
             // A failed ASSERT returns from this step only, before webviews[1] is read out of
             // range.
             ASSERT_EQ(b.windows.size(), 2u);
             ASSERT_EQ(b.webviews.size(), 2u);
             EXPECT_EQ(b.webviews[1].first, b.windows[1].id) << "the new web view sits in the new window";
             EXPECT_EQ(b.webviews[1].second.label, "second");
             EXPECT_NE(b.webviews[1].second.id, main_view);
             // The search is case-sensitive and includes the quotes, so the title "Second" cannot
             // satisfy it.
             EXPECT_NE(call(b, main_view, 1, "plugin:window|get_all_windows").find("\"second\""),
                       std::string::npos);

             auto second_view = b.webviews[1].second.id;
             // The second window shows the same address as the main one, so the page's address
             // cannot explain the refusals below.
             b.report(native::fact::DocumentShown{second_view, 2, kStudioPage});
             EXPECT_EQ(call(b, second_view, 2, "plugin:window|title"),
                       "window.__NUVET_INTERNALS__.runCallback(2, \"Command plugin:window|title not allowed "
                       "by ACL\")");
             // The label "third" is unused, so this refusal comes from the grants and not from a
             // duplicate label.
             EXPECT_EQ(
                 call(b, second_view, 2, "plugin:window|create", R"({"options":{"label":"third"}})"),
                 "window.__NUVET_INTERNALS__.runCallback(2, \"Command plugin:window|create not allowed by "
                 "ACL\")");
             EXPECT_EQ(b.windows.size(), 2u);
             // The main window still answers for both.
             EXPECT_EQ(call(b, main_view, 1, "plugin:window|title", R"({"label":"second"})"),
                       "window.__NUVET_INTERNALS__.runCallback(1, \"Second\")");
             // The main window may create, so here the call gets past the grants and fails on the
             // taken label.
             EXPECT_EQ(call(b, main_view, 1, "plugin:window|create", R"({"options":{"label":"second"}})"),
                       "window.__NUVET_INTERNALS__.runCallback(2, \"a window with label `second` already "
                       "exists\")");
         },
         [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }},
        backend);
    EXPECT_EQ(status, 0);
}

} // namespace
