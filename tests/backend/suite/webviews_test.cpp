// Web views: the questions a navigation asks, the documents a main frame shows, and the outcome of
// scripts evaluated in them.

#include <algorithm>
#include <map>
#include <set>

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

class WebViewTest : public BackendTest {
  protected:
    bool asked(const std::string& what) const {
        return std::find(recorder.asks.begin(), recorder.asks.end(), what) != recorder.asks.end();
    }
    void open_loaded(const std::string& path, Page page = {}) {
        recorder.serve(path, page);
        open(path);
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    }
    // Evaluates a post in the page and returns the URL of the document that posted it.
    std::string where_is_the_page(const std::string& marker) {
        backend->evaluate_script(k_view, shown(), script(script::Post{marker}));
        if (!run_until([&] { return recorder.has_message(marker); }))
            return "(no answer)";
        return recorder.message(marker)->facts.frame_url;
    }
};

// The core is asked before every main-frame navigation; a refused one never reaches the network
// and leaves the page where it was.
TEST_F(WebViewTest, NavigationsAreAskedForAndRefusalsLeaveThePageInPlace) {
    std::vector<std::string> navigations;
    recorder.allow_navigation = [&](const std::string& url) {
        navigations.push_back(url);
        return url.find("refused") == std::string::npos;
    };
    recorder.serve("second", {.posts = {"second"}});
    open_loaded("first");
    EXPECT_EQ(navigations, (std::vector<std::string>{"nuvet://localhost/first"}));
    const std::size_t documents = recorder.documents.size();

    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/refused"}));
    ASSERT_TRUE(run_until([&] { return navigations.size() == 2; }));
    EXPECT_EQ(navigations.back(), "nuvet://localhost/refused");
    EXPECT_EQ(where_is_the_page("still"), "nuvet://localhost/first");
    EXPECT_EQ(std::count(recorder.page_requests.begin(), recorder.page_requests.end(), "refused"), 0);
    EXPECT_EQ(recorder.documents.size(), documents);

    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/second"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("second"); }));
    EXPECT_EQ(navigations.back(), "nuvet://localhost/second");
    EXPECT_EQ(recorder.message("second")->facts.frame_url, "nuvet://localhost/second");
}

// A link to a new window, clicked by the user, only asks: the core refuses here, and nothing is
// loaded.
TEST_F(WebViewTest, NewWindowsAreAskedFor) {
    open_loaded("page", {.new_window_link = "nuvet://localhost/other"});
    const WindowGeometry geometry = backend->window_snapshot(k_window)->geometry;
    ASSERT_TRUE(harness().click({geometry.content.origin.x + geometry.content.size.width / 2,
                                 geometry.content.origin.y + geometry.content.size.height / 2}));
    ASSERT_TRUE(run_until([&] { return asked("new window nuvet://localhost/other"); }));
    EXPECT_EQ(where_is_the_page("after"), "nuvet://localhost/page");
    EXPECT_EQ(std::count(recorder.page_requests.begin(), recorder.page_requests.end(), "other"), 0);
}

// The backend asks before it shows content it cannot display or replaces a failed load with an
// error page, and does what the answer says (here: neither).
TEST_F(WebViewTest, UnshowableResponsesAndFailedLoadsFollowTheVerdict) {
    recorder.pages["blob"] = std::string(64, 'x');
    recorder.content_types["blob"] = "application/x-corvanta-unknown";
    open_loaded("page");
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/blob"}));
    ASSERT_TRUE(run_until([&] { return asked("not displayable nuvet://localhost/blob"); }));

    recorder.loads.clear();
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/fail-here"}));
    ASSERT_TRUE(run_until([&] { return asked("load failed nuvet://localhost/fail-here"); }));
    ASSERT_TRUE(run_until([&] { return !recorder.loads.empty(); }, 5s));
    EXPECT_EQ(recorder.loads.back(),
              (std::pair<std::string, LoadPhase>{"nuvet://localhost/fail-here", LoadPhase::Failed}));
    EXPECT_FALSE(asked("download nuvet://localhost/blob")) << "nothing became a download";
    EXPECT_EQ(where_is_the_page("still"), "nuvet://localhost/page")
        << "the page stays in place of an error page";
}

// Every new main-frame document is announced once, with an id of its own; coming back through
// history makes a new document too (no page cache), and iframes announce nothing. Each message
// names the document that was current when its frame was made.
TEST_F(WebViewTest, EachMainFrameDocumentIsAnnouncedWithItsOwnId) {
    recorder.serve("frame", {.posts = {"frame"}});
    recorder.serve("b", {.posts = {"b"}});
    recorder.serve("a", {.posts = {"a"}, .frames = {"nuvet://localhost/frame"}});
    open("a");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("a") && recorder.has_message("frame"); }));
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/b"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("b"); }));
    backend->evaluate_script(k_view, shown(), script(script::Back{}));
    ASSERT_TRUE(run_until([&] { return recorder.documents.size() >= 3 && recorder.messages.size() >= 5; }));
    // The shell's own step forward makes a new document as well.
    backend->webview_action(k_view, WebViewAction::GoForward);
    ASSERT_TRUE(run_until([&] { return recorder.documents.size() >= 4 && recorder.messages.size() >= 6; }));
    run_for(200ms); // nothing more is announced

    std::vector<std::string> urls;
    std::set<DocumentId> ids;
    for (const auto& [id, url] : recorder.documents) {
        urls.push_back(url);
        ids.insert(id);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"nuvet://localhost/a", "nuvet://localhost/b",
                                              "nuvet://localhost/a", "nuvet://localhost/b"}));
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
    std::vector<std::pair<std::string, DocumentId>> seen;
    for (const Message& m : recorder.messages)
        seen.emplace_back(m.text, m.facts.document);
    const DocumentId a1 = recorder.documents[0].first, b1 = recorder.documents[1].first,
                     a2 = recorder.documents[2].first, b2 = recorder.documents[3].first;
    std::vector<std::pair<std::string, DocumentId>> expected = {{"a", a1}, {"frame", a1}, {"b", b1},
                                                                {"a", a2}, {"frame", a2}, {"b", b2}};
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

TEST_F(WebViewTest, EvaluatedScriptsReportTheirOutcome) {
    recorder.serve("next", {.posts = {"next"}});
    open_loaded("page");
    const DocumentId page = shown();
    struct Case {
        const char* name;
        WebViewId view;
        Script script;
        std::optional<std::string> error; // a text the error must contain
    } cases[] = {
        {"a value", k_view, script::Number{}, std::nullopt},
        {"no value", k_view, script::Post{"posted"}, std::nullopt},
        {"a thrown error", k_view, script::Throw{"boom at the page"}, "boom at the page"},
        {"an unknown view", 99, script::Number{}, ""},
    };
    std::map<std::string, Status> outcomes;
    for (const Case& c : cases)
        backend->evaluate_script(c.view, page, script(c.script), [&, name = std::string(c.name)](Status s) {
            outcomes.emplace(name, std::move(s));
        });
    ASSERT_TRUE(run_until([&] { return outcomes.size() == std::size(cases); }));
    for (const Case& c : cases) {
        const Status& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), !c.error) << c.name << ": " << (outcome.ok() ? "" : outcome.error().message);
        if (c.error) {
            EXPECT_NE(outcome.error().message.find(*c.error), std::string::npos) << outcome.error().message;
        }
    }
    EXPECT_TRUE(recorder.has_message("posted"));

    // A script for a document that has gone does not run anywhere.
    backend->evaluate_script(k_view, page, script(script::Navigate{"nuvet://localhost/next"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("next"); }));
    std::optional<Status> stale;
    backend->evaluate_script(k_view, page, script(script::Post{"stale"}),
                             [&](Status s) { stale = std::move(s); });
    ASSERT_TRUE(run_until([&] { return stale.has_value(); }));
    ASSERT_FALSE(stale->ok());
    EXPECT_NE(stale->error().message.find("the document is gone"), std::string::npos)
        << stale->error().message;
    run_for(200ms);
    EXPECT_FALSE(recorder.has_message("stale"));
}

// Without an outcome asked for, a script still runs; one for an unknown view is dropped.
TEST_F(WebViewTest, ScriptsEvaluatedWithoutAnOutcomeRunInThePage) {
    open_loaded("page");
    backend->evaluate_script(k_view, shown(), script(script::Post{"evaluated"}));
    backend->evaluate_script(99, shown(), script(script::Post{"unknown view"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("evaluated"); }));
    EXPECT_EQ(recorder.message("evaluated")->facts.frame_url, "nuvet://localhost/page");
    EXPECT_EQ(recorder.loads.front(),
              (std::pair<std::string, LoadPhase>{"nuvet://localhost/page", LoadPhase::Started}));
    run_for(100ms);
    EXPECT_FALSE(recorder.has_message("unknown view"));
}

// A script for a document runs in that document or nowhere: not in the next one, also while the
// next one is already on screen and the view has not heard of it yet. Scripts for the old
// document keep coming from a timer all through the navigation, as answers and deliveries do.
TEST_F(WebViewTest, ScriptsRunOnlyInTheDocumentTheyAreFor) {
    recorder.serve("b", {.posts = {"b"}});
    open_loaded("a");
    const DocumentId a = shown();
    auto sending = std::make_shared<bool>(true);
    int sent = 0;
    std::function<void()> send = [&, sending] {
        if (!*sending)
            return;
        backend->evaluate_script(k_view, a, script(script::Post{"for a"}));
        ++sent;
        backend->schedule(2ms, [&send, sending] {
            if (*sending)
                send();
        });
    };
    send();
    backend->evaluate_script(k_view, a, script(script::Navigate{"nuvet://localhost/b"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("b"); }));
    const DocumentId b = shown();
    ASSERT_NE(a, b);
    // A while longer, so that scripts sent after the commit have come back too.
    const int sent_at_b = sent;
    run_until([&] { return sent > sent_at_b + 50; }, 2s);
    *sending = false;
    run_for(200ms);

    int ran_in_a = 0;
    for (const Message& m : recorder.messages)
        if (m.text == "for a") {
            EXPECT_EQ(m.facts.document, a) << "a script for the old document ran in the new one";
            ++ran_in_a;
        }
    EXPECT_GT(sent, 50);
    std::printf("scripts for the old document: %d sent, %d ran there\n", sent, ran_in_a);
}

// The shell's world ends in a boolean or reports an error.
TEST_F(WebViewTest, ShellWorldEvaluationsAnswerFlags) {
    open_loaded("page");
    struct Case {
        const char* name;
        WebViewId view;
        Script script;
        std::optional<bool> value; // none: an error
    } cases[] = {
        {"true", k_view, script::Flag{true}, true},
        {"false", k_view, script::Flag{false}, false},
        {"a number", k_view, script::Number{}, std::nullopt},
        {"a thrown error", k_view, script::Throw{"no"}, std::nullopt},
        {"an unknown view", 99, script::Flag{true}, std::nullopt},
    };
    std::map<std::string, Result<bool>> outcomes;
    for (const Case& c : cases)
        backend->evaluate_in_shell_world(
            c.view, script(c.script),
            [&, name = std::string(c.name)](Result<bool> r) { outcomes.emplace(name, std::move(r)); });
    ASSERT_TRUE(run_until([&] { return outcomes.size() == std::size(cases); }));
    for (const Case& c : cases) {
        const Result<bool>& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), c.value.has_value()) << c.name;
        if (c.value) {
            EXPECT_EQ(*outcome, *c.value) << c.name;
        }
    }
}

} // namespace
} // namespace corvanta::native::conformance
