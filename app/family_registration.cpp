/*
 * Assembles the command side of the application: the default menu first, then the command
 * families, each built around the parts of the application it works on and added together with its
 * own entry from the configured plugins. The small helpers copy plain facts out of the context,
 * while callbacks lead from a family back to the backend, the bridge or the application. Every
 * step yields a Status and the first failure ends the build, so the bridge opens only after all
 * earlier steps succeeded. Opening hands over the context's permissions, so whatever needs them
 * must run before that.
 */
#include "app/application.hpp"
#include "app/path_inputs.hpp"

#include "commands/app_family.hpp"
#include "commands/event_family.hpp"
#include "commands/image_family.hpp"
#include "commands/menu_family.hpp"
#include "commands/path_family.hpp"
#include "commands/resources_family.hpp"
#include "commands/webview_family.hpp"
#include "commands/window_family.hpp"
#include "config/bundle_type.hpp"
#include "menus/default_menu.hpp"
#include "page_scripts/page_scripts.hpp"
#include "support/process_paths.hpp"
#include "web/website_data.hpp"

namespace corvanta::app {
namespace {

// The directories answer from this process's environment, user and executable, read when asked.
std::unique_ptr<commands::PathFamily> make_path_family(const AppContext& context) {
    // current_directory is passed uncalled, so the family can ask for it when a request comes
    // instead of keeping the directory of start-up.
    return std::make_unique<commands::PathFamily>(commands::PathResolver(path_inputs(context)),
                                                  current_directory);
}

// Application-wide requests go to the backend in call order; the core decides, the backend acts.
std::unique_ptr<commands::AppFamily> make_app_family(const AppContext& context, native::Backend& backend,
                                                     handles::ResourceTables& resources) {
    // The default icon starts out as nullopt and is filled in below only when there is one.
    commands::AppFamily::Facts facts{context.package.name, context.package.version_text(),
                                     context.config.identifier, config::bundle_type(), std::nullopt};
    // An icon without pixel bytes counts as no icon: the fact then stays nullopt instead of
    // holding an empty image.
    if (!context.default_window_icon.rgba.empty())
        facts.default_icon = context.default_window_icon;
    // Both actions hold the backend by reference, so it must outlive the family that keeps them.
    commands::AppFamily::Actions actions{
        [&backend](native::AppAction action) { backend.app_action(action); },
        [&backend](std::optional<native::Theme> theme) { backend.set_appearance(theme); },
    };
    return std::make_unique<commands::AppFamily>(std::move(facts), std::move(actions), resources);
}

// Predefined items name the program as it runs (`app_name`); handler channels reach the calling
// document.
commands::MenuFamily::Facts menu_facts(const AppContext& context, const std::string& app_name) {
    // The values are matched to the members by position. Name, version and app_name are all text,
    // so swapping two of them could still compile; keep the order in step with Facts.
    return {context.package.name, context.package.version_text(), app_name, context.config.bundle.copyright,
            context.config.bundle.publisher};
}

std::unique_ptr<commands::MenuFamily> make_menu_family(const AppContext& context, const std::string& app_name,
                                                       menus::MenuIds& ids, bridge::BridgeHost& bridge,
                                                       commands::MenuHandlers& handlers,
                                                       menus::InstalledMenus& menus,
                                                       const windows::WindowModel& windows) {
    // Ties a callback number to the document that sent it: the bridge opens the channel for that
    // caller. The bridge is captured by reference and has to outlive the family.
    auto open_channel = [&bridge](const calls::Caller& caller, std::uint32_t callback) {
        return bridge.open_channel(caller, callback);
    };
    return std::make_unique<commands::MenuFamily>(menu_facts(context, app_name), ids, bridge.resources(),
                                                  open_channel, handlers, menus, windows);
}

} // namespace

// The menu bar every window shows until a page installs another; no window exists yet.
Status Application::install_default_menu() {
    // Reads m_application_name, so the name must be set before build() runs; a later change would
    // not reach the menu built here.
    auto facts = menu_facts(m_context, m_application_name);
    // Ids are drawn from m_menu_ids, the same object the menu family receives in build(), so
    // default items and items made by pages share one source of ids.
    auto menu = menus::build_default_menu(
        m_menu_ids, {facts.package_name, facts.version, facts.app_name, facts.copyright, facts.publisher});
    TRY_STATUS(m_menus.set_app_menu(std::move(menu)));
    return {};
}

// The default menu, then the families in their fixed order; the bridge host then adds the channel
// family and opens.
Status Application::build() {
    TRY_STATUS(install_default_menu());
    auto& families = m_bridge.families();
    // A family without an entry in the configuration gets a default-constructed Json instead of an
    // error. With no "path" key, for example, the path family is still added. The value is
    // returned as a copy, so the stored configuration stays as it is.
    auto plugin_config = [this](const std::string& name) {
        auto it = m_context.config.plugins.find(name);
        return it == m_context.config.plugins.end() ? calls::Json() : it->second;
    };
    TRY_STATUS(families.add(make_path_family(m_context), plugin_config("path")));
    TRY_STATUS(families.add(
        std::make_unique<commands::EventFamily>(
            m_bridge.event_registry(), m_bridge.events(),
            [this](const calls::Caller& caller, std::string script, events::EvaluationDone done) {
                m_bridge.evaluate_for(caller, std::move(script), std::move(done));
            }),
        plugin_config("event")));
    // The window family creates and closes windows through the application rather than the
    // backend, so the label checks, records and close sequence apply to requests from pages as
    // well. The callbacks capture this, so the application must outlive its families.
    commands::WindowFamily::Host window_host{
        [this](const config::WindowEntry& entry) { return create_window(entry); },
        [this](native::WindowId id) { guarded([&] { close_sequence(id); }); },
        [this](native::WindowId id, const std::string& title) { m_menus.window_retitled(id, title); },
    };
    // The inner TRY leaves build() when the family's page script cannot be produced, before the
    // family is added.
    TRY_STATUS(families.add(std::make_unique<commands::WindowFamily>(
                                m_backend, m_windows, m_bridge.resources(), std::move(window_host),
                                TRY(page_scripts::family_script(page_scripts::Family::Window))),
                            plugin_config("window")));
    TRY_STATUS(families.add(std::make_unique<commands::WebviewFamily>(
                                TRY(page_scripts::family_script(page_scripts::Family::Webview)), m_windows,
                                m_backend,
                                [this](const config::WindowEntry& entry) { return create_window(entry); }),
                            plugin_config("webview")));
    TRY_STATUS(
        families.add(make_app_family(m_context, m_backend, m_bridge.resources()), plugin_config("app")));
    // The window, app, image and menu families get these same resource tables, so a handle stored
    // by one of them can be found and released here.
    TRY_STATUS(families.add(std::make_unique<commands::ResourcesFamily>(m_bridge.resources()),
                            plugin_config("resources")));
    TRY_STATUS(
        families.add(std::make_unique<commands::ImageFamily>(m_bridge.resources()), plugin_config("image")));
    TRY_STATUS(families.add(make_menu_family(m_context, m_application_name, m_menu_ids, m_bridge,
                                             m_menu_handlers, m_menus, m_windows),
                            plugin_config("menu")));
    // An empty hook is skipped. A set one must run before open(), because the permissions it
    // receives are moved away there.
    if (m_extra_families)
        TRY_STATUS(m_extra_families(m_bridge, m_context.permissions));
    // Shared state: the process arguments are kept as given (set_process_arguments).
    return m_bridge.open(std::move(m_context.permissions));
}

} // namespace corvanta::app
