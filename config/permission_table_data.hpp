#pragma once
// The program's built-in permission table: 11 permission families and the grants that come from
// giving the "core" default set to the window labelled "main", for local pages.

#include "base/result.hpp"
#include "config/permission_table.hpp"

namespace corvanta::config {

// Fails only if the constant data is inconsistent (an unknown reference, a bad pattern).
Result<PermissionTable> build_permission_table();

} // namespace corvanta::config
