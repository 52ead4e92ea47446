#pragma once
// The permission table: permission families (records and default sets, kept for completeness)
// and the resolved grant table that the call check reads.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/glob.hpp"
#include "support/url_pattern.hpp"

namespace corvanta::config {

struct PermissionRecord {
    std::optional<std::uint64_t> version;
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    // Scopes and platforms are absent in every record of this program.
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;
};

struct PermissionFamily {
    std::optional<PermissionSet> default_set;
    std::map<std::string, PermissionRecord> permissions;
    std::map<std::string, PermissionSet> named_sets;
};

struct ExecutionContext {
    bool remote = false;
    std::vector<UrlPattern> url_patterns; // only for remote
};

struct Grant {
    std::optional<std::uint64_t> scope_id;
    std::vector<GlobPattern> window_patterns;
    std::vector<GlobPattern> webview_patterns;
    ExecutionContext context;
};

struct PermissionTable {
    std::map<std::string, PermissionFamily> families;
    std::map<std::string, std::vector<Grant>> allowed;
    std::map<std::string, std::vector<Grant>> denied;
    std::map<std::uint64_t, std::string> command_scopes; // empty here; resolved scopes unused
    std::map<std::string, std::string> global_scopes;
    bool has_app_commands = false;
};

} // namespace corvanta::config
