#pragma once
// A family that places its page script but has no commands of its own yet: every call to it is
// refused as an unknown command.

#include <string>

#include "bridge/command_family.hpp"

namespace corvanta::commands {

class ScriptOnlyFamily final : public bridge::CommandFamily {
  public:
    ScriptOnlyFamily(std::string name, std::string script)
        : m_name(std::move(name)), m_script(std::move(script)) {}

    std::string_view name() const override { return m_name; }
    std::string page_script() const override { return m_script; }
    const bridge::CommandTable& commands() const override { return m_commands; }

  private:
    bridge::CommandTable m_commands;
    std::string m_name;
    std::string m_script;
};

} // namespace corvanta::commands
