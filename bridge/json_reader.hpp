#pragma once
// Reading JSON that a page sent: no exceptions, a bounded nesting depth, and failure messages
// that end with the line and column of the fault.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace corvanta::bridge {

constexpr int kMaxJsonDepth = 128;

Result<nlohmann::json> read_json(std::string_view text);

// Serializes for the page; invalid UTF-8 in strings becomes U+FFFD instead of failing.
std::string json_text(const nlohmann::json& value);

} // namespace corvanta::bridge
