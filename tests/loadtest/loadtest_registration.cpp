/*
 * Builds the family on the bridge's own channel opener and parked data, and grants each of its
 * commands to windows matching `main`.
 */
#include "tests/loadtest/loadtest_registration.hpp"

#include "tests/loadtest/loadtest_family.hpp"

namespace corvanta::loadtest {

Status add_loadtest_family(bridge::BridgeHost& bridge, config::PermissionTable& permissions) {
    // Captures the bridge by reference, so the bridge must outlive the family.
    auto open_channel = [&bridge](const calls::Caller& caller, std::uint32_t callback) {
        return bridge.open_channel(caller, callback);
    };
    auto family = std::make_unique<LoadtestFamily>(open_channel, bridge.channel_data());
    config::Grant grant;
    grant.window_patterns = {TRY(GlobPattern::compile("main"))};
    for (auto name : family->commands().names())
        permissions.allowed["plugin:" + std::string(kFamilyName) + "|" + std::string(name)] = {grant};
    return bridge.families().add(std::move(family), Json());
}

} // namespace corvanta::loadtest
