#pragma once
// What the operating system says about where this process runs: its executable, its user's home
// in the user database, its current directory.

#include <optional>
#include <string>

#include "base/result.hpp"

namespace corvanta {

// Absolute, with symbolic links resolved where the system does so; none when it cannot tell.
std::optional<std::string> executable_path();

// The home directory recorded for the process's user, none without an entry.
std::optional<std::string> user_database_home();

// The error carries the system's reason only.
Result<std::string> current_directory();

} // namespace corvanta
