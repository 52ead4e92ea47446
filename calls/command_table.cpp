#include "calls/command_table.hpp"

namespace corvanta::bridge {

bool CommandTable::run(Call& call) const {
    for (const auto& row : m_rows) {
        if (row.name != call.command)
            continue;
        if (auto outcome = row.run(call); !outcome.ok())
            call.resolver.reject_message(outcome.error().message);
        return true;
    }
    return false;
}

std::vector<std::string_view> CommandTable::names() const {
    std::vector<std::string_view> names;
    for (const auto& row : m_rows)
        names.emplace_back(row.name);
    return names;
}

} // namespace corvanta::bridge
