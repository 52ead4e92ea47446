#pragma once
// The "menu" family: pages build menus from item descriptions, change their items and register
// for activations in `handlers`, all through handles in the calling web view's resource table.
// Handlers run where calls are served, the main thread, which owns the menu model.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "calls/channel.hpp"
#include "calls/command_family.hpp"
#include "commands/menu_description.hpp"
#include "commands/menu_handlers.hpp"
#include "handles/resource_tables.hpp"
#include "menus/installed_menus.hpp"
#include "menus/menu_element.hpp"
#include "windows/window_model.hpp"

namespace corvanta::commands {

class MenuFamily final : public bridge::CommandFamily {
  public:
    struct Facts {
        std::string package_name, version; // the default menu's title and About panel
        std::string app_name;              // the running name predefined texts show
        std::optional<std::string> copyright, publisher;
    };
    // A channel to the calling document's callback.
    using OpenChannel = std::function<std::shared_ptr<bridge::Channel>(const bridge::Caller&, std::uint32_t)>;

    // `installed` shows menus on `windows`' windows.
    MenuFamily(Facts facts, shell::MenuIds& ids, bridge::ResourceTables& resources, OpenChannel open_channel,
               MenuHandlers& handlers, shell::InstalledMenus& installed, const shell::WindowModel& windows);

    std::string_view name() const override { return "menu"; }
    const bridge::CommandTable& commands() const override { return m_commands; }
    void on_document_gone(native::WebViewId webview) override;

  private:
    using Handler = std::function<Status(bridge::Call&, const shell::MenuElement::Ptr&)>;
    // Reads "rid" and "kind", refuses kinds outside `accepted`, then looks the element up.
    bridge::CommandTable::Handler on_element(std::initializer_list<shell::MenuKind> accepted, Handler run);
    // For commands whose element has one possible kind and only its "rid" is sent.
    bridge::CommandTable::Handler on_rid(shell::MenuKind kind, Handler run);
    // Shown menus follow a change at once, after `run` succeeded: the bars holding the element are
    // sent again when its children or role changed, its native items updated when its state did.
    Handler reshaped(Handler run);
    Handler restated(Handler run);

    Status create(bridge::Call& call);
    Status create_default(bridge::Call& call);
    Status add_items(bridge::Call& call, const shell::MenuElement::Ptr& menu,
                     std::optional<std::size_t> position, bool front);
    Status remove(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status remove_at(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status items(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status get(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status set_icon(bridge::Call& call, const shell::MenuElement::Ptr& element);
    Status set_accelerator(bridge::Call& call, const shell::MenuElement::Ptr& element);
    Status popup(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status set_as_app_menu(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    Status set_as_window_menu(bridge::Call& call, const shell::MenuElement::Ptr& menu);
    // The window named by the optional "window" label, else the calling web view's window.
    Result<native::WindowId> target_window(const bridge::Call& call);

    // Channels to the calling document for the (item id, callback) pairs, all or none.
    Status register_handlers(const bridge::Call& call,
                             const std::vector<std::pair<std::string, std::uint32_t>>& handlers);
    std::shared_ptr<bridge::ResourceTable> table(const bridge::Call& call);

    Facts m_facts;
    shell::MenuIds& m_ids;
    bridge::ResourceTables& m_resources;
    OpenChannel m_open_channel;
    MenuHandlers& m_handlers;
    shell::InstalledMenus& m_installed;
    const shell::WindowModel& m_windows;
    bridge::CommandTable m_commands;
};

} // namespace corvanta::commands
