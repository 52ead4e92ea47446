#include "support/process_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace corvanta {

std::optional<std::string> executable_path() {
    std::error_code error;
#ifdef __APPLE__
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0)
        return std::nullopt;
    raw.resize(raw.find('\0'));
    auto path = std::filesystem::weakly_canonical(raw, error);
#else
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
    if (error || !path.is_absolute())
        return std::nullopt;
    return path.string();
}

std::optional<std::string> user_database_home() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir)
        return std::nullopt;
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
