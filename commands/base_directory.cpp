/*
 * Turns a page's directory number into a BaseDirectory, checking its JSON type first and its range
 * second, so the final cast only meets values the enum names.
 */
#include "commands/base_directory.hpp"

#include <string>

#include "support/json_read.hpp"

namespace corvanta::commands {
namespace {

// Built once, on first use: "1, 2, ..., 23".
const std::string& code_list() {
    static const std::string list = [] {
        std::string text;
        for (int code = kFirstBaseDirectory; code <= kLastBaseDirectory; ++code)
            text += (code > kFirstBaseDirectory ? ", " : "") + std::to_string(code);
        return text;
    }();
    return list;
}

} // namespace

Result<BaseDirectory> read_base_directory(const Json& value) {
    if (!value.is_number())
        return json::invalid_type(value, "a directory code from 1 to 23");
    bool in_range = false;
    // JSON integers are held as signed or unsigned, so each is compared in its own type; a
    // fraction such as 3.5 matches neither and stays out of range.
    if (value.is_number_unsigned())
        in_range = value.get<std::uint64_t>() >= kFirstBaseDirectory &&
                   value.get<std::uint64_t>() <= std::uint64_t(kLastBaseDirectory);
    else if (value.is_number_integer())
        in_range = value.get<std::int64_t>() >= kFirstBaseDirectory &&
                   value.get<std::int64_t>() <= kLastBaseDirectory;
    if (!in_range)
        return Error::invalid("invalid value: " + value.dump() + ", expected one of: " + code_list());
    return static_cast<BaseDirectory>(value.get<std::int64_t>());
}

} // namespace corvanta::commands
