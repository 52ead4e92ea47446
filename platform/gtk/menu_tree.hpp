#pragma once
// A menu tree as GTK shows it: one node per element, holding its widgets and what its activation
// needs once the core's borrowed tree is gone.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversions.hpp"
#include "gobject_ref.hpp"
#include "native/menu.hpp"

namespace corvanta::native::gtk {

class GtkBackend;
struct WindowRecord;
struct NativeMenu;

// The About panel's facts, its logo copied out of the core's pixels.
struct AboutFacts {
    AboutPanel panel; // icon left empty: the pixels are borrowed
    GRef<GdkPixbuf> logo;
};

struct MenuNode {
    NativeMenu* menu = nullptr;
    MenuHandle handle = 0;
    MenuRole role = MenuRole::None;
    bool submenu = false;
    bool enabled = true;
    bool check = false;
    GdkKey key;        // keyval 0: no accelerator
    bool icon = false; // shown with an image beside the text
    std::optional<AboutFacts> about;
    GtkWidget* item = nullptr;  // the GtkMenuItem; none for the root
    GtkWidget* shell = nullptr; // a submenu's GtkMenu, the root's bar or popup menu
    GtkWidget* label = nullptr; // a GtkAccelLabel
    GtkWidget* image = nullptr;
    gulong activate_handler = 0;
    std::string probed; // the probe's last line for the shell, while shown
    std::vector<std::unique_ptr<MenuNode>> children;
};

enum class MenuPlace { Bar, Popup };

struct NativeMenu {
    GtkBackend* backend = nullptr;
    WindowId window = 0;
    MenuPlace place = MenuPlace::Bar;
    MenuNode root;
    GRef<GtkWidget> widget;   // the GtkMenuBar or the popup's GtkMenu
    GRef<GtkWidget> toplevel; // the window it belongs to
    gulong configure_handler = 0;
    ~NativeMenu();
};

// Builds the widgets for `tree`'s children under a new bar or popup menu.
std::unique_ptr<NativeMenu> build_menu(GtkBackend&, WindowId, const MenuElement& tree, MenuPlace);
// Sets text, sensitivity, check state (without activating), accelerator and icon in place, on
// every node of the menu made for `handle`; whether there was one.
bool update_menu_item(NativeMenu&, MenuHandle handle, const MenuItemState&);

// An item's "activate" (a click or its key; `data` is its node): a report to the core, or a
// predefined role carried out on its window.
void on_item_activated(GtkMenuItem*, gpointer data) noexcept;
// Presents the About dialog for the window, one at a time.
void show_about(GtkBackend&, WindowRecord&, const std::optional<AboutFacts>&);
// Activates the first enabled item of the bar whose accelerator is the key; false when none is.
bool activate_accelerator(MenuNode& root, const GdkEventKey& event);
// Puts the bar (none: no bar) in the window, keeping the content area's size.
void install_menu_bar(WindowRecord&, const std::optional<MenuElement>& tree);
// Routes a window's keys: its web view first, then the bar's accelerators, then GTK's defaults.
void connect_key_routing(WindowRecord&);

// The test builds' probe: one line on standard output describing a menu each time it is shown
// or moves. `owner` is the root or a submenu, with its shell.
void watch_menu_for_probe(MenuNode& owner);
// Describes the bar again when its window moves.
void watch_window_for_probe(NativeMenu& bar);
// Describes again every shell of the menu on screen whose items changed.
void probe_open_menus(MenuNode& root);
// Tells which item was carried out (a click or its key), before it acts.
void probe_activation(const MenuNode& node);

const char* const k_node_key = "corvanta-menu-node";

} // namespace corvanta::native::gtk
