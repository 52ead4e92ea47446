#pragma once
// Where users report what the program should have understood but did not.

#include <string_view>

namespace corvanta::config {

inline constexpr std::string_view kIssueTrackerAddress = "https://github.com/corvanta/studio-desktop/issues";

} // namespace corvanta::config
