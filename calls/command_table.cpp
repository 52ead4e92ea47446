/*
 * Finds a command's row by a linear search on its exact name, runs its handler, and turns a
 * returned error into a rejection.
 */
#include "calls/command_table.hpp"

namespace corvanta::calls {

const CommandTable::Row* CommandTable::find(std::string_view name) const {
    for (const auto& row : m_rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

bool CommandTable::run(Call& call) const {
    const Row* row = find(call.command);
    if (!row)
        return false;
    settle(call, row->run(call));
    return true;
}

std::vector<std::string_view> CommandTable::names() const {
    std::vector<std::string_view> names;
    for (const auto& row : m_rows)
        names.emplace_back(row.name);
    return names;
}

void settle(Call& call, const Status& outcome) {
    // A good status sends nothing: the handler has answered through the resolver or will do so
    // later.
    if (!outcome.ok())
        call.resolver.reject_message(outcome.error().message);
}

} // namespace corvanta::calls
