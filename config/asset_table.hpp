#pragma once
// The program's own page content served under kBuiltinContentBase, keyed by path without a
// leading "/". This program carries none, so the table is empty.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::config {

inline constexpr std::string_view kBuiltinContentBase = "nuvet://localhost";

using AssetTable = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

} // namespace corvanta::config
