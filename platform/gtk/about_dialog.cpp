// The About panel as GTK's about dialog, one at a time, over the window whose menu asked.

#include "gtk_backend.hpp"
#include "menu_tree.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The facts a Mac's standard panel shows, and only those: the name, "version (short version)",
// the copyright, the icon and the credits text.
void fill(GtkAboutDialog* dialog, const AboutFacts& facts) {
    const AboutPanel& p = facts.panel;
    if (p.name)
        gtk_about_dialog_set_program_name(dialog, p.name->c_str());
    std::string version = p.version && p.short_version ? *p.version + " (" + *p.short_version + ")"
                          : p.version                  ? *p.version
                          : p.short_version            ? *p.short_version
                                                       : "";
    if (!version.empty())
        gtk_about_dialog_set_version(dialog, version.c_str());
    if (p.copyright)
        gtk_about_dialog_set_copyright(dialog, p.copyright->c_str());
    // The free text under the version is where a Mac's panel shows its credits.
    if (p.credits)
        gtk_about_dialog_set_comments(dialog, p.credits->c_str());
    if (facts.logo)
        gtk_about_dialog_set_logo(dialog, facts.logo.get());
}

void on_response(GtkDialog* dialog, gint, gpointer) noexcept {
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

} // namespace

void show_about(GtkBackend& backend, WindowRecord& record, const std::optional<AboutFacts>& facts) {
    GtkWidget*& open = backend.about_dialog();
    if (!open) {
        open = gtk_about_dialog_new();
        g_object_add_weak_pointer(G_OBJECT(open), reinterpret_cast<gpointer*>(&open));
        GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(open);
        const gchar* name = g_get_application_name();
        gtk_about_dialog_set_program_name(dialog, name ? name : g_get_prgname());
        if (facts)
            fill(dialog, *facts);
        connect<"response">(open, on_response, nullptr);
    }
    gtk_window_set_transient_for(GTK_WINDOW(open), GTK_WINDOW(record.window));
    gtk_window_present(GTK_WINDOW(open));
}

} // namespace corvanta::native::gtk
