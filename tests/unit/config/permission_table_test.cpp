/*
 * Checks the permission table in two layers. The families hold the records and default sets that
 * can be referred to; the allowed map holds the commands that are in fact granted, keyed like
 * plugin:window|title. The tests first fix the shape of the records and sets, then compare the
 * granted keys with a written-out list, and last look at the grants and at single keys. All of
 * them read one table that is built once per suite and shared through a static pointer, so a test
 * must not change it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "config/permission_table_data.hpp"

namespace {

using corvanta::config::PermissionTable;

class PermissionTableTest : public ::testing::Test {
  protected:
    // GoogleTest calls this once before the first test of a suite. The parameterised suite further
    // down inherits it and so builds a table of its own.
    static void SetUpTestSuite() {
        auto built = corvanta::config::build_permission_table();
        ASSERT_TRUE(built.ok()) << built.error().message;
        table = new PermissionTable(std::move(built).value());
    }
    static void TearDownTestSuite() {
        delete table;
        // Cleared because a later suite that derives from this fixture uses the same pointer
        // again.
        table = nullptr;
    }
    static PermissionTable* table;
};

PermissionTable* PermissionTableTest::table = nullptr;

// Extraction skips any run of white space, so the spaces at the joins of the literals below yield
// no empty words, and an empty text gives an empty list.
std::vector<std::string> split(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

TEST_F(PermissionTableTest, HasElevenFamiliesWithTheirRecordCounts) {
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"core", 0},           {"core:app", 30},  {"core:event", 8},
        {"core:image", 10},    {"core:menu", 44}, {"core:path", 16},
        {"core:resources", 2}, {"core:tray", 24}, {"core:webview", 36},
        {"core:window", 156},  {"log", 2}};
    // Collected as a vector of pairs, so the comparison covers the order in which the families are
    // iterated as well as their ids and counts.
    std::vector<std::pair<std::string, std::size_t>> actual;
    std::size_t total = 0;
    for (const auto& [id, family] : table->families) {
        actual.emplace_back(id, family.permissions.size());
        total += family.permissions.size();
        EXPECT_TRUE(family.named_sets.empty()) << id;
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(total, 328u);
}

// Every record names one command, in the allow or the deny list according to its prefix, and the
// identifier is the command with "-" for "_"; each command has both records.
TEST_F(PermissionTableTest, EveryRecordHasTheAllowOrDenyShape) {
    for (const auto& [family_id, family] : table->families) {
        for (const auto& [id, record] : family.permissions) {
            EXPECT_EQ(id, record.identifier);
            EXPECT_FALSE(record.version.has_value()) << id;
            EXPECT_FALSE(record.description.has_value()) << id;
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a prefix test that does not scan the rest of the id.
            bool allow = id.rfind("allow-", 0) == 0;
            bool deny = id.rfind("deny-", 0) == 0;
            // Exactly one prefix must be present. An id with neither would otherwise be treated as
            // a deny record below.
            ASSERT_TRUE(allow != deny) << family_id << " " << id;
            const auto& named = allow ? record.allowed_commands : record.denied_commands;
            const auto& other = allow ? record.denied_commands : record.allowed_commands;
            ASSERT_EQ(named.size(), 1u) << id;
            EXPECT_TRUE(other.empty()) << id;
            // For allow-set-title the command is set_title; the replacement makes it set-title,
            // which gives back the id and the twin deny-set-title.
            std::string suffix = named[0];
            std::replace(suffix.begin(), suffix.end(), '_', '-');
            EXPECT_EQ(id, (allow ? "allow-" : "deny-") + suffix);
            std::string twin = allow ? "deny-" + suffix : "allow-" + suffix;
            // Since each id must find its twin, records come in pairs: the 156 of core:window
            // stand for 78 commands.
            EXPECT_TRUE(family.permissions.count(twin)) << twin;
        }
    }
    const auto& title = table->families.at("core:window").permissions.at("allow-set-title");
    EXPECT_EQ(title.allowed_commands, std::vector<std::string>{"set_title"});
}

TEST_F(PermissionTableTest, DefaultSetsKeepTheirStoredOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"core",
         "core:path:default core:event:default core:window:default core:webview:default "
         "core:app:default core:image:default core:resources:default core:menu:default core:tray:default"},
        {"core:app", "allow-version allow-name allow-nuvet-version allow-identifier allow-bundle-type "
                     "allow-register-listener allow-remove-listener allow-supports-multiple-windows"},
        {"core:event", "allow-listen allow-unlisten allow-emit allow-emit-to"},
        {"core:path", "allow-resolve-directory allow-resolve allow-normalize allow-join allow-dirname "
                      "allow-extname allow-basename allow-is-absolute"},
        {"core:webview",
         "allow-get-all-webviews allow-webview-position allow-webview-size allow-internal-toggle-devtools"},
        {"log", "allow-log"},
    };
    for (const auto& [family, words] : expected) {
        const auto& set = table->families.at(family).default_set;
        // Fatal, because the next line reads through the optional.
        ASSERT_TRUE(set.has_value()) << family;
        EXPECT_EQ(set->permissions, split(words)) << family;
    }
    // Every set is named "default", has no description, and names only existing records.
    for (const auto& [id, family] : table->families) {
        ASSERT_TRUE(family.default_set.has_value()) << id;
        EXPECT_EQ(family.default_set->identifier, "default");
        EXPECT_EQ(family.default_set->description, "");
        // The members of core are the default sets of other families, such as core:path:default,
        // and core has no records of its own to look them up in.
        if (id == "core")
            continue;
        for (const auto& member : family.default_set->permissions)
            EXPECT_TRUE(family.permissions.count(member)) << id << " " << member;
    }
    // These sizes return in the next test, where window, menu and tray contribute 28, 22 and 12
    // granted commands.
    EXPECT_EQ(table->families.at("core:window").default_set->permissions.size(), 28u);
    EXPECT_EQ(table->families.at("core:menu").default_set->permissions.size(), 22u);
    EXPECT_EQ(table->families.at("core:tray").default_set->permissions.size(), 12u);
}

TEST_F(PermissionTableTest, GrantsExactlyTheExpandedCoreDefaultSetInByteOrder) {
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"app", "bundle_type identifier name nuvet_version register_listener remove_listener "
                "supports_multiple_windows version"},
        {"event", "emit emit_to listen unlisten"},
        {"image", "from_bytes from_path new rgba size"},
        {"menu",
         "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
         "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
         "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
        {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
        {"resources", "close"},
        {"tray",
         "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
         "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
        {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
        {"window",
         "activity_name available_monitors current_monitor cursor_position get_all_windows "
         "inner_position inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated "
         "is_enabled is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized "
         "is_resizable is_visible monitor_from_point outer_position outer_size primary_monitor "
         "scale_factor scene_identifier theme title"},
    };
    // A key drops the core: part of the family id and keeps the underscores of the command:
    // allow-inner-size of core:window becomes plugin:window|inner_size.
    std::vector<std::string> expected;
    for (const auto& [family, commands] : groups)
        for (const auto& command : split(commands))
            expected.push_back("plugin:" + family + "|" + command);
    // The groups add up as 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28 = 92, so a word lost from the list
    // above is noticed here and not blamed on the table.
    ASSERT_EQ(expected.size(), 92u);
    ASSERT_TRUE(std::is_sorted(expected.begin(), expected.end())) << "the list above is in byte order";

    std::vector<std::string> actual;
    for (const auto& [key, grants] : table->allowed)
        actual.push_back(key);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(table->denied.empty());
    EXPECT_TRUE(table->command_scopes.empty());
    EXPECT_TRUE(table->global_scopes.empty());
}

TEST_F(PermissionTableTest, EachGrantIsLocalToTheMainWindow) {
    for (const auto& [key, grants] : table->allowed) {
        // Fatal, because grants[0] is read next; the same holds for the window patterns below.
        ASSERT_EQ(grants.size(), 1u) << key;
        const auto& grant = grants[0];
        EXPECT_FALSE(grant.scope_id.has_value()) << key;
        ASSERT_EQ(grant.window_patterns.size(), 1u) << key;
        EXPECT_EQ(grant.window_patterns[0].text(), "main");
        EXPECT_TRUE(grant.webview_patterns.empty()) << key;
        EXPECT_FALSE(grant.context.remote) << key;
        EXPECT_TRUE(grant.context.url_patterns.empty()) << key;
    }
    // The loop has already required the pattern text main for each grant, so a single grant is
    // enough to try the matching itself.
    const auto& pattern = table->allowed.at("plugin:window|title")[0].window_patterns[0];
    EXPECT_TRUE(pattern.matches("main"));
    // Matching is on the whole label and respects case: neither a longer label such as main2 nor
    // an empty one may pass.
    for (const char* other : {"Main", "main2", "", "settings"})
        EXPECT_FALSE(pattern.matches(other)) << other;
}

struct GrantCase {
    const char* key;
    bool granted;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class PermissionTableGrant : public PermissionTableTest, public ::testing::WithParamInterface<GrantCase> {};

// Having a record is not the same as being granted: allow-set-title exists in core:window, yet
// plugin:window|set_title must have no key. Likewise log has a default set, but the core set does
// not include it, so plugin:log|log is absent.
TEST_P(PermissionTableGrant, HasAKeyOnlyForGrantedCommands) {
    EXPECT_EQ(table->allowed.count(GetParam().key) == 1, GetParam().granted) << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionTableGrant,
    ::testing::Values(GrantCase{"plugin:window|title", true}, GrantCase{"plugin:window|set_title", false},
                      GrantCase{"plugin:window|internal_toggle_maximize", true},
                      GrantCase{"plugin:window|toggle_maximize", false},
                      GrantCase{"plugin:window|close", false}, GrantCase{"plugin:tray|new", true},
                      GrantCase{"plugin:tray|set_title", true}, GrantCase{"plugin:log|log", false},
                      GrantCase{"plugin:app|version", true}, GrantCase{"plugin:app|app_hide", false},
                      GrantCase{"plugin:app|default_window_icon", false},
                      GrantCase{"plugin:webview|create_webview_window", false},
                      GrantCase{"plugin:resources|close", true},
                      GrantCase{"plugin:core:window|title", false}));

} // namespace
