// WebKit's own context menu, holding only the items the core keeps for the web view: items whose
// work this shell does not do (or must not: a reload restarts the studio) are taken out before
// the menu is shown. A page that shows its own menu (preventDefault) never gets here, and the
// shell's popups are GTK menus of their own.

#include "native/engine_menu.hpp"
#include "conversions.hpp"
#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// Submenus first, so that one left empty goes as its items did; then the portable rule decides
// which items and separators of this level stay.
void keep_only(WebKitContextMenu* menu, EngineMenuItems kept) {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    std::vector<std::optional<EngineMenuItem>> entries;
    for (GList* it = items; it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        if (webkit_context_menu_item_is_separator(item)) {
            entries.push_back(std::nullopt);
            continue;
        }
        EngineMenuItem kind = to_engine_menu_item(webkit_context_menu_item_get_stock_action(item));
        if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
            submenu && kept.keeps(kind)) {
            keep_only(submenu, kept);
            if (webkit_context_menu_get_n_items(submenu) == 0)
                kind = EngineMenuItem::Count_; // kept by no set
        }
        entries.push_back(kind);
    }
    std::vector<bool> keep = engine_menu_kept(entries, kept);
    std::size_t index = 0;
    for (GList* it = items; it; it = it->next, ++index)
        if (!keep[index])
            webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(it->data));
    g_list_free(items);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer data) noexcept {
    WebViewRecord& record = *static_cast<WebViewRecord*>(data);
    keep_only(menu, record.engine_menu);
    if (webkit_context_menu_get_n_items(menu) == 0)
        return TRUE; // nothing left: no empty box at the pointer
    probe_engine_menu(record, menu);
    return FALSE;
}

} // namespace

void connect_engine_menu(WebViewRecord& record) {
    connect<"context-menu">(record.view, on_context_menu, &record);
}

} // namespace corvanta::native::gtk
