#pragma once
// Where the persistent website data (cookies, local storage) and the web caches live: one folder
// each, named after the application's identifier, under the user's data and cache homes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::web {

struct WebsiteDataDirectories {
    std::string data;
    std::string cache;
    bool operator==(const WebsiteDataDirectories&) const = default;
};

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The freedesktop base-directory rule: $XDG_DATA_HOME and $XDG_CACHE_HOME when set to an absolute
// path, else ~/.local/share and ~/.cache. An identifier that could leave its folder ("..", a
// slash) is refused in favour of a fixed name.
WebsiteDataDirectories website_data_directories(std::string_view identifier, const EnvironmentLookup& env);

// The process environment.
std::optional<std::string> process_environment(std::string_view name);

} // namespace corvanta::web
