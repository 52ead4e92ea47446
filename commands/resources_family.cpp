#include "commands/resources_family.hpp"

#include "calls/arguments.hpp"

namespace corvanta::commands {

ResourcesFamily::ResourcesFamily(handles::ResourceTables& tables)
    : m_tables(tables), m_commands({{"close", [this](calls::Call& call) { return close(call); }}}) {}

// The calling web view's table first, then its window's, then the application's.
Status ResourcesFamily::close(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto rid = TRY(args.required<std::uint32_t>("rid", json::read_u32));
    TRY_STATUS(m_tables.close(call.caller.webview, call.caller.window, rid));
    call.resolver.resolve(Json());
    return {};
}

} // namespace corvanta::commands
