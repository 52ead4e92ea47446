// WebKit's own context menu, holding only the items the core keeps for the web view: items whose
// work this shell does not do (or must not: a reload restarts the studio) are taken out before
// the menu is shown. A page that shows its own menu (preventDefault) never gets here, and the
// shell's popups are GTK menus of their own.

#include "conversions.hpp"
#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

bool is_separator(WebKitContextMenuItem* item) {
    return webkit_context_menu_item_is_separator(item);
}

// Separators that separate nothing: at either end, or right after another.
void tidy_separators(WebKitContextMenu* menu) {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    WebKitContextMenuItem* last_kept = nullptr;
    for (GList* it = items; it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        if (is_separator(item) && (!last_kept || is_separator(last_kept)))
            webkit_context_menu_remove(menu, item);
        else
            last_kept = item;
    }
    g_list_free(items);
    if (last_kept && is_separator(last_kept))
        webkit_context_menu_remove(menu, last_kept);
}

void keep_only(WebKitContextMenu* menu, EngineMenuItems kept) {
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* it = items; it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        if (is_separator(item))
            continue;
        if (!kept.keeps(to_engine_menu_item(webkit_context_menu_item_get_stock_action(item)))) {
            webkit_context_menu_remove(menu, item);
            continue;
        }
        if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
            keep_only(submenu, kept);
            if (webkit_context_menu_get_n_items(submenu) == 0)
                webkit_context_menu_remove(menu, item);
        }
    }
    g_list_free(items);
    tidy_separators(menu);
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
