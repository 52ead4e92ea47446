// Downloads: the core's verdict and its save question are carried out, the user's answer is
// reported once, a chosen place gets the bytes exactly or a failure, and nothing is written
// without a place the user chose. Alerts show their text and go when dismissed.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every byte value, more than once, so a text conversion on the way shows.
std::string file_bytes() {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(char((i * 7) % 256));
    return bytes;
}

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = unsigned((unsigned char)bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= unsigned((unsigned char)bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= unsigned((unsigned char)bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The engine saves what it fetches itself; WebKitGTK cannot download from a scheme the shell
// serves, so the file travels in the address.
const std::string k_file_url = "data:application/octet-stream;base64," + base64(file_bytes());

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        char name[] = "/tmp/corvanta-downloads-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        BackendTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void open_page() {
        recorder.download_verdict = Verdict::Allow;
        recorder.save = SaveQuestion{"Save the file", folder.string(), "offered.bin", "from the test site"};
        recorder.serve("page", {});
        recorder.pages["file.bin"] = file_bytes();
        recorder.content_types["file.bin"] = "application/octet-stream";
        recorder.pages["attached"] = file_bytes();
        recorder.content_types["attached"] = "text/plain";
        recorder.headers["attached"] = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
        open("page");
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    }
    void download(const std::string& url, const std::string& name = "given.bin") {
        backend->evaluate_script(k_view, shown(), script(script::Download{url, name}));
    }
    bool dialog_up() {
        return run_until([&] { return harness().save_dialog().has_value(); }, 10s);
    }
    // Whatever the backend still had to say has been said.
    void settle() { run_for(700ms); }
    std::vector<fs::path> written() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files.push_back(entry.path());
        return files;
    }

    fs::path folder;
};

// Saved where the user said: the question carries the download, the dialog shows the core's
// question, and the file holds exactly the bytes served.
TEST_F(DownloadTest, ALinkDownloadIsSavedWhereTheUserSays) {
    open_page();
    download(k_file_url);
    ASSERT_TRUE(dialog_up());
    ASSERT_EQ(recorder.save_requests.size(), 1u);
    const SaveRequest& request = recorder.save_requests[0];
    EXPECT_EQ(request.webview, k_view);
    EXPECT_EQ(request.url, k_file_url);
    EXPECT_EQ(request.suggested_name, "given.bin");
    EXPECT_EQ(request.page_url, "nuvet://localhost/page");
    EXPECT_NE(request.download, 0u);
    auto dialog = harness().save_dialog();
    EXPECT_EQ(fs::path(dialog->folder), folder);
    EXPECT_EQ(dialog->name, "offered.bin");
    EXPECT_EQ(dialog->detail, "from the test site");
    EXPECT_TRUE(recorder.save_answers.empty()) << "answered before the user did";

    const fs::path target = folder / "chosen.bin";
    harness().answer_save_dialog(target.string());
    ASSERT_TRUE(run_until([&] { return !recorder.downloads_ended.empty(); }));
    settle();
    EXPECT_FALSE(harness().save_dialog());
    ASSERT_EQ(recorder.save_answers.size(), 1u);
    EXPECT_EQ(recorder.save_answers[0].webview, k_view);
    EXPECT_EQ(recorder.save_answers[0].download, request.download);
    EXPECT_TRUE(recorder.save_answers[0].chosen);
    ASSERT_EQ(recorder.downloads_ended.size(), 1u);
    const fact::DownloadEnded& ended = recorder.downloads_ended[0];
    EXPECT_EQ(ended.webview, k_view);
    EXPECT_EQ(ended.download, request.download);
    EXPECT_EQ(fs::path(ended.path), target);
    EXPECT_FALSE(ended.failure) << *ended.failure;
    EXPECT_EQ(read_file(target), file_bytes());
    EXPECT_EQ(written(), std::vector<fs::path>{target});
}

// Without a place the user chose nothing is written and no end is reported: the user cancels, the
// core asks nothing, or the core refuses the download outright (then no save question either).
TEST_F(DownloadTest, NothingIsWrittenWithoutAChosenPlace) {
    struct Case {
        const char* name;
        Verdict verdict;
        bool question; // the core has a save question
        std::size_t save_requests;
    } cases[] = {
        {"the user cancels", Verdict::Allow, true, 1},
        {"the core asks nothing", Verdict::Allow, false, 1},
        {"the core refuses the download", Verdict::Deny, true, 0},
    };
    open_page();
    const SaveQuestion question = *recorder.save;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.download_verdict = c.verdict;
        recorder.save = c.question ? std::optional(question) : std::nullopt;
        recorder.asks.clear();
        recorder.save_requests.clear();
        recorder.save_answers.clear();
        download(k_file_url);
        ASSERT_TRUE(run_until([&] { return !recorder.asks.empty(); }));
        EXPECT_EQ(recorder.asks[0], "download " + k_file_url);
        if (c.verdict == Verdict::Allow && c.question) {
            ASSERT_TRUE(dialog_up());
            harness().answer_save_dialog(std::nullopt);
            ASSERT_TRUE(run_until([&] { return !recorder.save_answers.empty(); }));
        }
        settle();
        EXPECT_FALSE(harness().save_dialog());
        EXPECT_EQ(recorder.save_requests.size(), c.save_requests);
        if (c.verdict == Verdict::Allow && c.question) {
            ASSERT_EQ(recorder.save_answers.size(), 1u);
            EXPECT_FALSE(recorder.save_answers[0].chosen);
        } else {
            EXPECT_TRUE(recorder.save_answers.empty());
        }
        EXPECT_TRUE(recorder.downloads_ended.empty());
        EXPECT_TRUE(written().empty());
    }
}

// A response that asks to be saved becomes a download the user places, and the page stays.
TEST_F(DownloadTest, AnAttachmentResponseIsSavedThroughTheDialog) {
    CONFORMANCE_SKIP_ON("gtk",
                        "WebKitGTK shows no headers of a response on the shell's own scheme and cannot "
                        "download from it; the end-to-end scenario download_attachment covers https");
    open_page();
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/attached"}));
    ASSERT_TRUE(dialog_up()) << testing::PrintToString(recorder.asks);
    EXPECT_NE(std::find(recorder.asks.begin(), recorder.asks.end(), "attachment nuvet://localhost/attached"),
              recorder.asks.end());
    ASSERT_EQ(recorder.save_requests.size(), 1u);
    EXPECT_EQ(recorder.save_requests[0].url, "nuvet://localhost/attached");
    EXPECT_EQ(recorder.save_requests[0].suggested_name, "report.txt");
    const fs::path target = folder / "report.txt";
    harness().answer_save_dialog(target.string());
    ASSERT_TRUE(run_until([&] { return !recorder.downloads_ended.empty(); }));
    EXPECT_FALSE(recorder.downloads_ended[0].failure);
    EXPECT_EQ(read_file(target), file_bytes());
    ASSERT_EQ(recorder.save_answers.size(), 1u);
    EXPECT_TRUE(recorder.save_answers[0].chosen);
    EXPECT_EQ(recorder.documents.size(), 1u) << "the page was replaced";
}

// The window goes while its save dialog is up: the question is answered "not chosen" once, and
// nothing is written.
TEST_F(DownloadTest, TheDialogGoesWithItsWindow) {
    open_page();
    download(k_file_url);
    ASSERT_TRUE(dialog_up());
    backend->window_action(k_window, window_action::Destroy{});
    EXPECT_TRUE(run_until([&] { return !harness().save_dialog(); }, 5s));
    harness().answer_save_dialog((folder / "late.bin").string()); // nothing is there to answer
    settle();
    ASSERT_EQ(recorder.save_answers.size(), 1u);
    EXPECT_FALSE(recorder.save_answers[0].chosen);
    EXPECT_TRUE(recorder.downloads_ended.empty());
    EXPECT_TRUE(written().empty());
}

// A place that cannot be written: the end is reported once, with the engine's reason.
TEST_F(DownloadTest, AFailedWriteIsReportedWithItsReason) {
    open_page();
    download(k_file_url);
    ASSERT_TRUE(dialog_up());
    // A folder the dialog accepts but nobody may create files in.
    const fs::path target = "/proc/corvanta-download.bin";
    harness().answer_save_dialog(target.string());
    ASSERT_TRUE(run_until([&] { return !recorder.downloads_ended.empty(); }));
    settle();
    ASSERT_EQ(recorder.downloads_ended.size(), 1u);
    EXPECT_EQ(fs::path(recorder.downloads_ended[0].path), target);
    ASSERT_TRUE(recorder.downloads_ended[0].failure);
    EXPECT_FALSE(recorder.downloads_ended[0].failure->empty());
    ASSERT_EQ(recorder.save_answers.size(), 1u);
    EXPECT_TRUE(recorder.save_answers[0].chosen);
    EXPECT_TRUE(written().empty());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloadTest, AnAlertShowsItsTextUntilDismissed) {
    open_page();
    backend->show_alert(k_window, {"Could not save \"a%s.bin\"", "<b>No space</b> left"});
    ASSERT_TRUE(run_until([&] { return harness().alert_shown().has_value(); }, 5s));
    EXPECT_EQ(*harness().alert_shown(), "Could not save \"a%s.bin\"\n<b>No space</b> left");
    EXPECT_FALSE(harness().question_shown()) << "an alert is no permission question";
    harness().dismiss_alert();
    EXPECT_TRUE(run_until([&] { return !harness().alert_shown(); }, 5s));
}

} // namespace
} // namespace corvanta::native::conformance
