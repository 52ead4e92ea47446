// Downloads on WebKitGTK: the engine's own download items (the context menu's "Download Linked
// File", "Download Image") start a download of the web view, as webkit_web_view_download_uri
// does; such a download asks the core and the user like a link's.

#include "gtk/gtk_fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

TEST_F(GtkTest, AnEngineDownloadOfTheWebViewAsksLikeALink) {
    recorder.pages["page"] = "<p>page</p>";
    recorder.download_verdict = Verdict::Allow;
    recorder.save = SaveQuestion{"Save the file", "/tmp", "offered.bin", "from the engine"};
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    const std::string url = "data:application/octet-stream;base64,AAECAw==";
    gtk::GRef<WebKitDownload> download(webkit_web_view_download_uri(view(), url.c_str()));
    ASSERT_TRUE(run_until([&] { return open_save_dialog() != nullptr; }, 10s));
    ASSERT_EQ(recorder.asks, std::vector<std::string>{"download " + url});
    ASSERT_EQ(recorder.save_requests.size(), 1u);
    EXPECT_EQ(recorder.save_requests[0].url, url);
    EXPECT_EQ(recorder.save_requests[0].page_url, "nuvet://localhost/page");
    harness().answer_save_dialog(std::nullopt);
    ASSERT_TRUE(run_until([&] { return !recorder.save_answers.empty(); }, 5s));
    EXPECT_FALSE(recorder.save_answers[0].chosen);
    run_for(300ms);
    EXPECT_TRUE(recorder.downloads_ended.empty());
}

} // namespace
} // namespace corvanta::native::conformance
