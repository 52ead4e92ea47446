#pragma once
// The "image" family: RGBA images held by handles in the calling web view's resource table. Only
// raw pixels come in; this program decodes no encoded image format.

#include "calls/command_family.hpp"
#include "handles/resource_tables.hpp"

namespace corvanta::commands {

class ImageFamily final : public calls::CommandFamily {
  public:
    explicit ImageFamily(handles::ResourceTables& resources);

    std::string_view name() const override { return "image"; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    Status create(calls::Call& call);
    Status rgba(calls::Call& call);
    Status size(calls::Call& call);

    handles::ResourceTables& m_resources;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
