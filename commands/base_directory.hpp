#pragma once
// The user's and the application's standard directories, by the number a page names them with.

#include <cstdint>
#include <string_view>

#include "base/result.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

enum class BaseDirectory : std::uint8_t {
    Audio = 1,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Resource,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    Template,
};

inline constexpr int kFirstBaseDirectory = 1;
inline constexpr int kLastBaseDirectory = 23;

// A directory code from a page: an integer from 1 to 23. Any other number is an invalid value
// whose message lists the codes; anything but a number is a type error.
Result<BaseDirectory> read_base_directory(const Json& value);

} // namespace corvanta::commands
