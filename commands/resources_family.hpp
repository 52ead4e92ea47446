#pragma once
// "resources|close": releases a handle the page holds.

#include "calls/command_family.hpp"
#include "handles/resource_tables.hpp"

namespace corvanta::commands {

class ResourcesFamily final : public bridge::CommandFamily {
  public:
    explicit ResourcesFamily(bridge::ResourceTables& tables);

    std::string_view name() const override { return "resources"; }
    const bridge::CommandTable& commands() const override { return m_commands; }

  private:
    Status close(bridge::Call& call);

    bridge::ResourceTables& m_tables;
    bridge::CommandTable m_commands;
};

} // namespace corvanta::commands
