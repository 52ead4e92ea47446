#pragma once
// The "image" family: RGBA images held by handles in the calling web view's resource table. Only
// raw pixels come in; this program decodes no encoded image format.

#include "calls/command_family.hpp"
#include "handles/resource_tables.hpp"

namespace corvanta::commands {

class ImageFamily final : public bridge::CommandFamily {
  public:
    explicit ImageFamily(bridge::ResourceTables& resources);

    std::string_view name() const override { return "image"; }
    const bridge::CommandTable& commands() const override { return m_commands; }

  private:
    Status create(bridge::Call& call);
    Status rgba(bridge::Call& call);
    Status size(bridge::Call& call);

    bridge::ResourceTables& m_resources;
    bridge::CommandTable m_commands;
};

} // namespace corvanta::commands
