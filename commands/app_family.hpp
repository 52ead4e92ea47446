#pragma once
// The "app" family: what the application is (name, versions, identifier, how it was shipped,
// its default icon) and what it can do as a whole (show, hide, theme, Dock icon, data stores).

#include <functional>
#include <optional>
#include <string>

#include "calls/command_family.hpp"
#include "config/default_icon.hpp"
#include "handles/resource_tables.hpp"
#include "native/desktop.hpp"

namespace corvanta::commands {

// The version of the shell runtime, compiled in.
inline constexpr const char* kShellVersion = "2.0.0";

class AppFamily final : public calls::CommandFamily {
  public:
    struct Facts {
        std::string name;       // the package name
        std::string version;    // dotted
        std::string identifier; // of the configuration record
        std::optional<std::string> bundle_type;
        std::optional<config::IconData> default_icon;
    };
    // The application-wide requests, carried out on the main thread in call order.
    struct Actions {
        std::function<void(native::AppAction)> act;
        std::function<void(std::optional<native::Theme>)> set_theme;
    };

    AppFamily(Facts facts, Actions actions, handles::ResourceTables& resources);

    std::string_view name() const override { return "app"; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    Status default_window_icon(calls::Call& call);
    Status set_app_theme(calls::Call& call);
    Status set_dock_visibility(calls::Call& call);
    Status remove_data_store(calls::Call& call);

    Facts m_facts;
    Actions m_actions;
    handles::ResourceTables& m_resources;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
