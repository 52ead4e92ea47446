/*
 * Fills the context piece by piece from the config builders, leaving the assets and isolation
 * pattern at their defaults.
 */
#include "app/context.hpp"

namespace corvanta::app {

Result<AppContext> build_context() {
    AppContext context;
    context.config = TRY(config::build_configuration());
    context.package = TRY(config::build_package_identity());
    context.default_window_icon = config::default_window_icon();
    context.permissions = TRY(config::build_permission_table());
    return context;
}

} // namespace corvanta::app
