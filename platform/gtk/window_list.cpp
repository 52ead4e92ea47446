// A Windows submenu lists the open windows below its own items; choosing one presents it.

#include "gtk_backend.hpp"
#include "menu_tree.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The item's index in window_items finds its id in window_ids. The id is looked up anew at the
// click, so a window gone since the list was built is ignored.
void on_window_chosen(GtkMenuItem* item, gpointer data) noexcept {
    const MenuNode& node = *static_cast<const MenuNode*>(data);
    for (std::size_t i = 0; i < node.window_items.size(); ++i)
        if (node.window_items[i] == GTK_WIDGET(item))
            if (WindowRecord* record = node.menu->backend->window_by_id(node.window_ids[i]))
                gtk_window_present(GTK_WINDOW(record->window));
}

void visit_windows_submenus(MenuNode& node) {
    if (node.submenu_role == SubmenuRole::Windows)
        refresh_window_list(node);
    for (auto& child : node.children)
        visit_windows_submenus(*child);
}

} // namespace

void refresh_window_list(MenuNode& node) {
    // Destroying an item also takes it out of the menu; the pointers left behind are dropped right
    // after.
    for (GtkWidget* item : node.window_items)
        gtk_widget_destroy(item);
    node.window_items.clear();
    node.window_ids.clear();
    auto windows = node.menu->backend->window_records();
    if (windows.empty())
        return;
    GtkWidget* separator = gtk_separator_menu_item_new();
    node.window_items.push_back(separator);
    // The separator takes an id of 0 to keep both vectors aligned: windows 4 and 7 give the ids 0,
    // 4, 7.
    node.window_ids.push_back(0);
    for (WindowRecord* record : windows) {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(record->window));
        GtkWidget* item = gtk_menu_item_new_with_label(title ? title : "");
        connect<"activate">(item, on_window_chosen, &node);
        node.window_items.push_back(item);
        node.window_ids.push_back(record->id);
    }
    // Appending keeps the list below the submenu's own items; new GTK widgets start hidden and
    // need showing.
    for (GtkWidget* item : node.window_items) {
        gtk_menu_shell_append(GTK_MENU_SHELL(node.shell), item);
        gtk_widget_show(item);
    }
}

// A window may lack a menu bar, a popup or both, hence the null check.
void GtkBackend::refresh_window_lists() {
    for (auto& [id, record] : m_windows)
        for (NativeMenu* menu : {record->menu_bar.get(), record->popup.get()})
            if (menu)
                visit_windows_submenus(menu->root);
}

} // namespace corvanta::native::gtk
