/*
 * Checks the record that build_configuration() produces, section by section: identity, window,
 * security, addresses and bundle. The fixture builds a fresh record before each test, so the tests
 * share no state and can run in any order. Where a second source gives the same facts, the record
 * is compared with it: the package identity for name and version, read_window_entry for the
 * window.
 */
#include <gtest/gtest.h>

#include "config/configuration.hpp"
#include "config/package_identity.hpp"
#include "config/window_entry_reader.hpp"

namespace {

namespace cfg = corvanta::config;

class ConfigurationTest : public ::testing::Test {
  protected:
    // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test
    // reads a record that was left default-constructed.
    void SetUp() override {
        auto built = cfg::build_configuration();
        ASSERT_TRUE(built.ok()) << built.error().message;
        record = std::move(built).value();
    }
    cfg::ConfigurationRecord record;
};

TEST_F(ConfigurationTest, CarriesTheProgramsIdentity) {
    EXPECT_FALSE(record.schema.has_value());
    EXPECT_EQ(record.product_name, "corvanta-studio");
    EXPECT_FALSE(record.main_executable_name.has_value());
    EXPECT_EQ(record.version, "1.0.7");
    EXPECT_EQ(record.identifier, "com.corvanta.studio");
    EXPECT_TRUE(record.plugins.empty());
    // The package identity names the program with the same texts.
    auto identity = cfg::build_package_identity();
    ASSERT_TRUE(identity.ok());
    EXPECT_EQ(identity->name, *record.product_name);
    EXPECT_EQ(identity->version_text(), *record.version);
}

TEST_F(ConfigurationTest, MainWindowDiffersFromTheDefaultsOnlyInTitleAndUserAgent) {
    // Fatal, because windows[0] on the next line would be out of range in an empty list.
    ASSERT_EQ(record.app.windows.size(), 1u);
    const auto& main = record.app.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "Corvanta");
    ASSERT_TRUE(main.user_agent.has_value());
    // The two literals below join into one text: 81 characters up to and including the space, then
    // 30 more, which gives 111.
    EXPECT_EQ(main.user_agent->size(), 111u);
    EXPECT_EQ(*main.user_agent,
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0.0.0 Safari/537.36");

    // An empty object names no keys, so what comes back is the reader's defaults alone.
    auto defaults = cfg::read_window_entry(corvanta::Json::object());
    ASSERT_TRUE(defaults.ok());
    // Without this check, the comparison after patching would also pass for a window that sets
    // nothing of its own.
    EXPECT_NE(*defaults, main);
    auto patched = *defaults;
    patched.title = main.title;
    patched.user_agent = main.user_agent;
    EXPECT_EQ(patched, main);

    // The same entry, read back from its JSON form with alternative key names.
    auto read = cfg::read_window_entry(
        {{"title", "Corvanta"}, {"user-agent", *main.user_agent}, {"width", 800}, {"height", 600}});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, main);
}

TEST_F(ConfigurationTest, AppAndSecuritySectionsAreClosed) {
    EXPECT_FALSE(record.app.tray_icon.has_value());
    EXPECT_FALSE(record.app.private_interfaces);
    EXPECT_FALSE(record.app.global_object);
    EXPECT_FALSE(record.app.toolkit_application_id);
    const auto& security = record.app.security;
    EXPECT_FALSE(security.content_security_policy.has_value());
    EXPECT_FALSE(security.development_content_security_policy.has_value());
    EXPECT_FALSE(security.freeze_prototype);
    // The variant must hold the bool false; an empty list of names, its other alternative, would
    // compare unequal.
    EXPECT_EQ(security.asset_policy_switch_off, (std::variant<bool, std::vector<std::string>>{false}));
    EXPECT_TRUE(security.asset_protocol.scope.empty());
    EXPECT_FALSE(security.asset_protocol.enabled);
    EXPECT_TRUE(security.pattern.is_brownfield());
    EXPECT_TRUE(security.capabilities.empty());
    EXPECT_FALSE(security.extra_response_headers.has_value());
}

// Unit tests are built against https://studio.corvanta.app/?v=3.
TEST_F(ConfigurationTest, AddressesAreParsedUrlsOfTheSameHost) {
    // The result is a pointer, so the null check has to be fatal before href() and the other calls
    // go through it.
    const auto* frontend = record.build.frontend_url();
    ASSERT_NE(frontend, nullptr);
    EXPECT_EQ(frontend->href(), "https://studio.corvanta.app/?v=3");
    EXPECT_EQ(frontend->scheme(), "https");
    EXPECT_EQ(frontend->path(), "/");
    EXPECT_EQ(frontend->query(), std::optional<std::string_view>("v=3"));

    ASSERT_TRUE(record.build.development_url.has_value());
    const auto& development = *record.build.development_url;
    EXPECT_EQ(development.href(), "https://studio.corvanta.app/");
    EXPECT_EQ(development.path(), "/");
    EXPECT_FALSE(development.query().has_value());
    // The two addresses differ only in the query ?v=3, so their hosts must agree.
    EXPECT_EQ(development.host(), frontend->host());

    EXPECT_FALSE(record.build.runner.has_value());
    EXPECT_FALSE(record.build.features.has_value());
    EXPECT_FALSE(record.build.prune_commands);
    EXPECT_TRUE(record.build.additional_watch_folders.empty());
}

TEST_F(ConfigurationTest, BundleListsTheIconFilesInOrder) {
    EXPECT_TRUE(record.bundle.active);
    EXPECT_TRUE(std::holds_alternative<cfg::AllTargets>(record.bundle.targets));
    EXPECT_EQ(record.bundle.icons,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                        "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_FALSE(record.bundle.publisher.has_value());
    EXPECT_FALSE(record.bundle.resources.has_value());
}

} // namespace
