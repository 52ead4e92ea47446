// The test builds' menu probe: each menu on screen as one line of JSON on standard output, with
// every item's state and its place on the screen, so that a harness can read and click it.

#include <nlohmann/json.hpp>

#include <cstdio>

#include "gtk_backend.hpp"
#include "menu_tree.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The order of the tests matters: the node's own flag is asked before the widget's type, so a
// submenu with no items in it is still a "submenu". An item without a node can only be a
// separator, a check or a plain item.
const char* kind_of(GtkWidget* item, const MenuNode* node) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(item))
        return "separator";
    if (node && node->submenu)
        return "submenu";
    if (GTK_IS_CHECK_MENU_ITEM(item))
        return "check";
    return "item";
}

std::string label_text(GtkWidget* item) {
    // GTK returns null when the item's child is not a label, and a std::string must not be built
    // from null.
    if (const gchar* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item)))
        return text;
    return {};
}

// Works for items with no node attached too: the handle is then 0, the accelerator is empty and
// the text comes from the widget itself.
nlohmann::json describe_item(GtkWidget* item) {
    auto* node = static_cast<const MenuNode*>(g_object_get_data(G_OBJECT(item), k_node_key));
    nlohmann::json out;
    out["handle"] = node ? node->handle : 0;
    // Items made by build_node hold a box with an image and a label, so the item has no label of
    // its own to ask for; the text is read from the node's label. A separator has none and falls
    // through to label_text.
    std::string text = node && node->label ? gtk_label_get_text(GTK_LABEL(node->label)) : label_text(item);
    out["text"] = text;
    std::string accel;
    if (node && node->key.keyval) {
        GText label(gtk_accelerator_get_label(node->key.keyval, node->key.modifiers));
        accel = label.get();
    }
    out["accel"] = accel;
    out["kind"] = kind_of(item, node);
    out["sensitive"] = bool(gtk_widget_get_sensitive(item));
    out["active"] = GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
    int x = 0, y = 0;
    GtkWidget* top = gtk_widget_get_toplevel(item);
    GdkWindow* native = gtk_widget_get_window(top);
    // Turns the item's corner into screen coordinates in two steps: its place within the top-level
    // widget, then that window's origin. An item at 40, 5 in a window whose origin is 100, 200 is
    // reported at 140, 205. Until the item is realized, x and y stay 0.
    if (native && gtk_widget_get_realized(item)) {
        gtk_widget_translate_coordinates(item, top, 0, 0, &x, &y);
        int ox = 0, oy = 0;
        gdk_window_get_origin(native, &ox, &oy);
        x += ox;
        y += oy;
    }
    GtkAllocation allocation;
    gtk_widget_get_allocation(item, &allocation);
    out["x"] = x;
    out["y"] = y;
    out["width"] = allocation.width;
    out["height"] = allocation.height;
    return out;
}

// Every signal handler and probe_open_menus end up here. A shell that is not mapped prints
// nothing, and neither does one whose line equals the last one printed, so several signals for one
// change give one line.
void describe(MenuNode& owner) {
    GtkWidget* shell = owner.shell;
    if (!gtk_widget_get_mapped(shell))
        return;
    const NativeMenu& menu = *owner.menu;
    nlohmann::json line;
    line["window"] = menu.window;
    line["menu"] = &owner != &menu.root ? "submenu" : menu.place == MenuPlace::Bar ? "bar" : "popup";
    line["handle"] = owner.handle;
    line["items"] = nlohmann::json::array();
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* it = children; it; it = it->next)
        line["items"].push_back(describe_item(GTK_WIDGET(it->data)));
    // The list is a copy that belongs to the caller; the widgets in it stay the container's.
    g_list_free(children);
    // Invalid UTF-8 in a label is replaced instead of making dump throw: the signal handlers that
    // lead here are noexcept, so an exception would end the process.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text == owner.probed)
        return;
    owner.probed = text;
    std::fputs(("corvanta-menu-probe " + text + "\n").c_str(), stdout);
    // Standard output to a pipe is buffered in blocks; without the flush a reader could wait for a
    // line already written.
    std::fflush(stdout);
}

void on_allocated(GtkWidget*, GtkAllocation*, gpointer data) noexcept {
    describe(*static_cast<MenuNode*>(data));
}

void on_popped_up(GtkMenu*, gpointer, gpointer, gboolean, gboolean, gpointer data) noexcept {
    describe(*static_cast<MenuNode*>(data));
}

// A popup is allocated and placed before it is on screen; it is described once it is.
void on_mapped(GtkWidget*, gpointer data) noexcept {
    describe(*static_cast<MenuNode*>(data));
}

// Shown again later, the menu is described again even if nothing changed.
void on_hidden(GtkWidget*, gpointer data) noexcept {
    static_cast<MenuNode*>(data)->probed.clear();
}

gboolean on_window_moved(GtkWidget*, GdkEventConfigure*, gpointer data) noexcept {
    describe(static_cast<NativeMenu*>(data)->root);
    // FALSE lets the event go on to the other handlers and to GTK's own.
    return FALSE;
}

// WebKit's name for a stock action ("copy-link-to-clipboard"): stable across its releases.
std::string action_name(WebKitContextMenuAction action) {
    GEnumClass* actions = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
    GEnumValue* value = g_enum_get_value(actions, action);
    // The nick belongs to the enum class, so it is copied before the reference to the class is
    // dropped.
    std::string name = value ? value->value_nick : "unknown";
    g_type_class_unref(actions);
    return name;
}

nlohmann::json describe_engine_items(WebKitContextMenu* menu) {
    nlohmann::json items = nlohmann::json::array();
    // The list belongs to the WebKit menu and is not freed here, unlike the one in describe.
    for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
        nlohmann::json out;
        WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
        out["kind"] = webkit_context_menu_item_is_separator(item) ? "separator"
                      : submenu                                   ? "submenu"
                                                                  : "item";
        out["action"] = action_name(webkit_context_menu_item_get_stock_action(item));
        // The item's label lives only on its GtkAction in GTK3's WebKit.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkAction* action = webkit_context_menu_item_get_action(item);
        const gchar* label = action ? gtk_action_get_label(action) : nullptr;
        G_GNUC_END_IGNORE_DEPRECATIONS
        out["text"] = label ? label : "";
        // Submenus nest to any depth, each level an array under its parent's "items".
        if (submenu)
            out["items"] = describe_engine_items(submenu);
        items.push_back(std::move(out));
    }
    return items;
}

} // namespace

// Prints on every call, with no comparison to an earlier line, as WebKit's menu has no node to
// keep one in.
void probe_engine_menu(const WebViewRecord& record, WebKitContextMenu* menu) {
    if (!record.backend->process_spec().describe_menus)
        return;
    nlohmann::json line;
    line["window"] = record.window;
    line["webview"] = record.id;
    line["menu"] = "engine";
    line["items"] = describe_engine_items(menu);
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(("corvanta-menu-probe " + text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Reads the node and its menu, so it has to run before a report that may rebuild the menu and free
// both.
void probe_activation(const MenuNode& node) {
    if (!node.menu->backend->process_spec().describe_menus)
        return;
    nlohmann::json line;
    line["window"] = node.menu->window;
    line["activated"] = node.handle;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(("corvanta-menu-probe " + text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Needs the owner's shell and menu to be set already. The owner is passed as the handlers' data,
// so it must live as long as the shell can emit signals; ~NativeMenu destroys the widgets before
// the nodes go.
void watch_menu_for_probe(MenuNode& owner) {
    NativeMenu& menu = *owner.menu;
    if (!menu.backend->process_spec().describe_menus)
        return;
    connect_after<"size-allocate">(owner.shell, on_allocated, &owner);
    connect<"hide">(owner.shell, on_hidden, &owner);
    if (GTK_IS_MENU(owner.shell)) {
        connect<"popped-up">(owner.shell, on_popped_up, &owner);
        connect_after<"map">(owner.shell, on_mapped, &owner);
    }
}

void watch_window_for_probe(NativeMenu& menu) {
    // A handler id other than 0 means the window is already watched; a second call adds nothing.
    // ~NativeMenu uses the id to disconnect, since the window can outlive the menu.
    if (!menu.backend->process_spec().describe_menus || menu.configure_handler)
        return;
    menu.configure_handler = connect<"configure-event">(menu.toplevel.get(), on_window_moved, &menu);
}

// Walks the whole tree with a stack of its own, last child first: a root with submenus A and B is
// visited as root, B, A. Nodes without a shell are plain items, already covered by the line of the
// menu that holds them.
void probe_open_menus(MenuNode& root) {
    if (!root.menu->backend->process_spec().describe_menus)
        return;
    std::vector<MenuNode*> pending{&root};
    while (!pending.empty()) {
        MenuNode* node = pending.back();
        pending.pop_back();
        if (node->shell)
            describe(*node);
        for (auto& child : node->children)
            pending.push_back(child.get());
    }
}

} // namespace corvanta::native::gtk
