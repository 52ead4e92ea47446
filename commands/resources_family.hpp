/*
 * Routes the page's one command through a table row to close, which releases the handle in the
 * shared tables.
 */
#pragma once
// "resources|close": releases a handle the page holds.

#include "calls/command_family.hpp"
#include "handles/resource_tables.hpp"

namespace corvanta::commands {

class ResourcesFamily final : public calls::CommandFamily {
  public:
    explicit ResourcesFamily(handles::ResourceTables& tables);

    std::string_view name() const override { return "resources"; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    Status close(calls::Call& call);

    // Held by reference, so the tables must outlive this family.
    handles::ResourceTables& m_tables;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
