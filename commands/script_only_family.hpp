#pragma once
// A family that places its page script but answers no command of its own yet: every call to it
// is refused as an unknown command.

#include <string>

#include "bridge/command_family.hpp"

namespace corvanta::commands {

class ScriptOnlyFamily final : public bridge::CommandFamily {
public:
    ScriptOnlyFamily(std::string name, std::string script) : m_name(std::move(name)), m_script(std::move(script)) {}

    std::string_view name() const override { return m_name; }
    std::string page_script() const override { return m_script; }
    bool handle(bridge::Call&) override { return false; }

private:
    std::string m_name;
    std::string m_script;
};

} // namespace corvanta::commands
