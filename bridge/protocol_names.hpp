#pragma once
// Names the page scripts and the native side must spell alike.

#include <string_view>

namespace corvanta::bridge {

// The family that serves channel values too large to deliver inline, and its one command, which
// passes the access check from any origin.
inline constexpr std::string_view kChannelFamily = "__NUVET_CHANNEL__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__NUVET_CHANNEL__|fetch";
static_assert(kChannelFetchCommand.substr(7, kChannelFamily.size()) == kChannelFamily);

} // namespace corvanta::bridge
