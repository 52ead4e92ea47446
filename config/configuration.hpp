#pragma once
// The configuration record: every setting of the program, built from constants at start and
// read-only afterwards.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/json.hpp"

#include "base/result.hpp"
#include "config/window_entry.hpp"
#include "support/url.hpp"

namespace corvanta::config {

// One policy text, or directive name → sources.
using ContentSecurityPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct AssetProtocol {
    std::vector<std::string> scope; // path rules
    bool enabled = false;
};

struct IsolationPattern {
    // Absent directory: the "brownfield" pattern.
    std::optional<std::filesystem::path> isolation_directory;
    bool is_brownfield() const { return !isolation_directory; }
};

struct SecuritySection {
    std::optional<ContentSecurityPolicy> content_security_policy;
    std::optional<ContentSecurityPolicy> development_content_security_policy;
    bool freeze_prototype = false;
    // A flag, or the directive names that must not be modified.
    std::variant<bool, std::vector<std::string>> asset_policy_switch_off = false;
    AssetProtocol asset_protocol;
    IsolationPattern pattern;
    std::vector<Json> capabilities;
    std::optional<std::map<std::string, std::string>> extra_response_headers;
};

struct AppSection {
    std::vector<WindowEntry> windows;
    SecuritySection security;
    std::optional<Json> tray_icon;
    bool private_interfaces = false;
    bool global_object = false;
    bool toolkit_application_id = false;
};

// The front-end source: a URL, a directory, or a list of files.
using FrontendSource = std::variant<Url, std::filesystem::path, std::vector<std::string>>;

struct BuildSection {
    std::optional<std::string> runner;
    std::optional<Url> development_url;
    std::optional<FrontendSource> frontend_source;
    std::optional<std::string> before_development_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_packaging_command;
    std::optional<std::vector<std::string>> features;
    bool prune_commands = false;
    std::vector<std::filesystem::path> additional_watch_folders;

    // The front-end source when it is a URL, the base of the program's own pages.
    const Url* frontend_url() const;
    // The front-end URL, or the built-in content base without one: pages on it are local, and a
    // window's relative address resolves against it.
    Url base_address() const;
};

struct AllTargets {
    bool operator==(const AllTargets&) const = default;
};

// Packaging metadata; nothing here changes the running program. The per-platform packaging
// subsections keep their defaults and are not modelled.
struct BundleSection {
    bool active = true;
    std::variant<AllTargets, std::string, std::vector<std::string>> targets = AllTargets{};
    std::vector<std::string> icons;
    std::optional<std::string> publisher, homepage, copyright, license, license_file, category,
        short_description, long_description;
    std::optional<std::vector<std::string>> resources, file_associations, external_binaries;
    bool use_local_tools = false;
    bool updater_artifacts = false;
};

struct ConfigurationRecord {
    std::optional<std::string> schema;
    std::optional<std::string> product_name;
    std::optional<std::string> main_executable_name;
    std::optional<std::string> version;
    std::string identifier;
    AppSection app;
    BuildSection build;
    BundleSection bundle;
    std::map<std::string, Json> plugins;
};

inline constexpr const char* main_window_title = "Corvanta";
inline constexpr const char* main_window_user_agent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
    "Safari/537.36";

// The entry of the main window: the reader's defaults with this program's title and user agent.
WindowEntry main_window_entry();

// Fails only if a built-in address does not parse as a URL.
Result<ConfigurationRecord> build_configuration();

} // namespace corvanta::config
