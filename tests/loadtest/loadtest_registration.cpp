#include "tests/loadtest/loadtest_registration.hpp"

#include "tests/loadtest/loadtest_family.hpp"

namespace corvanta::loadtest {

Status add_loadtest_family(bridge::BridgeHost& bridge, config::PermissionTable& permissions) {
    auto open_channel = [&bridge](const bridge::Caller& caller, std::uint32_t callback) {
        native::WebViewId webview = caller.webview;
        return std::make_shared<bridge::Channel>(
            callback, bridge::ChannelOwner{caller.webview, caller.document}, bridge.channel_data(),
            [&bridge, webview](std::string script) { bridge.evaluate_script(webview, std::move(script)); });
    };
    auto family = std::make_unique<LoadtestFamily>(open_channel, bridge.channel_data());
    config::Grant grant;
    grant.window_patterns = {TRY(GlobPattern::compile("main"))};
    for (auto name : family->commands().names())
        permissions.allowed["plugin:" + std::string(kFamilyName) + "|" + std::string(name)] = {grant};
    return bridge.families().add(std::move(family), Json());
}

} // namespace corvanta::loadtest
