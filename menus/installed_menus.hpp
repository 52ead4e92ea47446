#pragma once
// The menus the platform shows: the application menu, the menus windows have of their own, and
// the registry that keeps every installed menu alive whatever pages do with their handles. A
// window shows its own menu if it has one, the application menu otherwise. Main thread only, like
// the native menus it sends.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menus/menu_conventions.hpp"
#include "menus/menu_element.hpp"
#include "menus/window_list.hpp"
#include "native/backend.hpp"

namespace corvanta::menus {

class InstalledMenus {
  public:
    // The windows that have a menu bar to fill, at the moment of asking, in the order they opened.
    using OpenWindows = std::function<std::vector<ListedWindow>()>;

    // The bars and popups follow `conventions`; the menus' elements stay as pages made them.
    InstalledMenus(native::Backend& backend, OpenWindows open_windows,
                   MenuConventions conventions = platform_menu_conventions())
        : m_backend(backend), m_open_windows(std::move(open_windows)), m_conventions(std::move(conventions)) {
    }

    // Each answers the menu it replaces, or null, and shows the new one at once (one already shown
    // there is current: it is not sent again). A menu whose
    // accelerators no native item can carry, or whose tree is out of bounds, is refused and
    // nothing changes.
    Result<MenuElement::Ptr> set_app_menu(MenuElement::Ptr menu);
    Result<MenuElement::Ptr> set_window_menu(native::WindowId window, MenuElement::Ptr menu);
    MenuElement::Ptr app_menu() const { return m_app_menu; }

    // What a window shows.
    std::optional<native::MenuElement> bar_of(native::WindowId window);
    // What a window being made shows: lists of the open windows name it already.
    std::optional<native::MenuElement> bar_of_new(native::WindowId window, const std::string& title);
    // The element's children or role changed: every open window whose menu holds it is sent its
    // bar again.
    void refresh(const MenuElement& changed);
    // The element's own state changed (text, enabled, checked, key, icon): its native items show it
    // in place, in whatever bar or popup holds them.
    void update_item(const MenuElement& changed);
    // A window opened, with a bar that lists it already: the other windows' lists show it.
    void window_opened(native::WindowId window) { show_window_lists(window); }
    // The window is gone: its own menu stays in the registry, but it is no longer its, and lists
    // of the open windows drop it.
    void window_closed(native::WindowId window);
    // The window's title changed: its item in lists of the open windows shows it.
    void window_retitled(native::WindowId window, const std::string& title);
    // The window an item of a list of the open windows brings forward.
    std::optional<native::WindowId> listed_window(native::MenuHandle handle) const {
        return m_window_list.window_of(handle);
    }

    // Whether every shown menu could still be shown once `target` had `children`; the menu
    // layer's text when one could not.
    Status check_change(const MenuElement& target, const std::vector<MenuElement::Ptr>& children) const;

    Status popup(native::WindowId window, const MenuElement::Ptr& menu,
                 std::optional<native::LogicalPoint> at);

    // The element a native item was made for: in an installed menu or the last popup.
    MenuElement::Ptr find(native::MenuHandle handle) const;

  private:
    static Status check_showable(const MenuElement& menu);
    void keep(const MenuElement::Ptr& menu) { m_registry[menu->id()] = menu; }
    MenuElement::Ptr menu_of(native::WindowId window) const;
    void show(native::WindowId window);
    std::optional<native::MenuElement> bar_of(native::WindowId window, const std::vector<ListedWindow>& open);
    native::MenuElement shown(native::MenuElement tree, const std::vector<ListedWindow>& open);
    // Sends each window its bar, made once for the windows that share a menu; with
    // `only_window_lists`, only to windows whose bar lists the open windows.
    void show_bars(const std::vector<native::WindowId>& windows, bool only_window_lists);
    // Sends again every bar that lists the open windows, but the one of `except`.
    void show_window_lists(std::optional<native::WindowId> except = std::nullopt);

    native::Backend& m_backend;
    OpenWindows m_open_windows;
    MenuConventions m_conventions;
    MenuElement::Ptr m_app_menu;
    std::map<native::WindowId, MenuElement::Ptr> m_window_menus;
    std::map<std::string, MenuElement::Ptr> m_registry; // by menu id; a later menu replaces
    MenuElement::Ptr m_popup;                           // what the last context menu was made from
    WindowList m_window_list;
};

} // namespace corvanta::menus
