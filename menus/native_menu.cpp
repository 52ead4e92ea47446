/*
 * Turns a tree of menu elements into the plain structures the native layer takes, by depth-first
 * recursion. native_tree gets an item's visible state from native_item_state, which also serves on
 * its own for a single item. It then adds what that state does not hold: the handle, the
 * predefined role with its about panel, the submenu role and the converted children.
 */
#include "menus/native_menu.hpp"

#include "base/overloaded.hpp"
#include "menus/native_icons.hpp"
#include "menus/platform_accelerator.hpp"

namespace corvanta::menus {
namespace {

native::AboutPanel about_panel(const AboutMetadata& about) {
    native::AboutPanel panel;
    panel.name = about.name;
    panel.version = about.version;
    panel.short_version = about.short_version;
    // The panel's list is not optional, so missing authors become an empty list.
    panel.authors = about.authors.value_or(std::vector<std::string>{});
    panel.comments = about.comments;
    panel.copyright = about.copyright;
    panel.license = about.license;
    panel.website = about.website;
    panel.website_label = about.website_label;
    panel.credits = about.credits;
    if (about.icon)
        panel.icon = *about.icon;
    return panel;
}

// An installed role menu is recognised by its address, not its content, so this needs the original
// element and not a copy. Windows is tested first: a submenu that qualifies for both roles becomes
// the Windows one.
native::SubmenuRole submenu_role(const MenuElement& element, const InstalledRoles& roles) {
    if (roles.window_menu.get() == &element || element.role() == SubmenuRole::WindowMenu)
        return native::SubmenuRole::Windows;
    if (roles.help_menu.get() == &element || element.role() == SubmenuRole::HelpMenu)
        return native::SubmenuRole::Help;
    return native::SubmenuRole::None;
}

} // namespace

native::MenuItemState native_item_state(const MenuElement& element) {
    native::MenuItemState out;
    out.text = element.text();
    out.enabled = element.enabled();
    // Other kinds leave `checked` at the native default.
    if (element.kind() == MenuKind::Check)
        out.checked = element.checked();
    // Placed elements were checked on the way in; a key without native form is simply not shown.
    if (element.accelerator())
        if (auto accelerator = platform_accelerator(*element.accelerator()); accelerator.ok())
            out.accelerator = *accelerator;
    // An icon is either a picture or a named system image, so at most one of `icon` and
    // `native_icon` gets filled.
    if (element.icon())
        std::visit(
            Overloaded{[&](const MenuImage& image) { out.icon = image; },
                       [&](NativeIcon icon) { out.native_icon = std::string(native_icon_name(icon)); }},
            *element.icon());
    return out;
}

native::MenuElement native_tree(const MenuElement& element, const InstalledRoles& roles) {
    native::MenuElement out;
    native::MenuItemState state = native_item_state(element);
    out.handle = element.handle();
    out.text = std::move(state.text);
    out.enabled = state.enabled;
    out.checked = state.checked;
    out.accelerator = state.accelerator;
    out.icon = std::move(state.icon);
    out.native_icon = std::move(state.native_icon);
    if (auto kind = element.predefined_kind()) {
        out.role = predefined_role(*kind);
        if (element.about())
            out.about = about_panel(*element.about());
    }
    if (element.has_children()) {
        out.submenu = true;
        out.submenu_role = submenu_role(element, roles);
        out.children.reserve(element.children().size());
        // Children keep their order, and the same `roles` go down unchanged, so an installed role
        // menu is found at whatever depth it sits.
        for (const auto& child : element.children())
            out.children.push_back(native_tree(*child, roles));
    }
    return out;
}

} // namespace corvanta::menus
