#pragma once
// Which grants of the permission table let a command run for a given window, web view and origin.

#include <optional>
#include <string_view>
#include <vector>

#include "config/permission_table.hpp"
#include "web/origin.hpp"

namespace corvanta::calls {

struct AccessQuery {
    std::string_view command; // the full name, "plugin:window|title"
    std::string_view window_label;
    std::string_view webview_label;
    const web::CallOrigin& origin;
};

// The matching allowed grants in table order, or none. A denied grant that applies to the
// origin wins regardless of labels.
std::optional<std::vector<config::Grant>> resolve_access(const config::PermissionTable& table,
                                                         const AccessQuery& query);

// A grant applies to a local origin when it is local, and to a remote origin when it is remote
// and one of its URL patterns matches the page URL.
bool grant_applies_to(const config::Grant& grant, const web::CallOrigin& origin);

} // namespace corvanta::calls
