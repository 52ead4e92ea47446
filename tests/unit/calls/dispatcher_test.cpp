/*
 * Sends calls through a dispatcher set up with a small permission table and two echoing command
 * families, and checks who may call what. Each case varies the command, the origin and the names
 * of the window and web view, then compares the single answer. The echoed text shows which family
 * ran, which command it saw and how many grants came with it; a refusal is told apart by its
 * message. Further tests cover wrong invoke keys, which get no answer at all, and the splitting of
 * a command string into family and command.
 */
#include <gtest/gtest.h>

#include <optional>

#include "calls/dispatcher.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::calls;

// Every pattern must compile, because the results are dereferenced unchecked. With only `windows`
// given, the grant is for local pages; `remote` has to be set for the URL patterns to admit a page
// from elsewhere.
config::Grant grant(std::vector<const char*> windows, std::vector<const char*> webviews = {},
                    std::vector<const char*> remote_patterns = {}, bool remote = false) {
    config::Grant g;
    for (auto w : windows)
        g.window_patterns.push_back(*GlobPattern::compile(w));
    for (auto w : webviews)
        g.webview_patterns.push_back(*GlobPattern::compile(w));
    g.context.remote = remote;
    for (auto p : remote_patterns)
        g.context.url_patterns.push_back(*UrlPattern::compile(p));
    return g;
}

// Some entries are granted on purpose without anything to run them: no `tray` family is
// registered, and the `window` family has no `gone`. They get past the permission check and fail
// later, with a "not found" message in place of "not allowed". `remote|ping` is both allowed and
// denied, for overlapping URL patterns.
config::PermissionTable small_table() {
    config::PermissionTable table;
    table.allowed["plugin:window|title"] = {grant({"main"})};
    table.allowed["plugin:window|internal_toggle_maximize"] = {grant({"main"})};
    table.allowed["plugin:window|gone"] = {grant({"main"})};
    table.allowed["plugin:window|side"] = {grant({}, {"side-*"})};
    table.allowed["plugin:tray|new"] = {grant({"main"})};
    table.allowed["plugin:remote|ping"] = {grant({"main"}, {}, {"https://*.partner.example/*"}, true)};
    table.denied["plugin:remote|ping"] = {grant({}, {}, {"https://bad.partner.example/*"}, true)};
    return table;
}

// Answers "{family}:{command}" for the commands it knows.
class EchoFamily : public CommandFamily {
  public:
    EchoFamily(std::string name, const std::vector<std::string>& commands) : m_name(std::move(name)) {
        std::vector<CommandTable::Row> rows;
        // Each row captures `this`, so the family must not move once built. The tests create it
        // with `make_unique` and hand over the pointer, which leaves the object where it is.
        for (const auto& command : commands)
            rows.push_back({command, [this](Call& call) {
                                // The last part is the number of grants attached to the call, so
                                // `window:title:1` means that one grant matched.
                                call.resolver.resolve(m_name + ":" + call.command + ":" +
                                                      std::to_string(call.grants.size()));
                                return Status();
                            }});
        m_commands = CommandTable(std::move(rows));
    }
    std::string_view name() const override { return m_name; }
    const CommandTable& commands() const override { return m_commands; }

  private:
    std::string m_name;
    CommandTable m_commands;
};

constexpr const char* kKey = "0123456789abcdefghij";

class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() {
        EXPECT_TRUE(
            m_families
                .add(std::make_unique<EchoFamily>(
                         "window", std::vector<std::string>{"title", "internal_toggle_maximize", "side"}),
                     nullptr)
                .ok());
        EXPECT_TRUE(
            m_families.add(std::make_unique<EchoFamily>("remote", std::vector<std::string>{"ping"}), nullptr)
                .ok());
        // The registry is filled and frozen before the dispatcher is built on it; keep that order
        // when adding families.
        m_families.freeze();
        // The callback counts wrong invoke keys, the only trace such a call leaves for the tests.
        m_dispatcher.emplace(kKey, *Url::parse("https://studio.corvanta.app/?v=3"), small_table(), m_families,
                             [this] { ++m_wrong_keys; });
    }

    std::optional<CallAnswer> call(const std::string& command, const std::string& origin,
                                   const std::string& window = "main", const std::string& webview = "main",
                                   const std::string& key = kKey) {
        CallRequest request{command, 1, 2, *Url::parse(origin), Json::object(), {}, key};
        std::optional<CallAnswer> answer;
        // The web view's name goes into the caller ahead of the window's, the reverse of this
        // method's parameters. Mixing them up would break the `side-1` cases, where only the web
        // view's name is granted.
        m_dispatcher->dispatch({1, webview, 1, window}, std::move(request),
                               [&](CallAnswer a) { answer = std::move(a); });
        return answer;
    }

    FamilyRegistry m_families;
    int m_wrong_keys = 0;
    // Held in an optional because it can be built only after the families are registered in the
    // constructor body. Being declared after `m_families`, it is also destroyed before them.
    std::optional<Dispatcher> m_dispatcher;
};

struct AclCase {
    const char* command;
    const char* origin;
    const char* window;
    const char* webview;
    bool ok;
    const char* text; // the result, or the rejection message
};

// `DispatcherTest` already derives from `::testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would add a second `Test` base.
class DispatcherAcl : public DispatcherTest, public ::testing::WithParamInterface<AclCase> {};

TEST_P(DispatcherAcl, DecidesAndRoutes) {
    const auto& c = GetParam();
    auto answer = call(c.command, c.origin, c.window, c.webview);
    // A refused call is answered too, with an error. No answer at all would be a failure here.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, c.ok ? CallAnswer::Kind::Json : CallAnswer::Kind::Error);
    EXPECT_EQ(answer->value, Json(c.text));
}

// The dispatcher was given this address with `/?v=3` added, so the cases also show that path and
// query play no part in recognising the studio's pages.
constexpr const char* kStudio = "https://studio.corvanta.app";
constexpr const char* kNotAllowedTitle = "Command plugin:window|title not allowed by ACL";

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherAcl,
    ::testing::Values(
        AclCase{"plugin:window|title", kStudio, "main", "main", true, "window:title:1"},
        AclCase{"plugin:window|title", "https://studio.corvanta.app:443", "main", "main", true,
                "window:title:1"},
        AclCase{"plugin:window|title", "nuvet://localhost", "main", "main", true, "window:title:1"},
        AclCase{"plugin:window|title", "https://other.example", "main", "main", false, kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://studio.corvanta.app:8443", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://www.studio.corvanta.app", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "http://studio.corvanta.app", "main", "main", false, kNotAllowedTitle},
        // Look-alikes of the studio's address and of the shell's own: remote.
        AclCase{"plugin:window|title", "https://studio.corvanta.app.evil.example", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://studio.corvanta.app@evil.example", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://evil.example/#https://studio.corvanta.app", "main", "main",
                false, kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://studio.corvanta.app.", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "blob:https://studio.corvanta.app/0b8e", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "http://studio.corvanta.app:443", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "nuvet://localhost.evil.example", "main", "main", false,
                kNotAllowedTitle},
        AclCase{"plugin:window|title", "https://localhost", "main", "main", false, kNotAllowedTitle},
        AclCase{"plugin:window|title", "HTTPS://STUDIO.Corvanta.APP/x?y", "main", "main", true,
                "window:title:1"},
        AclCase{"plugin:window|title", kStudio, "second", "main", false, kNotAllowedTitle},
        AclCase{"plugin:window|title", kStudio, "Main", "main", false, kNotAllowedTitle},
        AclCase{"plugin:window|side", kStudio, "other", "side-1", true, "window:side:1"},
        AclCase{"plugin:window|side", kStudio, "side-1", "main", false,
                "Command plugin:window|side not allowed by ACL"},
        AclCase{"plugin:window", kStudio, "main", "main", false, "Command plugin:window not allowed by ACL"},
        AclCase{"plugin:window|title|x", kStudio, "main", "main", false,
                "Command plugin:window|title|x not allowed by ACL"},
        AclCase{"plugin:window|set_title", kStudio, "main", "main", false,
                "Command plugin:window|set_title not allowed by ACL"},
        AclCase{"plugin:log|log", kStudio, "main", "main", false,
                "Command plugin:log|log not allowed by ACL"},
        AclCase{"plugin:tray|new", kStudio, "main", "main", false, "plugin tray not found"},
        AclCase{"plugin:window|gone", kStudio, "main", "main", false, "Command gone not found"},
        AclCase{"do_something", kStudio, "main", "main", false, "Command do_something not found"},
        AclCase{"do_something", "https://other.example", "main", "main", false,
                "Command do_something not allowed by ACL"},
        AclCase{"plugin:__NUVET_CHANNEL__|fetch", "https://other.example", "any", "any", false,
                "plugin __NUVET_CHANNEL__ not found"},
        // Remote grants: the URL pattern decides, a denied pattern wins.
        AclCase{"plugin:remote|ping", "https://a.partner.example", "main", "main", true, "remote:ping:1"},
        AclCase{"plugin:remote|ping", "https://partner.example", "main", "main", false,
                "Command plugin:remote|ping not allowed by ACL"},
        AclCase{"plugin:remote|ping", "https://bad.partner.example", "main", "main", false,
                "Command plugin:remote|ping not allowed by ACL"},
        AclCase{"plugin:remote|ping", kStudio, "main", "main", false,
                "Command plugin:remote|ping not allowed by ACL"}));

// Wrong in the first, a middle or the last byte, too short, too long: each key is compared whole.
TEST_F(DispatcherTest, WrongInvokeKeyGetsNoAnswerAndIsReported) {
    // The right key is 20 characters long. The variants keep that length with one character
    // changed, or are 0, 1, 19 or 21 long, so neither a matching prefix nor a matching length is
    // enough.
    for (std::string wrong : {"X123456789abcdefghij", "0123456789Xbcdefghij", "0123456789abcdefghiX", "",
                              "0123456789abcdefghij0", "0123456789abcdefghi", "x"}) {
        m_wrong_keys = 0;
        // The same command, origin and names succeed with the right key, so the missing answer
        // comes from the key alone.
        EXPECT_FALSE(call("plugin:window|title", kStudio, "main", "main", wrong).has_value()) << wrong;
        EXPECT_EQ(m_wrong_keys, 1) << wrong;
        EXPECT_FALSE(m_dispatcher->invoke_key_matches(wrong)) << wrong;
    }
    EXPECT_TRUE(m_dispatcher->invoke_key_matches(kKey));
}

TEST(SplitFamilyCommand, SplitsAtBars) {
    // Without the `plugin:` prefix there is no family, and the result is empty.
    EXPECT_FALSE(split_family_command("title").has_value());
    auto a = split_family_command("plugin:window|title");
    EXPECT_EQ(a->family, "window");
    EXPECT_EQ(a->command, "title");
    auto b = split_family_command("plugin:window");
    EXPECT_EQ(b->family, "window");
    // A prefix without a bar still names a family and leaves the command empty.
    EXPECT_EQ(b->command, "");
    auto c = split_family_command("plugin:window|title|x");
    // Whatever follows a second bar is left out of the command.
    EXPECT_EQ(c->command, "title");
}

} // namespace
