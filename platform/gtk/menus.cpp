// Native menus: a window's menu bar and context menus, made from the core's menu trees.

#include "gtk_backend.hpp"
#include "menu_tree.hpp"

namespace corvanta::native::gtk {

void install_menu_bar(WindowRecord& record, const std::optional<MenuElement>& tree) {
    record.menu_bar.reset();
    if (tree) {
        record.menu_bar = build_menu(*record.backend, record.id, *tree, MenuPlace::Bar);
        record.menu_bar->toplevel = GRef<GtkWidget>::ref(record.window);
        GtkWidget* bar = record.menu_bar->widget.get();
        gtk_box_pack_start(GTK_BOX(record.menu_slot), bar, FALSE, FALSE, 0);
        gtk_widget_show(bar);
        watch_window_for_probe(*record.menu_bar);
    }
    refit_menu_slot(record);
}

void GtkBackend::set_menu_bar(WindowId id, const std::optional<MenuElement>& menu) {
    if (WindowRecord* record = window_by_id(id))
        install_menu_bar(*record, menu);
}

void GtkBackend::update_menu_item(MenuHandle handle, const MenuItemState& state) {
    for (auto& [id, record] : m_windows)
        for (NativeMenu* menu : {record->menu_bar.get(), record->popup.get()})
            if (menu && gtk::update_menu_item(*menu, handle, state))
                probe_open_menus(menu->root);
}

void GtkBackend::popup_menu(WindowId id, const MenuElement& tree, std::optional<LogicalPoint> at) {
    WindowRecord* record = window_by_id(id);
    if (!record || !gtk_widget_get_realized(record->window))
        return;
    GdkWindow* native = gtk_widget_get_window(record->window);
    GdkRectangle rect{0, 0, 1, 1};
    if (at) {
        // The point is in the content area's coordinates; GTK places popups from the frame's.
        GtkWidget* inner = record->webview ? record->webview : record->box;
        if (!gtk_widget_translate_coordinates(inner, record->window, to_gtk_coordinate(at->x),
                                              to_gtk_coordinate(at->y), &rect.x, &rect.y))
            rect.x = to_gtk_coordinate(at->x), rect.y = to_gtk_coordinate(at->y);
        if (!record->webview)
            rect.y += record->menu_height; // the box holds the bar above the content
    } else {
        // Asked from a script there may be no event to take the pointer's place from.
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(record->window));
        if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
            gdk_window_get_device_position(native, pointer, &rect.x, &rect.y, nullptr);
    }
    auto menu = build_menu(*this, id, tree, MenuPlace::Popup);
    menu->toplevel = GRef<GtkWidget>::ref(record->window);
    GtkMenu* shell = GTK_MENU(menu->widget.get());
    gtk_menu_attach_to_widget(shell, record->window, nullptr);
    record->popup = std::move(menu); // a context menu still open goes
    gtk_menu_popup_at_rect(shell, native, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

} // namespace corvanta::native::gtk
