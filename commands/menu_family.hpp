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

class MenuFamily final : public calls::CommandFamily {
  public:
    struct Facts {
        std::string package_name, version; // the default menu's title and About panel
        std::string app_name;              // the running name predefined texts show
        std::optional<std::string> copyright, publisher;
    };
    // A channel to the calling document's callback.
    using OpenChannel = std::function<std::shared_ptr<calls::Channel>(const calls::Caller&, std::uint32_t)>;

    // `installed` shows menus on `windows`' windows.
    MenuFamily(Facts facts, menus::MenuIds& ids, handles::ResourceTables& resources, OpenChannel open_channel,
               MenuHandlers& handlers, menus::InstalledMenus& installed, const windows::WindowModel& windows);

    std::string_view name() const override { return "menu"; }
    const calls::CommandTable& commands() const override { return m_commands; }
    void on_document_gone(native::WebViewId webview) override;

  private:
    using Handler = std::function<Status(calls::Call&, const menus::MenuElement::Ptr&)>;
    // Reads "rid" and "kind", refuses kinds outside `accepted`, then looks the element up.
    calls::CommandTable::Handler on_element(std::initializer_list<menus::MenuKind> accepted, Handler run);
    // For commands whose element has one possible kind and only its "rid" is sent.
    calls::CommandTable::Handler on_rid(menus::MenuKind kind, Handler run);
    // Shown menus follow a change at once, after `run` succeeded: the bars holding the element are
    // sent again when its children or role changed, its native items updated when its state did.
    Handler reshaped(Handler run);
    Handler restated(Handler run);

    Status create(calls::Call& call);
    Status create_default(calls::Call& call);
    Status add_items(calls::Call& call, const menus::MenuElement::Ptr& menu,
                     std::optional<std::size_t> position, bool front);
    Status remove(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status remove_at(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status items(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status get(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status set_icon(calls::Call& call, const menus::MenuElement::Ptr& element);
    Status set_accelerator(calls::Call& call, const menus::MenuElement::Ptr& element);
    Status popup(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status set_as_app_menu(calls::Call& call, const menus::MenuElement::Ptr& menu);
    Status set_as_window_menu(calls::Call& call, const menus::MenuElement::Ptr& menu);
    // The window named by the optional "window" label, else the calling web view's window.
    Result<native::WindowId> target_window(const calls::Call& call);

    // Channels to the calling document for the (item id, callback) pairs, all or none.
    Status register_handlers(const calls::Call& call,
                             const std::vector<std::pair<std::string, std::uint32_t>>& handlers);
    std::shared_ptr<handles::ResourceTable> table(const calls::Call& call);

    Facts m_facts;
    menus::MenuIds& m_ids;
    handles::ResourceTables& m_resources;
    OpenChannel m_open_channel;
    MenuHandlers& m_handlers;
    menus::InstalledMenus& m_installed;
    const windows::WindowModel& m_windows;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
