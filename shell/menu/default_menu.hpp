#pragma once
// The menu bar a desktop application has when nobody built another: the application menu titled
// with the package name, then File, Edit, View, Window and Help, all of predefined items.

#include <string_view>

#include "shell/menu/menu_element.hpp"

namespace corvanta::shell {

struct DefaultMenuFacts {
    std::string_view package_name; // the application menu's title and the About panel's name
    std::string_view version;      // dotted
    std::string_view app_name;     // for "Hide {app}", "Quit {app}", "About {app}"
    std::optional<std::string> copyright;
    std::optional<std::string> publisher;
};

MenuElement::Ptr build_default_menu(MenuIds& ids, const DefaultMenuFacts& facts);

} // namespace corvanta::shell
