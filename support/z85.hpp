#pragma once
// Z85 (ZeroMQ Base-85) encoding: 4 bytes become 5 characters of a quote-free alphabet.

#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"

namespace corvanta {

// The input length must be a multiple of 4.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

} // namespace corvanta
