// An alert as GTK's message dialog: modal to its window, gone with its button or with the window.

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

void GtkBackend::show_alert(WindowId id, const Alert& alert) {
    WindowRecord* record = window_by_id(id);
    if (!record)
        return;
    // Plain text: "%s" keeps a file name's percent signs and markup out of the format.
    GtkWidget* dialog =
        gtk_message_dialog_new(GTK_WINDOW(record->window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                               GTK_BUTTONS_CLOSE, "%s", alert.text.c_str());
    if (!alert.detail.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", alert.detail.c_str());
    // Named by its text in window lists and to assistive tools, not left untitled.
    gtk_window_set_title(GTK_WINDOW(dialog), alert.text.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    connect<"response">(
        dialog, +[](GtkDialog* self, gint, gpointer) noexcept { gtk_widget_destroy(GTK_WIDGET(self)); },
        nullptr);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace corvanta::native::gtk
