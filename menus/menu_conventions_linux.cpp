/*
 * Supplies the Linux conventions as the platform's, built once on first call.
 */
#include "menus/menu_conventions.hpp"

namespace corvanta::menus {

const MenuConventions& platform_menu_conventions() {
    static const MenuConventions conventions = linux_menu_conventions();
    return conventions;
}

} // namespace corvanta::menus
