#pragma once
// The per-run secret every page call carries: 16 bytes from the OS entropy source, Z85-encoded.

#include <string>

#include "base/result.hpp"

namespace corvanta {

Result<std::string> generate_invoke_key();

} // namespace corvanta
