/*
 * Decides which menu each window shows and sends the backend native trees built from it. Setters
 * check a menu, store it, then send bars, because menu_of reads the stored state while bars are
 * built. Changes take one of two routes: a new structure or window list rebuilds whole bars
 * through show_bars, while a new title or item state is updated in place by handle. Every tree
 * sent passes through shown, which applies the platform's conventions to the native copy and not
 * to the elements.
 */
#include "menus/installed_menus.hpp"

#include "menus/menu_tree.hpp"
#include "menus/native_menu.hpp"
#include "menus/predefined_item.hpp"

namespace corvanta::menus {

Status InstalledMenus::check_showable(const MenuElement& menu) {
    // Shape comes first, so the accelerator check runs on a tree already known to be within
    // bounds.
    TRY_STATUS(check_tree_shape(menu));
    return check_accelerators(menu);
}

Status InstalledMenus::check_change(const MenuElement& target,
                                    const std::vector<MenuElement::Ptr>& children) const {
    // Describes the change without making it: each shown menu is checked as if `target` already
    // had these children. The last popup is not among them.
    PendingChildren pending{&target, &children};
    if (m_app_menu)
        TRY_STATUS(check_tree_shape(*m_app_menu, pending));
    for (const auto& [window, menu] : m_window_menus)
        TRY_STATUS(check_tree_shape(*menu, pending));
    return {};
}

Result<MenuElement::Ptr> InstalledMenus::set_app_menu(MenuElement::Ptr menu) {
    TRY_STATUS(check_showable(*menu));
    keep(menu);
    if (menu == m_app_menu)
        return menu;
    // Must be replaced before show_bars, which finds the new menu through menu_of. Windows with
    // their own menu are passed over, as their bars do not change.
    MenuElement::Ptr previous = std::exchange(m_app_menu, std::move(menu));
    std::vector<native::WindowId> showing;
    for (const ListedWindow& window : m_open_windows())
        if (!m_window_menus.contains(window.id))
            showing.push_back(window.id);
    show_bars(showing, false);
    return previous;
}

Result<MenuElement::Ptr> InstalledMenus::set_window_menu(native::WindowId window, MenuElement::Ptr menu) {
    TRY_STATUS(check_showable(*menu));
    keep(menu);
    // A window without its own menu gets a null entry here, which cannot equal `menu` and is
    // filled just below.
    MenuElement::Ptr& shown = m_window_menus[window];
    if (shown == menu)
        return menu;
    MenuElement::Ptr previous = std::exchange(shown, std::move(menu));
    show(window);
    return previous;
}

MenuElement::Ptr InstalledMenus::menu_of(native::WindowId window) const {
    auto own = m_window_menus.find(window);
    return own != m_window_menus.end() ? own->second : m_app_menu;
}

std::optional<native::MenuElement> InstalledMenus::bar_of(native::WindowId window) {
    return bar_of(window, m_open_windows());
}

std::optional<native::MenuElement> InstalledMenus::bar_of_new(native::WindowId window,
                                                              const std::string& title) {
    std::vector<ListedWindow> open = m_open_windows();
    // The new window must not be in m_open_windows() yet, or it would be listed twice.
    open.push_back({window, title});
    return bar_of(window, open);
}

std::optional<native::MenuElement> InstalledMenus::bar_of(native::WindowId window,
                                                          const std::vector<ListedWindow>& open) {
    MenuElement::Ptr menu = menu_of(window);
    if (!menu)
        return std::nullopt;
    // The reserved submenus take their roles only where the menu is the application's.
    return shown(native_tree(*menu, menu == m_app_menu ? roles_of_application_menu(*menu) : InstalledRoles{}),
                 open);
}

native::MenuElement InstalledMenus::shown(native::MenuElement tree, const std::vector<ListedWindow>& open) {
    // The window list goes in before shown_tree, so the conventions are applied to a tree that
    // already holds it.
    if (m_conventions.lists_windows)
        m_window_list.add_to(tree, open);
    return shown_tree(std::move(tree), m_conventions);
}

void InstalledMenus::show(native::WindowId window) {
    m_backend.set_menu_bar(window, bar_of(window));
}

void InstalledMenus::show_bars(const std::vector<native::WindowId>& windows, bool only_window_lists) {
    struct Built {
        bool send = false;
        std::optional<native::MenuElement> bar;
    };
    std::vector<ListedWindow> open = m_open_windows();
    // With three windows on the application menu, the bar is built once and sent three times.
    // Windows without any menu share the null key: a full send gives them an empty optional, a
    // window-list send skips them.
    std::map<const MenuElement*, Built> built; // windows that share a menu share its bar
    for (native::WindowId window : windows) {
        auto [it, fresh] = built.try_emplace(menu_of(window).get());
        Built& made = it->second;
        if (fresh) {
            made.bar = bar_of(window, open);
            made.send = !only_window_lists || (made.bar && WindowList::has_list(*made.bar));
        }
        if (made.send)
            m_backend.set_menu_bar(window, made.bar);
    }
}

void InstalledMenus::show_window_lists(std::optional<native::WindowId> except) {
    if (!m_conventions.lists_windows)
        return;
    std::vector<native::WindowId> showing;
    for (const ListedWindow& window : m_open_windows())
        if (window.id != except)
            showing.push_back(window.id);
    show_bars(showing, true);
}

void InstalledMenus::window_closed(native::WindowId window) {
    m_window_menus.erase(window);
    m_window_list.forget(window);
    // Lists are rebuilt from m_open_windows(), so the closed window must already be gone from it.
    show_window_lists();
}

void InstalledMenus::window_retitled(native::WindowId window, const std::string& title) {
    // A window without a listed item needs nothing; otherwise that one item is updated and no bar
    // is rebuilt.
    if (auto item = m_window_list.item_of(window)) {
        native::MenuItemState state;
        state.text = title;
        m_backend.update_menu_item(*item, state);
    }
}

void InstalledMenus::refresh(const MenuElement& changed) {
    std::map<const MenuElement*, bool> holds; // windows share the application menu
    std::vector<native::WindowId> showing;
    for (const ListedWindow& listed : m_open_windows()) {
        MenuElement::Ptr menu = menu_of(listed.id);
        if (!menu)
            continue;
        // The tree search runs once per menu, and later windows on the same menu reuse its answer.
        auto [it, fresh] = holds.try_emplace(menu.get(), false);
        if (fresh)
            it->second = find_by_handle(menu, changed.handle()) != nullptr;
        if (it->second)
            showing.push_back(listed.id);
    }
    show_bars(showing, false);
}

void InstalledMenus::update_item(const MenuElement& changed) {
    native::MenuRole role =
        changed.predefined_kind() ? predefined_role(*changed.predefined_kind()) : native::MenuRole::None;
    m_backend.update_menu_item(changed.handle(), shown_item_state(native_item_state(changed), role,
                                                                  changed.has_children(), m_conventions));
}

Status InstalledMenus::popup(native::WindowId window, const MenuElement::Ptr& menu,
                             std::optional<native::LogicalPoint> at) {
    TRY_STATUS(check_showable(*menu));
    // Set once the checks pass, so a refused menu leaves the previous popup in place for find.
    // Popups skip the registry, so this pointer is what keeps the menu alive here. It is replaced
    // even when nothing is shown below.
    m_popup = menu;
    native::MenuElement tree = shown(native_tree(*menu), m_open_windows());
    // Nothing to show is no menu at all, not an empty box at the pointer.
    if (m_conventions.drop_empty_submenus && tree.children.empty())
        return {};
    m_backend.popup_menu(window, tree, at);
    return {};
}

MenuElement::Ptr InstalledMenus::find(native::MenuHandle handle) const {
    // Searches what is current, not the registry: a replaced menu stays alive there, but its items
    // are no longer found unless it is also shown elsewhere or was the last popup.
    if (auto found = find_by_handle(m_app_menu, handle))
        return found;
    for (const auto& [window, menu] : m_window_menus)
        if (auto found = find_by_handle(menu, handle))
            return found;
    return find_by_handle(m_popup, handle);
}

} // namespace corvanta::menus
