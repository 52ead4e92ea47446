#include "menus/menu_conventions.hpp"

#include <algorithm>

namespace corvanta::menus {
namespace {

using native::MenuElement;
using native::MenuRole;

bool is_separator(const MenuElement& e) {
    return !e.submenu && e.role == MenuRole::Separator;
}

bool hidden(const MenuElement& e, const MenuConventions& c) {
    return !e.submenu &&
           std::find(c.hidden_roles.begin(), c.hidden_roles.end(), e.role) != c.hidden_roles.end();
}

bool dropped(const MenuElement& e, const MenuConventions& c) {
    return c.drop_empty_submenus && e.submenu && e.children.empty();
}

void apply_accelerator(std::optional<native::Accelerator>& shown, MenuRole role, bool submenu,
                       const MenuConventions& c) {
    if (submenu || role == MenuRole::None)
        return; // a page's own items keep the keys it gave them
    for (const auto& [convention_role, accelerator] : c.accelerators)
        if (convention_role == role)
            shown = accelerator;
}

// The version line as a Mac's standard panel shows it, "version (short version)", or either alone.
void write_version_line(native::AboutPanel& about) {
    if (about.version && about.short_version)
        about.version = *about.version + " (" + *about.short_version + ")";
    else if (!about.version)
        about.version = about.short_version;
    about.short_version.reset();
}

// A run of separators shows as one; none opens or closes a menu.
void collapse_separators(std::vector<MenuElement>& children) {
    std::vector<MenuElement> kept;
    kept.reserve(children.size());
    for (MenuElement& child : children) {
        if (is_separator(child) && (kept.empty() || is_separator(kept.back())))
            continue;
        kept.push_back(std::move(child));
    }
    if (!kept.empty() && is_separator(kept.back()))
        kept.pop_back();
    children = std::move(kept);
}

// Children first, so that a submenu emptied below is dropped here. The tree passed the menu
// layer's depth bound before it got here.
void apply(MenuElement& e, const MenuConventions& c) {
    apply_accelerator(e.accelerator, e.role, e.submenu, c);
    if (e.about && c.about_version_line)
        write_version_line(*e.about);
    if (!e.submenu)
        return;
    std::vector<MenuElement> kept;
    kept.reserve(e.children.size());
    for (MenuElement& child : e.children) {
        if (hidden(child, c))
            continue;
        apply(child, c);
        if (!dropped(child, c))
            kept.push_back(std::move(child));
    }
    if (c.collapse_separators)
        collapse_separators(kept);
    e.children = std::move(kept);
}

} // namespace

MenuConventions macos_menu_conventions() {
    return {};
}

MenuConventions linux_menu_conventions() {
    MenuConventions c;
    c.modifiers = {native::kModShift, native::kModSuper, native::kModAlt, native::kModControl};
    // The page sees every key first, as in a browser; a key it leaves is the menu bar's.
    c.keys = native::MenuKeyOrder::PageFirst;
    c.about_version_line = true;
    // The application menu's macOS duties: no services, and hiding the application would leave
    // nothing on a desktop without a Dock or taskbar to bring it back (Ctrl+H stays the page's).
    c.hidden_roles = {MenuRole::Services, MenuRole::Hide, MenuRole::HideOthers, MenuRole::ShowAll};
    c.accelerators = {
        // Linux desktops minimise from the window's frame; Ctrl+M is the page's.
        {MenuRole::Minimize, std::nullopt},
        // F11 alone, as in every Linux program; the same key leaves full screen.
        {MenuRole::Fullscreen, native::Accelerator{native::KeyCode::F11, 0}},
    };
    c.collapse_separators = true;
    c.drop_empty_submenus = true;
    c.lists_windows = true;
    return c;
}

MenuElement shown_tree(MenuElement tree, const MenuConventions& conventions) {
    apply(tree, conventions);
    return tree;
}

native::MenuItemState shown_item_state(native::MenuItemState state, MenuRole role, bool submenu,
                                       const MenuConventions& conventions) {
    apply_accelerator(state.accelerator, role, submenu, conventions);
    return state;
}

} // namespace corvanta::menus
