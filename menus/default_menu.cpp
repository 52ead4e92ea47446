/*
 * Builds the six submenus of the standard menu bar from predefined items and hands back the
 * finished tree. The code has no platform branches, and the caller's MenuIds is passed to every
 * element. Submenus are filled first and joined to the bar last.
 */
#include "menus/default_menu.hpp"

namespace corvanta::menus {

MenuElement::Ptr build_default_menu(MenuIds& ids, const DefaultMenuFacts& facts) {
    // Each use asks for an item afresh instead of sharing one element; CloseWindow, for example,
    // is asked for under both File and Window.
    auto item = [&](PredefinedKind kind) {
        return MenuElement::predefined(ids, kind, std::nullopt, facts.app_name);
    };
    using K = PredefinedKind;

    AboutMetadata about;
    about.name = std::string(facts.package_name);
    about.version = std::string(facts.version);
    about.copyright = facts.copyright;
    // One publisher becomes a list of one author; without one, authors keeps its default.
    if (facts.publisher)
        about.authors = std::vector<std::string>{*facts.publisher};

    // Window and Help get fixed ids, while the other submenus pass none.
    auto window = MenuElement::submenu(ids, std::string(kWindowMenuId), "Window", true);
    window->append({item(K::Minimize), item(K::Maximize), item(K::Separator), item(K::CloseWindow)});
    auto help = MenuElement::submenu(ids, std::string(kHelpMenuId), "Help", true);

    auto application = MenuElement::submenu(ids, std::nullopt, facts.app_name, true);
    application->append({MenuElement::predefined(ids, K::About, std::nullopt, facts.app_name, about),
                         item(K::Separator), item(K::Services), item(K::Separator), item(K::Hide),
                         item(K::HideOthers), item(K::Separator), item(K::Quit)});
    auto file = MenuElement::submenu(ids, std::nullopt, "File", true);
    file->append({item(K::CloseWindow)});
    auto edit = MenuElement::submenu(ids, std::nullopt, "Edit", true);
    edit->append({item(K::Undo), item(K::Redo), item(K::Separator), item(K::Cut), item(K::Copy),
                  item(K::Paste), item(K::SelectAll)});
    auto view = MenuElement::submenu(ids, std::nullopt, "View", true);
    view->append({item(K::Fullscreen)});

    auto menu = MenuElement::menu(ids, std::nullopt);
    menu->append({application, file, edit, view, window, help});
    return menu;
}

} // namespace corvanta::menus
