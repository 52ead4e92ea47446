#pragma once
// The program's own page content served under "nuvet://localhost", keyed by path without a
// leading "/". This program carries none, so the table is empty.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvanta::config {

using AssetTable = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

} // namespace corvanta::config
