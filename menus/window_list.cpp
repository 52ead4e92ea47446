/*
 * Appends the open windows to the Windows submenus of a native tree and remembers which item
 * handle stands for which window. Handles are drawn while a list is being added, and the lookups
 * in both directions read the same map.
 */
#include "menus/window_list.hpp"

#include "menus/menu_element.hpp"

namespace corvanta::menus {

namespace {

native::MenuElement listed_item(native::MenuHandle handle, const std::string& title) {
    native::MenuElement item;
    item.handle = handle;
    item.text = title;
    return item;
}

} // namespace

// Appends in place without looking for an earlier list, so it expects a newly built tree.
// Recursing first keeps the walk off the items added below.
void WindowList::add_to(native::MenuElement& tree, const std::vector<ListedWindow>& windows) {
    // Tree depth is bounded before a tree is shown.
    for (native::MenuElement& child : tree.children)
        add_to(child, windows);
    // Without windows there is no separator either.
    if (tree.submenu_role != native::SubmenuRole::Windows || windows.empty())
        return;
    // Zero means not drawn yet; afterwards one separator handle serves every list.
    if (!m_separator)
        m_separator = draw_menu_handle();
    native::MenuElement separator;
    separator.handle = m_separator;
    separator.role = native::MenuRole::Separator;
    tree.children.push_back(std::move(separator));
    for (const ListedWindow& window : windows)
        tree.children.push_back(listed_item(item_for(window.id), window.title));
}

// The map is keyed by window, so this direction is a scan. The separator's handle is not in the
// map and gives null.
std::optional<native::WindowId> WindowList::window_of(native::MenuHandle item) const {
    for (const auto& [window, handle] : m_items)
        if (handle == item)
            return window;
    return std::nullopt;
}

std::optional<native::MenuHandle> WindowList::item_of(native::WindowId window) const {
    auto it = m_items.find(window);
    return it == m_items.end() ? std::nullopt : std::optional(it->second);
}

bool WindowList::has_list(const native::MenuElement& tree) {
    if (tree.submenu_role == native::SubmenuRole::Windows)
        return true;
    for (const native::MenuElement& child : tree.children)
        if (has_list(child))
            return true;
    return false;
}

native::MenuHandle WindowList::item_for(native::WindowId window) {
    // An existing entry keeps its handle; only a new one has its placeholder 0 replaced.
    auto [it, fresh] = m_items.try_emplace(window, 0);
    if (fresh)
        it->second = draw_menu_handle();
    return it->second;
}

} // namespace corvanta::menus
