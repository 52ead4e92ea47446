/*
 * Asks the system for the user's recorded home and the working directory, reporting failure as an
 * empty optional or an error.
 */
#include "support/process_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace corvanta {

std::optional<std::string> user_database_home() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it doubles until it reaches 1 MiB.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir)
        return std::nullopt;
    // Copied because pw_dir points into the local buffer.
    return std::string(found->pw_dir);
}

Result<std::string> current_directory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    if (error)
        return Error::platform(error.message());
    return path.string();
}

} // namespace corvanta
