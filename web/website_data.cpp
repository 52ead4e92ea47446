/*
 * Builds the data and cache paths as base directory, slash and folder name. The environment comes
 * in through a lookup function, and no directory is created here.
 */
#include "web/website_data.hpp"

#include <cstdlib>

namespace corvanta::web {
namespace {

constexpr std::string_view kFallbackFolder = "corvanta";

bool safe_folder_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string base(const EnvironmentLookup& env, std::string_view variable, std::string_view home_relative) {
    // A relative value counts as unset: XDG_CACHE_HOME=cache with HOME=/home/u gives
    // /home/u/.cache.
    if (auto value = env(variable); value && !value->empty() && value->front() == '/')
        return *value;
    auto home = env("HOME");
    std::string root = home && !home->empty() ? *home : "/tmp";
    return root + "/" + std::string(home_relative);
}

} // namespace

WebsiteDataDirectories website_data_directories(std::string_view identifier, const EnvironmentLookup& env) {
    std::string folder(safe_folder_name(identifier) ? identifier : kFallbackFolder);
    return {base(env, "XDG_DATA_HOME", ".local/share") + "/" + folder,
            base(env, "XDG_CACHE_HOME", ".cache") + "/" + folder};
}

std::optional<std::string> process_environment(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise. The value is copied
    // because a later change to the environment may invalidate the pointer.
    if (const char* value = std::getenv(std::string(name).c_str()))
        return std::string(value);
    return std::nullopt;
}

} // namespace corvanta::web
