#pragma once
// The built-in bundle the context thread produces at start and the application holds read-only.

#include <string>

#include "config/asset_table.hpp"
#include "config/configuration.hpp"
#include "config/default_icon.hpp"
#include "config/package_identity.hpp"
#include "config/permission_table.hpp"
#include "config/permission_table_data.hpp"

namespace corvanta::app {

struct AppContext {
    config::ConfigurationRecord config;
    config::AssetTable assets;
    config::IconData default_window_icon;
    config::PackageIdentity package;
    std::string isolation_pattern = "brownfield";
    config::PermissionTable permissions;
};

// Builds the program's own context from its constant data.
Result<AppContext> build_context();

} // namespace corvanta::app
