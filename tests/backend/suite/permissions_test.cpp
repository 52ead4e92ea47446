// Permission asks: the core's verdict is carried out, a question put to the user is answered
// exactly once, and a question whose document or window goes is withdrawn unanswered.

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

class PermissionTest : public BackendTest {
  protected:
    void open_page(Verdict first) {
        verdict = first;
        recorder.verdict = [this](const PermissionRequest&) { return verdict; };
        recorder.serve("page", {});
        recorder.serve("next", {.posts = {"next"}});
        open("page");
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    }
    bool asked() {
        const std::size_t before = recorder.permission_asks.size();
        backend->evaluate_script(k_view, shown(), script(script::AskPermission{}));
        return run_until([&] { return recorder.permission_asks.size() > before; });
    }
    bool page_sees(const std::string& answer) {
        return run_until([&] { return recorder.has_message(answer); });
    }
    Verdict verdict = Verdict::Deny;
};

// Deny and Allow are carried out on the spot, without a question and without an answer fact.
// AskUser puts a question; the user's answer goes to the page and to the core, once.
TEST_F(PermissionTest, VerdictsAreCarriedOutAndAnsweredOnce) {
    struct Case {
        const char* name;
        Verdict verdict;
        std::optional<bool> user_allows; // the answer to the question, for AskUser
        const char* page_sees;
    } cases[] = {
        {"deny", Verdict::Deny, std::nullopt, "permission:denied"},
        {"allow", Verdict::Allow, std::nullopt, "permission:granted"},
        {"the user says no", Verdict::AskUser, false, "permission:denied"},
        {"the user says yes", Verdict::AskUser, true, "permission:granted"},
    };
    open_page(Verdict::Deny);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        verdict = c.verdict;
        recorder.messages.clear();
        recorder.permission_answers.clear();
        recorder.permission_asks.clear();
        ASSERT_TRUE(asked());
        const PermissionRequest& request = recorder.permission_asks.back();
        EXPECT_EQ(request.kind, harness().permission_kind());
        EXPECT_EQ(request.document_url, "nuvet://localhost/page");
        if (c.user_allows) {
            ASSERT_TRUE(run_until([&] { return harness().question_shown(); }, 5s));
            EXPECT_TRUE(recorder.permission_answers.empty()) << "answered before the user did";
            harness().answer_question(*c.user_allows);
        } else {
            EXPECT_FALSE(harness().question_shown());
        }
        ASSERT_TRUE(page_sees(c.page_sees));
        run_for(200ms);
        EXPECT_FALSE(harness().question_shown());
        if (c.user_allows) {
            ASSERT_EQ(recorder.permission_answers.size(), 1u);
            EXPECT_EQ(recorder.permission_answers[0].first.kind, harness().permission_kind());
            EXPECT_EQ(recorder.permission_answers[0].first.document_url, "nuvet://localhost/page");
            EXPECT_EQ(recorder.permission_answers[0].second, *c.user_allows);
        } else {
            EXPECT_TRUE(recorder.permission_answers.empty());
        }
        EXPECT_EQ(recorder.permission_asks.size(), 1u);
        recorder.loads.clear(); // a fresh document asks again
        const std::size_t documents = recorder.documents.size();
        backend->webview_action(k_view, WebViewAction::Reload);
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && recorder.documents.size() > documents; }));
    }
}

TEST_F(PermissionTest, AQuestionIsWithdrawnWhenItsDocumentGoes) {
    open_page(Verdict::AskUser);
    ASSERT_TRUE(asked());
    ASSERT_TRUE(run_until([&] { return harness().question_shown(); }, 5s));
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/next"}));
    ASSERT_TRUE(page_sees("next"));
    EXPECT_TRUE(run_until([&] { return !harness().question_shown(); }, 5s));
    run_for(200ms);
    EXPECT_TRUE(recorder.permission_answers.empty());
}

// The window goes while its question is up: the core hears no answer, and nothing is left that
// could answer later.
TEST_F(PermissionTest, AQuestionGoesWithItsWindow) {
    open_page(Verdict::AskUser);
    ASSERT_TRUE(asked());
    ASSERT_TRUE(run_until([&] { return harness().question_shown(); }, 5s));
    backend->window_action(k_window, window_action::Destroy{});
    EXPECT_EQ(recorder.closing, 1);
    EXPECT_TRUE(run_until([&] { return !harness().question_shown(); }, 5s));
    harness().answer_question(true); // nothing is there to answer
    run_for(500ms);
    EXPECT_TRUE(recorder.permission_answers.empty());
    EXPECT_FALSE(recorder.has_message("permission:granted"));
}

} // namespace
} // namespace corvanta::native::conformance
