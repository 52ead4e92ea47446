#pragma once
// Registers the "loadtest" family and grants its commands to the main window's local pages, as
// the product's own families are granted.

#include "bridge/bridge_host.hpp"
#include "config/permission_table.hpp"

namespace corvanta::loadtest {

Status add_loadtest_family(bridge::BridgeHost& bridge, config::PermissionTable& permissions);

} // namespace corvanta::loadtest
