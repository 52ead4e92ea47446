/*
 * Checks the steps from a requested download to its save dialog and its outcome: cleaning the
 * suggested name, naming the site the bytes come from, allowing one open dialog per window, and
 * wording a failure. Downloads holds the state of open dialogs, which question() sets and
 * on_answered() or forget_window() clears. Cleaning and site naming are free functions, and their
 * results reappear in the dialog's file name and detail.
 */
#include "web/downloads.hpp"

#include <gtest/gtest.h>

namespace corvanta::web {
namespace {

TEST(CleanFileName, KeepsOneNameInOneFolder) {
    struct Case {
        std::string suggested, cleaned;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"Straße – 2026.txt", "Straße – 2026.txt"},
        {"../../.bashrc", ".._.._.bashrc"},
        {"/etc/passwd", "_etc_passwd"},
        {"a\\b\\c.txt", "a_b_c.txt"},
        {"tab\there\nnew\x7fline\x01.txt", "tabherenewline.txt"},
        {"photo\u202Egpj.exe", "photogpj.exe"}, // a right-to-left override would show "exe.jpg"
        {"mark\u200Fed\u2066.txt\u2069", "marked.txt"},
        {"c1\u0085.txt", "c1.txt"},
        {"bad\xff\xfe bytes.txt", "bad bytes.txt"},
        {"  spaced.txt \n", "spaced.txt"},
        {"", "download"},
        {".", "download"},
        {"..", "download"},
        {"\x01\x02", "download"},
        {" \u202E ", "download"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clean_file_name(c.suggested), c.cleaned) << c.suggested;
}

TEST(CleanFileName, LongNamesKeepTheirExtensionAndWholeCharacters) {
    std::string stem;
    for (int i = 0; i < 200; ++i)
        stem += "é"; // two bytes each
    // The input has 400 + 7 bytes and the limit is 255. Only the last extension is kept, so ".tar"
    // goes with the cut, and the stem must end between two-byte characters.
    std::string cleaned = clean_file_name(stem + ".tar.gz");
    EXPECT_LE(cleaned.size(), 255u);
    EXPECT_TRUE(cleaned.ends_with("é.gz")) << cleaned;
    // No character cut in half: every "é" whole.
    EXPECT_EQ((cleaned.size() - 3) % 2, 0u);
    std::string plain(400, 'x');
    EXPECT_EQ(clean_file_name(plain), std::string(255, 'x'));
    // A long "extension" is no extension: the name is cut at its end instead.
    std::string dotted = "a." + std::string(300, 'y');
    EXPECT_EQ(clean_file_name(dotted).size(), 255u);
    EXPECT_TRUE(clean_file_name(dotted).starts_with("a.y"));
}

// A blob: address carries its own origin, which wins over the page. A data: address has none, so
// the page's origin is used, and "this page" stands in when that is opaque too.
TEST(DownloadSite, NamesWhereTheBytesComeFrom) {
    struct Case {
        std::string url, page, site;
    } cases[] = {
        {"https://files.example.com/a/b.zip?x=1", "https://studio.example/", "https://files.example.com"},
        {"http://127.0.0.1:8080/x", "", "http://127.0.0.1:8080"},
        {"blob:https://studio.example/0b7e-42", "https://other.example/", "https://studio.example"},
        {"data:text/plain,hello", "https://studio.example/page", "https://studio.example"},
        {"data:text/plain,hello", "about:blank", "this page"},
        {"not a url", "", "this page"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_site(c.url, c.page), c.site) << c.url;
}

native::SaveRequest request(native::WebViewId webview, native::DownloadId download, std::string name) {
    return {webview, download, "https://files.example.com/" + name, name, "https://studio.example/"};
}

TEST(Downloads, OneSaveDialogPerWindowAtATime) {
    int folder_reads = 0;
    Downloads downloads([&] {
        ++folder_reads;
        return std::string("/home/u/Downloads");
    });
    EXPECT_TRUE(downloads.may_begin(1));
    auto first = downloads.question(1, request(7, 100, "a/b.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->directory, "/home/u/Downloads");
    EXPECT_EQ(first->file_name, "a_b.txt");
    EXPECT_EQ(first->detail, "From https://files.example.com");
    EXPECT_FALSE(first->title.empty());
    // While it is open, the window takes no other download; another window still does.
    EXPECT_FALSE(downloads.may_begin(1));
    // question() refuses by itself while a dialog is open, even if the caller didn't ask
    // may_begin() first.
    EXPECT_FALSE(downloads.question(1, request(7, 101, "c.txt")));
    EXPECT_TRUE(downloads.question(2, request(8, 102, "d.txt")));
    // Only the answer to its own dialog frees the window.
    downloads.on_answered(101);
    EXPECT_FALSE(downloads.may_begin(1));
    downloads.on_answered(100);
    EXPECT_TRUE(downloads.may_begin(1));
    EXPECT_FALSE(downloads.may_begin(2));
    // Frees the window without an answer to download 102, as for a window that goes away with its
    // dialog open.
    downloads.forget_window(2);
    EXPECT_TRUE(downloads.may_begin(2));
    EXPECT_EQ(folder_reads, 2); // read for each dialog shown, not for refused ones
}

TEST(Downloads, OnlyAFailureIsTold) {
    // An empty optional means success and gives no alert. An empty string is still a failure, just
    // without a reason, and the detail must then be filled with some other text.
    EXPECT_FALSE(Downloads::alert({7, 1, "/home/u/Downloads/a.txt", std::nullopt}));
    auto failed = Downloads::alert({7, 1, "/home/u/Downloads/a.txt", "No space left on device"});
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->text.find("a.txt"), std::string::npos);
    // The message names the file but not the folder it was saved to.
    EXPECT_EQ(failed->text.find("/home"), std::string::npos);
    EXPECT_EQ(failed->detail, "No space left on device");
    auto silent = Downloads::alert({7, 1, "b.bin", ""});
    ASSERT_TRUE(silent);
    EXPECT_NE(silent->text.find("b.bin"), std::string::npos);
    EXPECT_FALSE(silent->detail.empty());
}

} // namespace
} // namespace corvanta::web
