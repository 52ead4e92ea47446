// Call messages and the facts about their sender: the posting frame's own URL, whether it is
// the main frame, and the main-frame document it belongs to.

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

// Each call message carries its own document's facts, from the main frame and from an iframe of
// another origin alike, and names the main-frame document it belongs to.
TEST_F(BackendTest, CallMessagesCarryThePostingFramesFacts) {
    recorder.serve("other?q=1", {.posts = {"other origin"}});
    recorder.serve("top", {.posts = {"top"}, .frames = {"nuvet://127.0.0.1/other?q=1"}});
    open("top");
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 2; }));
    ASSERT_EQ(recorder.documents.size(), 1u);
    const auto& [document, document_url] = recorder.documents[0];
    EXPECT_EQ(document_url, "nuvet://localhost/top");
    EXPECT_NE(document, 0u);
    struct Expected {
        const char* text;
        const char* frame_url;
        bool main_frame;
    } expected[] = {
        {"top", "nuvet://localhost/top", true},
        {"other origin", "nuvet://127.0.0.1/other?q=1", false},
    };
    for (const Expected& e : expected) {
        const Message* message = recorder.message(e.text);
        ASSERT_NE(message, nullptr) << e.text;
        EXPECT_EQ(message->facts.frame_url, e.frame_url) << e.text;
        EXPECT_EQ(message->facts.main_frame, e.main_frame) << e.text;
        EXPECT_EQ(message->facts.document, document) << e.text;
    }
    EXPECT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.refused, 0);
}

// While a navigation is pending, a message the old document posts still names the old document.
TEST_F(BackendTest, MessagesNameTheOldDocumentWhileANavigationIsPending) {
    recorder.held_pages.insert("next");
    recorder.serve("first", {.posts = {"ready"}});
    open("first");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
    const DocumentId first = shown();
    backend->evaluate_script(k_view, first, script(script::Navigate{"nuvet://localhost/next"}));
    ASSERT_TRUE(run_until(
        [&] { return !recorder.page_requests.empty() && recorder.page_requests.back() == "next"; }));
    backend->evaluate_script(k_view, first, script(script::Post{"late"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("late"); }));
    const Message& late = *recorder.message("late");
    EXPECT_EQ(late.facts.frame_url, "nuvet://localhost/first");
    EXPECT_TRUE(late.facts.main_frame);
    EXPECT_EQ(late.facts.document, first);
    EXPECT_EQ(recorder.documents.size(), 1u) << "the pending document was announced before it came";
}

} // namespace
} // namespace corvanta::native::conformance
