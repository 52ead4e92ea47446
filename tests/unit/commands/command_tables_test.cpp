// Every registered family's command table against the permission table: a page command without
// its permission, or a permission that names no command, is a fault unless one of the lists below
// says why.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/startup.hpp"
#include "config/permission_table_data.hpp"
#include "doubles/fake_backend.hpp"
#include "page_scripts/protocol_names.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;
using Commands = std::map<std::string, std::set<std::string>>; // family -> command names

// Families whose commands come with issues still to land. Their permissions are not checked yet,
// and each must still have no commands: the day one gets its table, it leaves this list.
const std::set<std::string> kPending = {};

// Families with permissions that the program never registers.
const std::set<std::string> kUnregistered = {"tray", "log"};

// Granted commands that no family answers: the page gets "Command … not found".
const std::set<std::string> kGrantedNotFound = {
    "plugin:app|register_listener",         "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows", "plugin:webview|internal_toggle_devtools",
    "plugin:window|activity_name",          "plugin:window|scene_identifier"};

// Permissions, never granted, whose command has no row in any command table.
const std::set<std::string> kNoRow = {"plugin:window|set_overlay_icon"};

// Page commands that pass the access check without a permission.
const std::set<std::string> kWithoutPermission = {std::string(page_scripts::kChannelFetchCommand)};

// The families and commands as the program registers them.
Commands registered_commands() {
    auto commands = std::make_shared<Commands>();
    app::StartOptions options;
    options.make_backend = [] { return std::make_shared<FakeBackend>(); };
    options.stderr_line = [](const std::string&) {};
    options.setup_hook = [commands](app::Application& application) -> Status {
        application.families().for_each([&](calls::CommandFamily& family) {
            auto& names = (*commands)[std::string(family.name())];
            for (auto name : family.commands().names())
                names.emplace(name);
        });
        return {};
    };
    EXPECT_EQ(app::run_application(std::move(options)), 0);
    return *commands;
}

std::string short_name(const std::string& family_identifier) {
    auto colon = family_identifier.find(':');
    return colon == std::string::npos ? family_identifier : family_identifier.substr(colon + 1);
}

std::string permission_of(const std::string& command) {
    std::string id = "allow-" + command;
    for (char& c : id)
        if (c == '_')
            c = '-';
    return id;
}

std::string key_of(const std::string& family, const std::string& command) {
    return "plugin:" + family + "|" + command;
}

class CommandTables : public ::testing::Test {
  protected:
    Commands registered = registered_commands();
    config::PermissionTable table = *config::build_permission_table();

    bool has_permission(const std::string& family, const std::string& command) const {
        auto it = table.families.find("core:" + family);
        if (it == table.families.end())
            it = table.families.find(family);
        if (it == table.families.end())
            return false;
        auto record = it->second.permissions.find(permission_of(command));
        return record != it->second.permissions.end() &&
               record->second.allowed_commands == std::vector<std::string>{command};
    }
    bool has_row(const std::string& family, const std::string& command) const {
        auto it = registered.find(family);
        return it != registered.end() && it->second.contains(command);
    }
    bool granted(const std::string& key) const { return table.allowed.contains(key); }
};

TEST_F(CommandTables, EveryPageCommandHasItsPermission) {
    ASSERT_FALSE(registered.empty());
    for (const auto& [family, commands] : registered)
        for (const auto& command : commands) {
            if (kWithoutPermission.contains(key_of(family, command)))
                continue;
            EXPECT_TRUE(has_permission(family, command)) << key_of(family, command);
        }
}

TEST_F(CommandTables, EveryPermissionNamesACommandOrSaysWhyNot) {
    std::size_t checked = 0;
    for (const auto& [identifier, family] : table.families)
        for (const auto& [id, record] : family.permissions)
            for (const auto& command : record.allowed_commands) {
                std::string name = short_name(identifier);
                std::string key = key_of(name, command);
                if (kUnregistered.contains(name)) {
                    EXPECT_FALSE(registered.contains(name)) << key;
                } else if (kGrantedNotFound.contains(key)) {
                    EXPECT_TRUE(granted(key)) << key;
                    EXPECT_FALSE(has_row(name, command)) << key;
                } else if (kNoRow.contains(key)) {
                    EXPECT_FALSE(granted(key)) << key;
                    EXPECT_FALSE(has_row(name, command)) << key;
                } else if (!kPending.contains(name)) {
                    EXPECT_TRUE(has_row(name, command)) << key;
                    ++checked;
                }
            }
    // every registered family: event, path, app, resources, window, webview, image and menu
    EXPECT_EQ(checked, 144u);
}

// The lists above stay true: no stale entry hides a fault.
TEST_F(CommandTables, TheListsNameRealPermissionsAndFamilies) {
    for (const auto& family : kPending) {
        ASSERT_TRUE(registered.contains(family)) << family;
        EXPECT_TRUE(registered.at(family).empty()) << family << " has commands: take it off the pending list";
    }
    for (const auto& family : kUnregistered) {
        EXPECT_FALSE(registered.contains(family)) << family;
        EXPECT_TRUE(table.families.contains(family) || table.families.contains("core:" + family)) << family;
    }
    for (const auto* list : {&kGrantedNotFound, &kNoRow})
        for (const auto& key : *list) {
            auto bar = key.find('|');
            std::string family = key.substr(7, bar - 7), command = key.substr(bar + 1);
            EXPECT_TRUE(has_permission(family, command)) << key;
        }
    for (const auto& key : kWithoutPermission) {
        EXPECT_FALSE(granted(key)) << key;
        auto bar = key.find('|');
        EXPECT_TRUE(has_row(key.substr(7, bar - 7), key.substr(bar + 1))) << key;
    }
}

} // namespace
