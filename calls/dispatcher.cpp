/*
 * Takes each call through a fixed chain: compare the key, classify the origin, look up
 * permissions, split the name, then hand the call to the family registry. `dispatch` runs the
 * whole chain, while `admit` and `answer_unrouted` are the steps before and after the registry, so
 * a transport with its own key check can use them directly. Once admission starts, the responder
 * lives in a resolver, through which each refusal is sent.
 */
#include "calls/dispatcher.hpp"

#include "calls/access.hpp"
#include "page_scripts/protocol_names.hpp"
#include "web/origin.hpp"

namespace corvanta::calls {

std::optional<FamilyCommand> split_family_command(std::string_view full_name) {
    // `plugin:window|close|x` gives family `window` and command `close`; `plugin:window` gives an
    // empty command.
    constexpr std::string_view prefix = "plugin:";
    if (full_name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view rest = full_name.substr(prefix.size());
    size_t bar = rest.find('|');
    if (bar == std::string_view::npos)
        return FamilyCommand{std::string(rest), {}};
    std::string_view command = rest.substr(bar + 1);
    // Pieces after a second "|" are ignored.
    return FamilyCommand{std::string(rest.substr(0, bar)), std::string(command.substr(0, command.find('|')))};
}

Dispatcher::Dispatcher(std::string invoke_key, Url base, config::PermissionTable table,
                       const FamilyRegistry& families, WrongKeyHandler on_wrong_key)
    : m_invoke_key(std::move(invoke_key)), m_base(std::move(base)), m_table(std::move(table)),
      m_families(families), m_on_wrong_key(std::move(on_wrong_key)) {}

// Runs over the whole of both texts so the time taken says nothing about where they differ.
bool Dispatcher::invoke_key_matches(std::string_view key) const {
    std::string_view expected = m_invoke_key;
    size_t length = std::max(key.size(), expected.size());
    // Starting from the length check matters because missing bytes read as 0: `ab` against `ab`
    // plus a zero byte would otherwise XOR to no difference.
    unsigned difference = key.size() != expected.size();
    for (size_t i = 0; i < length; ++i) {
        unsigned char a = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        unsigned char b = i < expected.size() ? static_cast<unsigned char>(expected[i]) : 0;
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0;
}

void Dispatcher::dispatch(const Caller& caller, CallRequest request, Responder responder) {
    if (!invoke_key_matches(request.invoke_key)) {
        report_wrong_key();
        return;
    }
    if (auto admitted = admit(caller, std::move(request), std::move(responder)))
        answer_unrouted(m_families.handle(admitted->family, admitted->call), *admitted);
}

std::optional<Dispatcher::Admitted> Dispatcher::admit(const Caller& caller, CallRequest request,
                                                      Responder responder) const {
    web::CallOrigin origin = web::classify_origin(request.url, m_base);
    auto grants =
        resolve_access(m_table, {request.command, caller.window_label, caller.webview_label, origin});
    auto family_command = split_family_command(request.command);
    // Three ways in: a grant from the table; the channel fetch command, which the data store
    // limits by owner instead; or a name without the plugin prefix from a local origin while
    // `has_app_commands` is false. The last still ends in the "not found" answer below.
    bool allowed = grants.has_value() || request.command == page_scripts::kChannelFetchCommand ||
                   (!family_command && origin.is_local() && !m_table.has_app_commands);
    Resolver resolver(std::move(responder));
    if (!allowed) {
        resolver.reject_message("Command " + request.command + " not allowed by ACL");
        return std::nullopt;
    }
    if (!family_command) {
        // No application command handler exists in this program.
        resolver.reject_message("Command " + request.command + " not found");
        return std::nullopt;
    }
    // A channel fetch admitted without a grant carries an empty grant list.
    return Admitted{std::move(family_command->family),
                    Call{caller, std::move(family_command->command), std::move(request.body),
                         std::move(request.headers),
                         grants ? std::move(*grants) : std::vector<config::Grant>{}, std::move(resolver),
                         origin.is_local()}};
}

void Dispatcher::answer_unrouted(FamilyRegistry::Outcome outcome, Admitted& admitted) {
    switch (outcome) {
    // A taken call may have been moved into a later turn, so nothing in `admitted.call` may be
    // read here; the other two outcomes leave it whole.
    case FamilyRegistry::Outcome::Taken:
        return;
    case FamilyRegistry::Outcome::NoFamily:
        admitted.call.resolver.reject_message("plugin " + admitted.family + " not found");
        return;
    case FamilyRegistry::Outcome::UnknownCommand:
        admitted.call.resolver.reject_message("Command " + admitted.call.command + " not found");
        return;
    }
}

} // namespace corvanta::calls
