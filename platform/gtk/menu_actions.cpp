// What choosing a menu item does: a plain item is reported to the core; predefined items act on
// the window holding the menu, as far as a Linux desktop has an equivalent.

#include "gtk_backend.hpp"
#include "menu_tree.hpp"

namespace corvanta::native::gtk {

namespace {

// Editing goes to whatever has the keyboard focus: the page's own editing, or a GTK entry.
void edit(WindowRecord& record, MenuRole role) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(record.window));
    if (focus && WEBKIT_IS_WEB_VIEW(focus)) {
        const char* command = role == MenuRole::Copy        ? WEBKIT_EDITING_COMMAND_COPY
                              : role == MenuRole::Cut       ? WEBKIT_EDITING_COMMAND_CUT
                              : role == MenuRole::Paste     ? WEBKIT_EDITING_COMMAND_PASTE
                              : role == MenuRole::SelectAll ? WEBKIT_EDITING_COMMAND_SELECT_ALL
                              : role == MenuRole::Undo      ? WEBKIT_EDITING_COMMAND_UNDO
                                                            : WEBKIT_EDITING_COMMAND_REDO;
        webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(focus), command);
        return;
    }
    if (!focus || !GTK_IS_EDITABLE(focus))
        return;
    GtkEditable* editable = GTK_EDITABLE(focus);
    switch (role) {
    case MenuRole::Copy:
        gtk_editable_copy_clipboard(editable);
        break;
    case MenuRole::Cut:
        gtk_editable_cut_clipboard(editable);
        break;
    case MenuRole::Paste:
        gtk_editable_paste_clipboard(editable);
        break;
    case MenuRole::SelectAll:
        gtk_editable_select_region(editable, 0, -1);
        break;
    default:
        break; // GTK3 entries keep no undo history
    }
}

void toggle_maximized(GtkWindow* window) {
    if (gtk_window_is_maximized(window))
        gtk_window_unmaximize(window);
    else
        gtk_window_maximize(window);
}

} // namespace

void on_item_activated(GtkMenuItem*, gpointer data) noexcept {
    const MenuNode& node = *static_cast<const MenuNode*>(data);
    if (node.submenu)
        return;
    GtkBackend& backend = *node.menu->backend;
    WindowId id = node.menu->window;
    if (backend.process_spec().describe_menus)
        probe_activation(node);
    // A report may rebuild the menu at once: nothing of the node is read after one.
    if (node.role == MenuRole::None)
        return backend.report(fact::MenuActivated{node.handle});
    if (node.role == MenuRole::Quit)
        return backend.report(fact::QuitAsked{});
    WindowRecord* record = backend.window_by_id(id);
    if (!record)
        return;
    GtkWindow* window = GTK_WINDOW(record->window);
    switch (node.role) {
    case MenuRole::CloseWindow:
        backend.report(fact::CloseAsked{id}); // the core runs the close sequence
        break;
    case MenuRole::Copy:
    case MenuRole::Cut:
    case MenuRole::Paste:
    case MenuRole::SelectAll:
    case MenuRole::Undo:
    case MenuRole::Redo:
        edit(*record, node.role);
        break;
    case MenuRole::Minimize:
        gtk_window_iconify(window);
        break;
    case MenuRole::Maximize:
        toggle_maximized(window);
        break;
    case MenuRole::Fullscreen:
        if (record->state.fullscreen)
            gtk_window_unfullscreen(window);
        else
            gtk_window_fullscreen(window);
        break;
    case MenuRole::About:
        show_about(backend, *record, node.about);
        break;
    case MenuRole::BringAllToFront:
        backend.report(fact::WindowsToFrontAsked{id}); // the core chooses the windows and their order
        break;
    case MenuRole::Hide:
    case MenuRole::HideOthers:
    case MenuRole::ShowAll:
    case MenuRole::Services:
        break; // macOS's own: the core leaves them out of every Linux menu
    case MenuRole::Separator:
    case MenuRole::None:
    case MenuRole::Quit:
        break;
    }
}

} // namespace corvanta::native::gtk
