#include "app/application.hpp"

#include "bridge/page_scripts.hpp"
#include "commands/event_family.hpp"
#include "commands/resources_family.hpp"
#include "commands/script_only_family.hpp"

namespace corvanta::app {

// Families in their fixed order; the bridge host then adds the channel family and opens.
Status Application::build() {
    auto& families = m_bridge.families();
    auto plugin_config = [this](const std::string& name) {
        auto it = m_context.config.plugins.find(name);
        return it == m_context.config.plugins.end() ? bridge::Json() : it->second;
    };
    auto script_family = [](const char* name, std::string script) {
        return std::make_unique<commands::ScriptOnlyFamily>(name, std::move(script));
    };
    TRY_STATUS(families.add(script_family("path", TRY(bridge::family_script(bridge::Family::Path))),
                            plugin_config("path")));
    TRY_STATUS(
        families.add(std::make_unique<commands::EventFamily>(
                         m_bridge.event_registry(), m_bridge.events(),
                         [this](native::WebViewId webview, std::string script, bridge::EvaluationDone done) {
                             m_bridge.evaluate_script(webview, std::move(script), std::move(done));
                         }),
                     plugin_config("event")));
    TRY_STATUS(families.add(script_family("window", TRY(bridge::family_script(bridge::Family::Window))),
                            plugin_config("window")));
    TRY_STATUS(families.add(script_family("webview", TRY(bridge::family_script(bridge::Family::Webview))),
                            plugin_config("webview")));
    TRY_STATUS(families.add(script_family("app", {}), plugin_config("app")));
    TRY_STATUS(families.add(std::make_unique<commands::ResourcesFamily>(m_bridge.resources()),
                            plugin_config("resources")));
    for (const char* name : {"image", "menu"})
        TRY_STATUS(families.add(script_family(name, {}), plugin_config(name)));
    // Shared state: the process arguments are kept as given (set_process_arguments).
    return m_bridge.open(std::move(m_context.permissions));
}

} // namespace corvanta::app
