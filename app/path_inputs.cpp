/*
 * Gathers what a PathResolver works from, and uses such a resolver to choose the folder for save
 * dialogs.
 */
#include "app/path_inputs.hpp"

#include <filesystem>
#include <system_error>

#include "support/process_paths.hpp"
#include "web/website_data.hpp"

namespace corvanta::app {

commands::PathInputs path_inputs(const AppContext& context) {
    return {web::process_environment, user_database_home, executable_path(), context.config.identifier,
            context.config.product_name.value_or(context.package.name)};
}

std::string download_folder(const AppContext& context) {
    commands::PathResolver resolver(path_inputs(context));
    std::error_code error;
    // The error_code overload keeps is_directory from throwing, so a folder that cannot be
    // examined counts as absent and home is tried next. If home cannot be resolved either, the
    // result is an empty string.
    if (auto folder = resolver.base_directory(commands::BaseDirectory::Download);
        folder.ok() && std::filesystem::is_directory(*folder, error))
        return *folder;
    auto home = resolver.base_directory(commands::BaseDirectory::Home);
    return home.ok() ? *home : std::string();
}

} // namespace corvanta::app
