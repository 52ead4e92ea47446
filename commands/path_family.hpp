#pragma once
// The "path" commands: the user's standard directories and path arithmetic on text. Every call
// is answered in its handler; nothing is kept between calls.

#include <string>

#include "calls/command_family.hpp"
#include "commands/path_resolver.hpp"
#include "commands/path_text.hpp"

namespace corvanta::commands {

using calls::Json;

class PathFamily final : public calls::CommandFamily {
  public:
    PathFamily(PathResolver resolver, path_text::CurrentDirectory current_directory);

    std::string_view name() const override { return "path"; }
    // Renders the page script, so that a script that cannot be made stops the start.
    Status initialize(const Json& config) override;
    std::string page_script() const override { return m_page_script; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    Status resolve_directory(calls::Call& call) const;
    Status resolve(calls::Call& call) const;
    Status join(calls::Call& call) const;
    Status basename(calls::Call& call) const;
    // The commands that take one "path" and answer with a path or a failure.
    Status on_path(calls::Call& call, Result<std::string> (*operation)(std::string_view)) const;

    PathResolver m_resolver;
    path_text::CurrentDirectory m_current_directory;
    std::string m_page_script;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
