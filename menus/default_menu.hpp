#pragma once
// The menu bar a desktop application has when nobody built another: the application menu titled
// with the application's name, then File, Edit, View, Window and Help, all of predefined items.

#include <string_view>

#include "menus/menu_element.hpp"

namespace corvanta::menus {

struct DefaultMenuFacts {
    std::string_view package_name; // the About panel's name
    std::string_view version;      // dotted
    // As the platform names the running program: the application menu's title (AppKit shows it
    // there whatever the title says; GTK shows the title) and "{app}" in "Hide {app}", "Quit
    // {app}", "About {app}".
    std::string_view app_name;
    std::optional<std::string> copyright;
    std::optional<std::string> publisher;
};

MenuElement::Ptr build_default_menu(MenuIds& ids, const DefaultMenuFacts& facts);

} // namespace corvanta::menus
