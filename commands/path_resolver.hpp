#pragma once
// The base directories a page may ask for, answered in the layout of the platform the program was
// built for: the macOS one, or the freedesktop (XDG) one elsewhere. Everything the answers depend
// on comes in through PathInputs, so either layout can be checked on any machine.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "commands/base_directory.hpp"

namespace corvanta::commands {

enum class DirectoryLayout { MacOS, Xdg };

// The layout of the platform this program is built for (directory_layout_<platform>.cpp).
DirectoryLayout platform_directory_layout();

struct PathInputs {
    // An environment variable, none when unset.
    std::function<std::optional<std::string>(std::string_view)> environment;
    // The home directory of the user database, for when HOME is unset.
    std::function<std::optional<std::string>()> user_database_home;
    // The running executable's absolute path, when the system could tell.
    std::optional<std::string> executable;
    // Appended to the application directories.
    std::string identifier;
    // The installed data folder's name under <prefix>/share.
    std::string product_name;
};

class PathResolver {
  public:
    explicit PathResolver(PathInputs inputs, DirectoryLayout layout = platform_directory_layout())
        : m_inputs(std::move(inputs)), m_layout(layout) {}

    // "unknown path" for a directory the layout has none of, or one below a home that cannot be
    // found.
    Result<std::string> base_directory(BaseDirectory directory) const;

    // The base directory with `path` appended. Below Resource, `path` is rewritten component by
    // component (root "_root_", ".." "_up_", "." dropped) so the answer stays inside it.
    Result<std::string> resolve_directory(BaseDirectory directory,
                                          const std::optional<std::string>& path) const;

  private:
    std::optional<std::string> home() const;
    std::optional<std::string> resource_directory() const;
    std::optional<std::string> mac_directory(BaseDirectory directory) const;
    std::optional<std::string> xdg_directory(BaseDirectory directory) const;
    // An absolute path from the environment, else home + `home_relative`.
    std::optional<std::string> xdg_variable(std::string_view variable, std::string_view home_relative) const;
    std::string temp_directory() const;

    PathInputs m_inputs;
    DirectoryLayout m_layout;
};

} // namespace corvanta::commands
