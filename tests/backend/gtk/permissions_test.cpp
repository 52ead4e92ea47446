// Permissions on WebKitGTK: full screen decided on the spot, and the question dialog.

#include "gtk/gtk_fixture.hpp"

namespace corvanta::native::conformance {
namespace {

// Full screen is the core's to allow: WebKit asks before the transition; unless allowed, the
// window is left as it was (the handler that would make it full screen never runs) and the page
// is taken out of full screen again.
TEST_F(GtkTest, FullScreenFollowsTheCoresVerdict) {
    recorder.pages["page"] = "<p>page</p>";
    Verdict verdict = Verdict::Deny;
    recorder.verdict = [&](const PermissionRequest&) { return verdict; };
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    // Runs after the backend's handler only when that one lets the emission go on to WebKit's own.
    int window_full_screened = 0;
    g_signal_connect(view(), "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &window_full_screened);
    const std::string request = "document.documentElement.requestFullscreen()"
                                ".then(() => new Promise((settle) => setTimeout(settle, 300))).then(() => " +
                                post("'after:' + !!document.fullscreenElement") + ", (e) => " +
                                post("'failed:' + e.name") + ")";
    struct Case {
        Verdict verdict;
        const char* page_sees;
        int window_full_screened;
    } cases[] = {
        {Verdict::Deny, "after:false", 0},
        {Verdict::AskUser, "after:false", 0},
        {Verdict::Allow, "after:true", 1},
    };
    for (const Case& c : cases) {
        verdict = c.verdict;
        recorder.messages.clear();
        backend->evaluate_script(7, shown(), request);
        ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
        EXPECT_EQ(recorder.messages[0].text, c.page_sees) << int(c.verdict);
        EXPECT_EQ(window_full_screened, c.window_full_screened) << int(c.verdict);
    }
    ASSERT_EQ(recorder.permission_asks.size(), 3u);
    for (const PermissionRequest& asked : recorder.permission_asks) {
        EXPECT_EQ(asked.kind, PermissionKind::FullScreen);
        EXPECT_EQ(asked.document_url, "nuvet://localhost/page");
    }
    EXPECT_TRUE(recorder.permission_answers.empty()) << "nobody can be asked in time";

    // Closing the window of a page that is full screen leaves nothing behind that crashes later
    // (WebKit touched the finalized view within a second or two).
    backend->window_action(1, window_action::Destroy{});
    backend->schedule(std::chrono::milliseconds(2500), [&] { backend->stop(); });
    backend->run();
}

// The question is a dialog modal to the asking window with the core's words; closing it is a no.
TEST_F(GtkTest, TheQuestionIsADialogOfItsWindowAndClosingItRefuses) {
    recorder.pages["page"] = "<p>page</p>";
    recorder.verdict = [](const PermissionRequest&) { return Verdict::AskUser; };
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    backend->evaluate_script(7, shown(), script(script::AskPermission{}));
    ASSERT_TRUE(run_until([&] { return open_question() != nullptr; }));
    GtkMessageDialog* question = open_question();
    gchar* primary = nullptr;
    g_object_get(question, "text", &primary, nullptr);
    EXPECT_STREQ(primary, "question for nuvet://localhost/page");
    g_free(primary);
    gchar* secondary = nullptr;
    g_object_get(question, "secondary-text", &secondary, nullptr);
    EXPECT_STREQ(secondary, "Allow it?");
    g_free(secondary);
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question)));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(question)), GTK_WINDOW(window_widget()));
    gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_DELETE_EVENT);
    ASSERT_TRUE(run_until([&] { return recorder.has_message("permission:denied"); }));
    ASSERT_EQ(recorder.permission_answers.size(), 1u);
    EXPECT_FALSE(recorder.permission_answers[0].second);
    EXPECT_EQ(open_question(), nullptr);
}

} // namespace
} // namespace corvanta::native::conformance
