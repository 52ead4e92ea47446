#pragma once
// Typed reads out of JSON values from outside (window options, colours), with error texts in the
// style of a JSON reader: "invalid type: string \"x\", expected a boolean". Never throws.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "support/json.hpp"

#include "support/result.hpp"

namespace corvanta::config {

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
std::string describe_json(const Json& value);

Error invalid_type(const Json& value, std::string_view expected);
Error invalid_value(const Json& value, std::string_view expected);
Error missing_field(std::string_view key);
// "unknown variant `x`, expected `a` or `b`" / "expected one of `a`, `b`, `c`".
Error unknown_variant(std::string_view text, std::initializer_list<std::string_view> variants);

Result<bool> read_bool(const Json& value);
Result<std::string> read_string(const Json& value);
// Integers or floats; non-finite values are refused.
Result<double> read_f64(const Json& value);
Result<std::uint32_t> read_u32(const Json& value);
Result<std::uint8_t> read_u8(const Json& value);

// Member `key` of `object` (an object), or nullptr when absent.
const Json* find_member(const Json& object, std::string_view key);

} // namespace corvanta::config
