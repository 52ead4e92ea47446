// Key routing in the order the core asks for. Page first: the window's web view sees every key
// first. WebKit takes a key at once and hands it back later, through GTK's event dispatch again,
// when the page leaves it unhandled; only then is it offered to the menu bar's accelerators, and
// after those to GTK's own defaults. The platform's order: the bar's accelerators, as a window's
// accelerators come before its focused widget in GTK, then GTK's own handling.

#include "gtk_backend.hpp"
#include "menu_tree.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The key a window passes on to GTK's default handling once the page and the menus passed on it.
// That handling offers it to the focus widget again, which a web view would take for a new key.
const GdkEventKey* g_passed_on = nullptr;

bool matches(const GdkKey& key, const GdkEventKey& event) {
    guint mask = gtk_accelerator_get_default_mod_mask();
    if (gdk_keyval_to_lower(event.keyval) == key.keyval && (event.state & mask) == (key.modifiers & mask))
        return true;
    // A symbol typed with Shift ("+" on many layouts) matches an accelerator that does not name
    // Shift. Letters do not: Ctrl+Shift+Z is not Ctrl+Z.
    guint keyval = 0;
    GdkModifierType consumed = GdkModifierType(0);
    GdkDisplay* display = event.window ? gdk_window_get_display(event.window) : gdk_display_get_default();
    if (!gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display), event.hardware_keycode,
                                             GdkModifierType(event.state), event.group, &keyval, nullptr,
                                             nullptr, &consumed))
        return false;
    bool has_case = gdk_keyval_to_lower(keyval) != gdk_keyval_to_upper(keyval);
    return !has_case && keyval == key.keyval && (event.state & ~consumed & mask) == (key.modifiers & mask);
}

MenuNode* find_accelerator(MenuNode& node, const GdkEventKey& event) {
    for (auto& child : node.children) {
        if (!child->enabled || child->role == MenuRole::Separator)
            continue;
        if (child->submenu) {
            if (MenuNode* found = find_accelerator(*child, event))
                return found;
        } else if (child->key.keyval && matches(child->key, event)) {
            return child.get();
        }
    }
    return nullptr;
}

gboolean on_window_key(GtkWidget* widget, GdkEventKey* event, gpointer data) noexcept {
    g_passed_on = nullptr;
    WindowRecord& record = *static_cast<WindowRecord*>(data);
    if (record.backend->process_spec().menu_keys != MenuKeyOrder::PageFirst)
        return record.menu_bar && activate_accelerator(record.menu_bar->root, *event);
    if (gtk_window_propagate_key_event(GTK_WINDOW(widget), event))
        return TRUE; // a web view always takes it here the first time
    if (record.menu_bar && activate_accelerator(record.menu_bar->root, *event))
        return TRUE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (focus && WEBKIT_IS_WEB_VIEW(focus) && !g_object_get_data(G_OBJECT(focus), "corvanta-key-passed-on")) {
        g_object_set_data(G_OBJECT(focus), "corvanta-key-passed-on", GINT_TO_POINTER(1));
        connect<"key-press-event">(
            focus,
            +[](GtkWidget*, GdkEventKey* key, gpointer) noexcept -> gboolean {
                if (key != g_passed_on)
                    return FALSE;
                g_passed_on = nullptr;
                return TRUE;
            },
            nullptr);
    }
    g_passed_on = event;
    return FALSE; // mnemonics, F10 and the window's key bindings
}

} // namespace

bool activate_accelerator(MenuNode& root, const GdkEventKey& event) {
    MenuNode* node = find_accelerator(root, event);
    if (!node)
        return false;
    // As a click would: a check item flips, and "activate" carries it out.
    gtk_menu_item_activate(GTK_MENU_ITEM(node->item));
    return true;
}

void connect_key_routing(WindowRecord& record) {
    connect<"key-press-event">(record.window, on_window_key, &record);
}

} // namespace corvanta::native::gtk
