/*
 * Asks the dynamic loader for the program's path and resolves symlinks in it, accepting only an
 * absolute result.
 */
#include <mach-o/dyld.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "support/process_paths.hpp"

namespace corvanta {

std::optional<std::string> executable_path() {
    std::uint32_t size = 0;
    // With no room given, this call fails but stores the needed size, terminator included.
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0)
        return std::nullopt;
    raw.resize(raw.find('\0'));
    std::error_code error;
    auto path = std::filesystem::weakly_canonical(raw, error);
    if (error || !path.is_absolute())
        return std::nullopt;
    return path.string();
}

} // namespace corvanta
