/*
 * Turns descriptions that were already read into menu elements. build switches on the form, and
 * submenus come back to it through build_all, so children are made before the menu that holds
 * them. Alongside the elements it gathers the id and callback pairs the page asked for; they wait
 * in m_handlers until the caller has checked the result and registers them. A failure ends the
 * whole build, but pairs gathered before it stay, so a builder serves one request.
 */
#include "commands/menu_builder.hpp"

#include "handles/image.hpp"

namespace corvanta::commands {
namespace {

using menus::MenuElement;

Result<menus::MenuImage> resolve_image(const Json& value, const handles::ResourceTable& table) {
    return handles::read_image(value, table);
}

// No text and text that gives no accelerator both end as an item without one.
std::optional<menus::ParsedAccelerator> accelerator_of(const std::optional<std::string>& text) {
    return text ? menus::item_accelerator(*text) : std::nullopt;
}

} // namespace

Result<menus::MenuIcon> resolve_icon(const IconDescription& icon, const handles::ResourceTable& table) {
    // Native names are tried first; a string that is none goes on to be read as an image.
    if (icon.value.is_string())
        if (auto named = menus::native_icon_named(icon.value.get_ref<const std::string&>()))
            return menus::MenuIcon(*named);
    return menus::MenuIcon(TRY(resolve_image(icon.value, table)));
}

Result<MenuElement::Ptr> MenuBuilder::predefined(const PredefinedDescription& description,
                                                 const std::optional<std::string>& text) {
    std::optional<menus::AboutMetadata> about;
    if (description.kind == menus::PredefinedKind::About) {
        about = description.about;
        if (description.about_icon)
            about->icon = TRY(resolve_image(*description.about_icon, m_table));
        if (!description.has_about)
            about.reset(); // the standard panel without options
    }
    std::optional<std::string_view> shown;
    if (text)
        shown = *text;
    return MenuElement::predefined(m_ids, description.kind, shown, m_app_name, std::move(about));
}

Result<MenuElement::Ptr> MenuBuilder::build(const ItemDescription& d) {
    using Form = ItemDescription::Form;
    MenuElement::Ptr made;
    // The predefined form gets d.text instead, which keeps an absent text apart from an empty one.
    std::string text = d.text.value_or("");
    switch (d.form) {
    case Form::Existing:
        // A whole menu cannot be an item of another.
        if (d.existing.kind == menus::MenuKind::Menu)
            return Error::invalid(kUnexpectedKind);
        return find_element(m_table, d.existing);
    case Form::Predefined:
        return predefined(d.predefined, d.text);
    case Form::Menu:
    case Form::Submenu: {
        std::optional<menus::MenuIcon> icon;
        // Only a submenu takes an icon here; one given for a plain menu is ignored.
        if (d.icon && d.form == Form::Submenu)
            icon = TRY(resolve_icon(*d.icon, m_table));
        auto children = TRY(build_all(d.items));
        made = d.form == Form::Menu ? MenuElement::menu(m_ids, d.id)
                                    : MenuElement::submenu(m_ids, d.id, text, d.enabled);
        if (icon)
            made->set_icon(std::move(icon));
        made->append(children);
        return made;
    }
    case Form::Check:
        made = MenuElement::check(m_ids, d.id, text, d.enabled, d.checked, accelerator_of(d.accelerator));
        break;
    case Form::Icon: {
        std::optional<menus::MenuIcon> icon;
        if (d.icon)
            icon = TRY(resolve_icon(*d.icon, m_table));
        made = MenuElement::icon_item(m_ids, d.id, text, d.enabled, accelerator_of(d.accelerator),
                                      std::move(icon));
        break;
    }
    case Form::Normal:
        made = MenuElement::item(m_ids, d.id, text, d.enabled, accelerator_of(d.accelerator));
        break;
    }
    // The id is asked of the element, since the description may have left it out. Menus,
    // predefined items and existing elements returned earlier and add no pair of their own.
    if (d.handler)
        m_handlers.emplace_back(made->id(), *d.handler);
    return made;
}

Result<std::vector<MenuElement::Ptr>>
MenuBuilder::build_all(const std::vector<ItemDescription>& descriptions) {
    std::vector<MenuElement::Ptr> made;
    made.reserve(descriptions.size());
    for (const auto& description : descriptions)
        made.push_back(TRY(build(description)));
    return made;
}

} // namespace corvanta::commands
