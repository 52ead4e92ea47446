// Native menus: a window's menu bar and context menus, made from the core's menu trees.

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

void GtkBackend::set_menu_bar(WindowId, const std::optional<MenuElement>&) {}

void GtkBackend::popup_menu(WindowId, const MenuElement&, std::optional<LogicalPoint>) {}

} // namespace corvanta::native::gtk
