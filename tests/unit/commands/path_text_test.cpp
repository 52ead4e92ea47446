/*
 * Pins down path functions that work on text, mostly with tables of inputs and the exact strings
 * expected back. Most calls need strings alone; `resolve` also takes a callable that supplies the
 * current directory, so the tests pass in one that counts its reads and one that fails. Calls that
 * may fail go through `outcome`, which turns value or error into one string so that both fit the
 * same table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/path_text.hpp"

namespace {

using namespace corvanta;
namespace pt = corvanta::commands::path_text;

struct Case {
    std::string input;
    std::string expected;
};

TEST(PathText, Normalize) {
    // In "a/./b/../../c" the "." drops out and the two ".." cancel b and then a, leaving "c". The
    // row ending in a backslash expects it kept as part of the name, with a slash added after it.
    const Case cases[] = {
        {".", "."},
        {"..", ".."},
        {"./", "./"},
        {"", "."},
        {"/", "/"},
        {"a/b/", "a/b/"},
        {"a/b\\", "a/b\\/"},
        {"/a//b/./c/..", "/a/b"},
        {"a/./b/../../c", "c"},
        // Nothing to remove: a relative path keeps the ".." it starts with, the root stays put.
        {"../a/..", ".."},
        {"../../a", "../../a"},
        {"a/../..", ".."},
        {"/../a", "/a"},
        {"/a/../../..", "/"},
        // An empty result is the current directory, also with a trailing separator (never "/").
        {"a/..", "."},
        {"a/../", "./"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pt::normalize(c.input), c.expected) << "normalize(" << c.input << ")";
}

TEST(PathText, Join) {
    struct JoinCase {
        std::vector<std::string> parts;
        std::string expected;
    };
    // Parts are joined first and normalised after: "a/", "b", "../c" read as a/b/../c, which gives
    // "a/c".
    const JoinCase cases[] = {
        {{"a/", "b", "../c"}, "a/c"},
        {{"a", "b/"}, "a/b/"},
        // A later absolute part is appended, not a restart; an empty first part makes nothing absolute.
        {{"a", "/b"}, "a/b"},
        {{"", "a"}, "a"},
        {{"/", "a"}, "/a"},
        {{"a\\", "b"}, "a\\b"},
        {{"a", "..", ".."}, ".."},
        {{}, "."},
        {{"", ""}, "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pt::join(c.parts), c.expected) << testing::PrintToString(c.parts);
}

TEST(PathText, ResolveStartsFromTheCurrentDirectoryAndRestartsAtAnAbsolutePart) {
    int reads = 0;
    pt::CurrentDirectory cwd = [&]() -> Result<std::string> {
        ++reads;
        return std::string("/work/here");
    };
    struct ResolveCase {
        std::vector<std::string> parts;
        std::string expected;
    };
    // Unlike `normalize`, a trailing separator is dropped here: "./b/" ends as "b". Climbing four
    // levels from the two-level directory stops at the root.
    const ResolveCase cases[] = {
        {{}, "/work/here"},        {{"a", "./b/"}, "/work/here/a/b"},
        {{"../../../.."}, "/"},    {{"a", "/etc", "x/../y"}, "/etc/y"},
        {{"/a", "b", "/c"}, "/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pt::resolve(c.parts, cwd).value(), c.expected) << testing::PrintToString(c.parts);
    // Three of the five rows have no absolute part, so three reads means one for each of those and
    // none for the other two.
    EXPECT_EQ(reads, 3) << "the current directory was read for an absolute path";

    pt::CurrentDirectory gone = []() -> Result<std::string> {
        return Error::platform("No such file or directory");
    };
    auto failed = pt::resolve({"a"}, gone);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "failed to read current dir: No such file or directory");
    // An absolute part succeeds even with the failing callable, since the directory isn't needed.
    EXPECT_EQ(pt::resolve({"/a"}, gone).value(), "/a");
}

// Each answer, or the failure text in brackets.
template <typename F> std::string outcome(F&& f) {
    // The brackets keep an error text from passing for a path.
    auto result = f();
    return result.ok() ? result.value() : "[" + result.error().message + "]";
}

TEST(PathText, DirnameExtnameBasename) {
    const std::string no_parent = "[path does not have a parent]";
    const std::string no_extension = "[path does not have an extension]";
    const std::string no_basename = "[path does not have a basename]";
    // The last component is cut off without resolving "..", so "a/b/.." gives "a/b".
    const Case dirnames[] = {
        {"/x/report.pdf", "/x"}, {"/x/y/", "/x"},  {"/x", "/"},     {"a", "."},       {"a/b/..", "a/b"},
        {"a//b/./", "a"},        {"/", no_parent}, {"", no_parent}, {".", no_parent}, {"//", no_parent},
    };
    for (const auto& c : dirnames)
        EXPECT_EQ(outcome([&] { return pt::dirname(c.input); }), c.expected) << "dirname(" << c.input << ")";

    // A leading dot starts no extension, and a dot in an earlier component doesn't count.
    const Case extnames[] = {
        {"archive.tar.gz", "gz"}, {"/x/report.pdf", "pdf"},  {"a/.hidden.txt", "txt"},
        {"a.b/c", no_extension},  {"archive", no_extension}, {".bashrc", no_extension},
        {"x/..", no_extension},   {"/", no_extension},       {"dir.d/", "d"},
    };
    for (const auto& c : extnames)
        EXPECT_EQ(outcome([&] { return pt::extname(c.input); }), c.expected) << "extname(" << c.input << ")";

    struct BasenameCase {
        std::string path, ext, expected;
    };
    // The extension is matched as a plain suffix: "pdf" without its dot leaves "report.", and a
    // suffix that doesn't match leaves the name whole.
    const BasenameCase basenames[] = {
        {"/x/report.pdf", "", "report.pdf"},
        {"/x/report.pdf", ".pdf", "report"},
        {"/x/report.pdf", "pdf", "report."},
        {"/x/report.pdf", ".txt", "report.pdf"},
        {"/x/y/", "", "y"},
        {"a/./", "", "a"},
        {"/", "", no_basename},
        {"a/..", "", no_basename},
        {"", "", no_basename},
    };
    for (const auto& c : basenames)
        EXPECT_EQ(outcome([&] { return pt::basename(c.path, c.ext); }), c.expected)
            << "basename(" << c.path << ", " << c.ext << ")";
}

TEST(PathText, AppendAndIsAbsolute) {
    EXPECT_EQ(pt::append("/home/u", "a/b"), "/home/u/a/b");
    EXPECT_EQ(pt::append("/home/u/", "a"), "/home/u/a");
    // An absolute second path replaces the first, where `join` would append it.
    EXPECT_EQ(pt::append("/home/u", "/etc"), "/etc");
    EXPECT_EQ(pt::append("/home/u", ""), "/home/u");
    EXPECT_EQ(pt::append("/home/u", "../x"), "/home/u/../x") << "ordinary joining does not normalise";
    EXPECT_TRUE(pt::is_absolute("/a"));
    EXPECT_FALSE(pt::is_absolute("a/b"));
    EXPECT_FALSE(pt::is_absolute(""));
    EXPECT_FALSE(pt::is_absolute("\\a"));
}

} // namespace
