/*
 * Finds the running program by reading the link the Linux kernel keeps for each process, requiring
 * an absolute target.
 */
#include <filesystem>
#include <system_error>

#include "support/process_paths.hpp"

namespace corvanta {

std::optional<std::string> executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute())
        return std::nullopt;
    return path.string();
}

} // namespace corvanta
