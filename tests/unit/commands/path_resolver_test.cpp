/*
 * Checks which directory each numeric code resolves to under the macOS and XDG layouts, and how a
 * path given by the caller is combined with it. Each test edits a plain `Process` value and asks
 * it for an answer, which builds a new resolver from the current fields, so edits between two
 * questions take effect. Failures come back as bracketed text, which lets one table hold both
 * directories and errors. Later tests cover where the home and resource directories come from and
 * the stricter rules for paths below the resource directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "commands/path_resolver.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::commands;
using Environment = std::map<std::string, std::string, std::less<>>;

const char* const kUnknown = "[unknown path]";

// A resolver over a made-up process: the environment, user database and executable are the
// test's.
struct Process {
    // The home here differs from `database_home`, so an answer shows which source was used. The
    // transparent comparator lets `find` take a `string_view` without building a string.
    Environment environment{{"HOME", "/Users/ana"}, {"TMPDIR", "/var/folders/x/T/"}};
    std::optional<std::string> database_home = "/Users/db";
    std::optional<std::string> executable = "/Applications/Corvanta.app/Contents/MacOS/corvanta-studio";

    PathResolver resolver(DirectoryLayout layout) const {
        // The lambdas capture copies, so a resolver does not depend on the `Process` outliving it
        // and does not see edits made after it was built.
        PathInputs inputs{[env = environment](std::string_view name) -> std::optional<std::string> {
                              auto it = env.find(name);
                              return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
                          },
                          [home = database_home] { return home; }, executable, "com.corvanta.studio",
                          "corvanta-studio"};
        return PathResolver(std::move(inputs), layout);
    }
    std::string answer(DirectoryLayout layout, int code,
                       std::optional<std::string> path = std::nullopt) const {
        // Plain integers are cast to the enum so that the tables can be keyed by the numeric codes
        // callers send.
        auto result = resolver(layout).resolve_directory(static_cast<BaseDirectory>(code), path);
        return result.ok() ? result.value() : "[" + result.error().message + "]";
    }
};

// Codes 3, 4 and 5 share one folder on macOS, and so do 13, 14 and 15 with the identifier added.
// The temporary directory keeps the trailing slash of TMPDIR. 19, 22 and 23 have no macOS
// directory.
TEST(PathResolver, TheMacOSLayout) {
    Process process;
    const std::string support = "/Users/ana/Library/Application Support";
    const std::map<int, std::string> expected = {
        {1, "/Users/ana/Music"},
        {2, "/Users/ana/Library/Caches"},
        {3, support},
        {4, support},
        {5, support},
        {6, "/Users/ana/Documents"},
        {7, "/Users/ana/Downloads"},
        {8, "/Users/ana/Pictures"},
        {9, "/Users/ana/Public"},
        {10, "/Users/ana/Movies"},
        {11, "/Applications/Corvanta.app/Contents/Resources"},
        {12, "/var/folders/x/T/"},
        {13, support + "/com.corvanta.studio"},
        {14, support + "/com.corvanta.studio"},
        {15, support + "/com.corvanta.studio"},
        {16, "/Users/ana/Library/Caches/com.corvanta.studio"},
        {17, "/Users/ana/Library/Logs/com.corvanta.studio"},
        {18, "/Users/ana/Desktop"},
        {19, kUnknown},
        {20, "/Users/ana/Library/Fonts"},
        {21, "/Users/ana"},
        {22, kUnknown},
        {23, kUnknown},
    };
    // A map silently drops a repeated key, so the size check catches a duplicated code as well as
    // one left out.
    ASSERT_EQ(expected.size(), 23u);
    for (const auto& [code, directory] : expected)
        EXPECT_EQ(process.answer(DirectoryLayout::MacOS, code), directory) << "code " << code;
}

TEST(PathResolver, TheXdgLayoutWithDefaultsAndVariables) {
    Process process;
    // Replacing the whole map also removes TMPDIR, so 12 shows its default, /tmp. Code 22 has no
    // default and stays unknown until XDG_RUNTIME_DIR is set below.
    process.environment = {{"HOME", "/home/ana"}};
    process.executable = "/usr/local/bin/corvanta-studio";
    const std::map<int, std::string> defaults = {
        {1, "/home/ana/Music"},
        {2, "/home/ana/.cache"},
        {3, "/home/ana/.config"},
        {4, "/home/ana/.local/share"},
        {5, "/home/ana/.local/share"},
        {6, "/home/ana/Documents"},
        {7, "/home/ana/Downloads"},
        {8, "/home/ana/Pictures"},
        {9, "/home/ana/Public"},
        {10, "/home/ana/Videos"},
        {11, "/usr/local/share/corvanta-studio"},
        {12, "/tmp"},
        {13, "/home/ana/.config/com.corvanta.studio"},
        {14, "/home/ana/.local/share/com.corvanta.studio"},
        {15, "/home/ana/.local/share/com.corvanta.studio"},
        {16, "/home/ana/.cache/com.corvanta.studio"},
        {17, "/home/ana/.local/state/com.corvanta.studio/logs"},
        {18, "/home/ana/Desktop"},
        {19, "/home/ana/.local/bin"},
        {20, "/home/ana/.local/share/fonts"},
        {21, "/home/ana"},
        {22, kUnknown},
        {23, "/home/ana/Templates"},
    };
    ASSERT_EQ(defaults.size(), 23u);
    for (const auto& [code, directory] : defaults)
        EXPECT_EQ(process.answer(DirectoryLayout::Xdg, code), directory) << "code " << code;

    // HOME stays in place, so a variable that is refused can fall back to its default: the
    // relative XDG_CACHE_HOME is passed over and code 2 is still /home/ana/.cache. Fonts have no
    // variable of their own here and follow XDG_DATA_HOME to /data/fonts.
    process.environment.insert({{"XDG_CONFIG_HOME", "/cfg"},
                                {"XDG_DATA_HOME", "/data"},
                                {"XDG_CACHE_HOME", "relative/is/ignored"},
                                {"XDG_STATE_HOME", "/state"},
                                {"XDG_MUSIC_DIR", "/media/music"},
                                {"XDG_TEMPLATES_DIR", "/tpl"},
                                {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                {"TMPDIR", "/scratch"}});
    const std::map<int, std::string> set = {
        {1, "/media/music"},
        {2, "/home/ana/.cache"},
        {12, "/scratch"},
        {13, "/cfg/com.corvanta.studio"},
        {15, "/data/com.corvanta.studio"},
        {17, "/state/com.corvanta.studio/logs"},
        {20, "/data/fonts"},
        {22, "/run/user/1000"},
        {23, "/tpl"},
    };
    for (const auto& [code, directory] : set)
        EXPECT_EQ(process.answer(DirectoryLayout::Xdg, code), directory) << "code " << code;
}

TEST(PathResolver, HomeFromTheEnvironmentElseTheUserDatabaseElseUnknown) {
    Process process;
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 21), "/Users/ana");
    // An empty HOME counts as unset; used as it stands, it would give an empty home instead of the
    // database's.
    process.environment["HOME"] = "";
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 21), "/Users/db");
    process.environment.erase("HOME");
    EXPECT_EQ(process.answer(DirectoryLayout::Xdg, 6), "/Users/db/Documents");
    process.database_home.reset();
    // With both sources gone, directories built on the home must fail in either layout and not
    // come back as a path with an empty front, such as /Music.
    for (auto layout : {DirectoryLayout::MacOS, DirectoryLayout::Xdg})
        for (int code : {1, 3, 14, 17, 21})
            EXPECT_EQ(process.answer(layout, code), kUnknown) << "code " << code;
    // Neither the temporary nor the resource directory depends on a home.
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 12), "/var/folders/x/T/");
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 11), "/Applications/Corvanta.app/Contents/Resources");
    process.environment.erase("TMPDIR");
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 12), "/tmp");
}

TEST(PathResolver, TheResourceDirectoryFollowsTheExecutable) {
    struct Case {
        DirectoryLayout layout;
        std::optional<std::string> executable;
        std::string expected;
    };
    // On macOS an executable in Contents/MacOS leads to the neighbouring Resources; under XDG one
    // in `bin` leads to `share` beside it plus the binary name. Otherwise the executable's own
    // folder is used, which for /corvanta-studio is the root. An absent or relative executable
    // path gives no answer.
    const Case cases[] = {
        {DirectoryLayout::MacOS, "/Applications/X.app/Contents/MacOS/x",
         "/Applications/X.app/Contents/Resources"},
        {DirectoryLayout::MacOS, "/Users/ana/build/corvanta-studio", "/Users/ana/build"},
        {DirectoryLayout::Xdg, "/usr/bin/corvanta-studio", "/usr/share/corvanta-studio"},
        {DirectoryLayout::Xdg, "/opt/corvanta/bin/corvanta-studio", "/opt/corvanta/share/corvanta-studio"},
        {DirectoryLayout::Xdg, "/work/build/corvanta-studio", "/work/build"},
        {DirectoryLayout::Xdg, "/corvanta-studio", "/"},
        {DirectoryLayout::Xdg, std::nullopt, kUnknown},
        {DirectoryLayout::Xdg, "relative/corvanta-studio", kUnknown},
    };
    for (const auto& c : cases) {
        Process process;
        process.executable = c.executable;
        EXPECT_EQ(process.answer(c.layout, 11), c.expected) << c.executable.value_or("(none)");
    }
}

TEST(PathResolver, APathIsAppendedAndAnAbsoluteOneReplacesTheBase) {
    Process process;
    const std::string app_data = "/Users/ana/Library/Application Support/com.corvanta.studio";
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 14), app_data);
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 14, "/etc"), "/etc");
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 14, "logs/today.txt"), app_data + "/logs/today.txt");
    // An empty path leaves the base as it is, with no slash added at the end.
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 14, ""), app_data);
    // An unknown base stays an error even when a relative path is supplied.
    EXPECT_EQ(process.answer(DirectoryLayout::MacOS, 19, "x"), kUnknown);
}

// Whatever a page writes, the answer below Resource names something inside the resource folder.
TEST(PathResolver, APathBelowResourceCannotClimbOut) {
    Process process;
    const std::string resources = "/Applications/Corvanta.app/Contents/Resources";
    // Names are rewritten, not resolved: `..` becomes `_up_` without cancelling the name before
    // it, a leading slash becomes `_root_`, and empty or `.` parts vanish. So a/../../.. gives
    // /a/_up_/_up_/_up_. A backslash is an ordinary character. A name ends at its NUL, so `..`
    // followed by NUL and `secret` still counts as `..`; those two cases pass a length because a C
    // string would stop at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"../a/./b", "/_up_/a/b"},
        {"..", "/_up_"},
        {"a/../../..", "/a/_up_/_up_/_up_"},
        {"/etc/passwd", "/_root_/etc/passwd"},
        {"//etc//../x", "/_root_/etc/_up_/x"},
        {"./", ""},
        {"", ""},
        {".hidden/..x/x..", "/.hidden/..x/x.."},
        {"..\\..\\x", "/..\\..\\x"},
        {std::string("..\0/x", 5), "/_up_/x"},
        {std::string("a/..\0secret/b", 13), "/a/_up_/b"},
    };
    for (const auto& [path, tail] : cases) {
        auto answer = process.answer(DirectoryLayout::MacOS, 11, path);
        EXPECT_EQ(answer, resources + tail) << testing::PrintToString(path);
        // Checks the rule itself, apart from the expected text. `at` rests on a slash and `next`
        // on the following one or the end: for the tail /_up_/x the names seen are `_up_` and `x`.
        // An empty tail skips the loop.
        for (std::size_t at = resources.size(); at < answer.size();) {
            auto next = std::min(answer.find('/', at + 1), answer.size());
            auto name = answer.substr(at + 1, next - at - 1);
            EXPECT_TRUE(name != ".." && name != "." && name.find('\0') == std::string::npos) << answer;
            at = next;
        }
    }
}

} // namespace
