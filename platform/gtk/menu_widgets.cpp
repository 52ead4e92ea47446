// The widgets of a menu tree: built from the core's tree, then updated item by item in place so
// that a menu the user has open stays open while the core sends new states.

#include "menu_tree.hpp"

#include <algorithm>
#include <cmath>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

constexpr int k_icon_height = 18;

bool is_separator(const MenuElement& e) {
    return e.role == MenuRole::Separator && !e.submenu;
}

// A copy of the pixels, kept at the menu's icon height with the picture's proportions.
GRef<GdkPixbuf> menu_icon(const IconView& icon) {
    GRef<GdkPixbuf> full = to_pixbuf(icon);
    if (!full)
        return full;
    int width = std::max(1, int(std::lround(double(icon->width()) * k_icon_height / icon->height())));
    return GRef<GdkPixbuf>(gdk_pixbuf_scale_simple(full.get(), width, k_icon_height, GDK_INTERP_BILINEAR));
}

void apply_icon(MenuNode& node, const MenuItemState& e) {
    if (!node.image)
        return;
    GRef<GdkPixbuf> pixels = menu_icon(e.icon);
    const char* named = e.native_icon.empty() ? nullptr : freedesktop_icon_name(e.native_icon);
    if (pixels)
        gtk_image_set_from_pixbuf(GTK_IMAGE(node.image), pixels.get());
    else if (named)
        gtk_image_set_from_icon_name(GTK_IMAGE(node.image), named, GTK_ICON_SIZE_MENU);
    else
        gtk_image_clear(GTK_IMAGE(node.image));
    gtk_widget_set_visible(node.image, pixels || named);
}

void apply_state(MenuNode& node, const MenuItemState& e) {
    node.enabled = e.enabled;
    node.key = e.accelerator ? to_gdk(*e.accelerator) : GdkKey{};
    if (!node.item)
        return;
    gtk_widget_set_sensitive(node.item, e.enabled);
    if (node.label) {
        gtk_label_set_text(GTK_LABEL(node.label), e.text.c_str());
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(node.label), node.key.keyval, node.key.modifiers);
    }
    apply_icon(node, e);
    if (node.check && e.checked) {
        // Setting the state emits "activate": that is no choice of the user's.
        g_signal_handler_block(node.item, node.activate_handler);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(node.item), *e.checked);
        g_signal_handler_unblock(node.item, node.activate_handler);
    }
}

MenuItemState state_of(const MenuElement& e) {
    return {e.text, e.enabled, e.checked, e.accelerator, e.icon, e.native_icon};
}

std::unique_ptr<MenuNode> build_node(NativeMenu& menu, const MenuElement& e);

void build_children(NativeMenu& menu, MenuNode& node, const MenuElement& e) {
    for (const MenuElement& child : e.children) {
        auto built = build_node(menu, child);
        gtk_menu_shell_append(GTK_MENU_SHELL(node.shell), built->item);
        node.children.push_back(std::move(built));
    }
}

std::unique_ptr<MenuNode> build_node(NativeMenu& menu, const MenuElement& e) {
    auto node = std::make_unique<MenuNode>();
    node->menu = &menu;
    node->handle = e.handle;
    node->role = e.role;
    node->submenu = e.submenu;
    node->check = !e.submenu && e.checked.has_value();
    if (is_separator(e)) {
        node->item = gtk_separator_menu_item_new();
    } else {
        node->item = node->check ? gtk_check_menu_item_new() : gtk_menu_item_new();
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        node->image = gtk_image_new();
        gtk_box_pack_start(GTK_BOX(box), node->image, FALSE, FALSE, 0);
        node->label = gtk_accel_label_new("");
        gtk_label_set_xalign(GTK_LABEL(node->label), 0);
        gtk_box_pack_start(GTK_BOX(box), node->label, TRUE, TRUE, 0);
        gtk_widget_show(node->label);
        gtk_widget_show(box);
        gtk_container_add(GTK_CONTAINER(node->item), box);
    }
    gtk_widget_show(node->item);
    g_object_set_data(G_OBJECT(node->item), k_node_key, node.get());
    node->activate_handler = connect<"activate">(node->item, on_item_activated, node.get());
    if (e.submenu) {
        // An empty submenu still opens, showing nothing.
        node->shell = gtk_menu_new();
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(node->item), node->shell);
        build_children(menu, *node, e);
        watch_menu_for_probe(*node);
    }
    if (e.about) {
        AboutFacts facts{*e.about, to_pixbuf(e.about->icon)};
        facts.panel.icon = {};
        node->about = std::move(facts);
    }
    apply_state(*node, state_of(e));
    return node;
}

} // namespace

std::unique_ptr<NativeMenu> build_menu(GtkBackend& backend, WindowId window, const MenuElement& tree,
                                       MenuPlace place) {
    auto menu = std::make_unique<NativeMenu>();
    menu->backend = &backend;
    menu->window = window;
    menu->place = place;
    GtkWidget* shell = place == MenuPlace::Bar ? gtk_menu_bar_new() : gtk_menu_new();
    menu->widget = GRef<GtkWidget>(GTK_WIDGET(g_object_ref_sink(shell)));
    menu->root.menu = menu.get();
    menu->root.handle = tree.handle;
    menu->root.submenu = true;
    menu->root.shell = shell;
    build_children(*menu, menu->root, tree);
    watch_menu_for_probe(menu->root);
    return menu;
}

bool update_menu_item(NativeMenu& menu, MenuHandle handle, const MenuItemState& state) {
    // An element may stand in a menu more than once (a submenu added to two menus).
    bool found = false;
    std::vector<MenuNode*> pending{&menu.root};
    while (!pending.empty()) {
        MenuNode* node = pending.back();
        pending.pop_back();
        if (node->handle == handle && node->item) {
            apply_state(*node, state);
            found = true;
        }
        for (auto& child : node->children)
            pending.push_back(child.get());
    }
    return found;
}

NativeMenu::~NativeMenu() {
    if (configure_handler)
        g_signal_handler_disconnect(toplevel.get(), configure_handler);
    // Destroying the root takes every item and submenu with it, so none calls back into the nodes
    // freed after this. A widget held here survives its window, which may be gone already.
    if (widget)
        gtk_widget_destroy(widget.get());
}

} // namespace corvanta::native::gtk
