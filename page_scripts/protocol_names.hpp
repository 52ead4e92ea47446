#pragma once
// Names the page scripts and the native side must spell alike.

#include <string_view>

namespace corvanta::page_scripts {

// The family that serves channel values too large to deliver inline, and its one command, which
// passes the access check from any origin.
inline constexpr std::string_view kChannelFamily = "__NUVET_CHANNEL__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__NUVET_CHANNEL__|fetch";
static_assert(kChannelFetchCommand.substr(7, kChannelFamily.size()) == kChannelFamily);

} // namespace corvanta::page_scripts

namespace corvanta::page_scripts {

// The scheme calls arrive on, the scheme of the built-in assets, and the message handler a page
// posts to when the scheme cannot be fetched.
inline constexpr std::string_view kIpcScheme = "ipc";
inline constexpr std::string_view kAssetScheme = "nuvet";
inline constexpr std::string_view kMessageHandlerName = "ipc";

} // namespace corvanta::page_scripts
