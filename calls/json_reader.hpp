#pragma once
// Reading JSON that a page sent: no exceptions, a bounded nesting depth, a key repeated in one
// object refused, and failure messages that end with the line and column of the fault.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "page_scripts/template.hpp" // json_text
#include "support/json.hpp"

namespace corvanta::calls {

constexpr int kMaxJsonDepth = 128;

Result<Json> read_json(std::string_view text);

// Raw bytes as a JSON array of numbers, "[1,2,3]".
std::string bytes_json_array(const std::vector<std::uint8_t>& bytes);

} // namespace corvanta::calls
