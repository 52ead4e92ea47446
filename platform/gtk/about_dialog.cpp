// The About panel as GTK's about dialog, one at a time, over the window whose menu asked.

#include <string>
#include <vector>

#include "gtk_backend.hpp"
#include "menu_tree.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The version line is the core's, written whole; a Mac panel's short version has no field here.
void fill(GtkAboutDialog* dialog, const AboutFacts& facts) {
    const AboutPanel& p = facts.panel;
    if (p.name)
        gtk_about_dialog_set_program_name(dialog, p.name->c_str());
    if (p.version)
        gtk_about_dialog_set_version(dialog, p.version->c_str());
    if (p.copyright)
        gtk_about_dialog_set_copyright(dialog, p.copyright->c_str());
    // The credits are a section of their own, as one text: a page's many lines stay one label.
    if (p.credits) {
        const gchar* credits[] = {p.credits->c_str(), nullptr};
        gtk_about_dialog_add_credit_section(dialog, "Credits", credits);
    }
    // What a Mac's panel leaves out, the Linux dialog shows in fields of its own.
    if (p.comments)
        gtk_about_dialog_set_comments(dialog, p.comments->c_str());
    if (p.website)
        gtk_about_dialog_set_website(dialog, p.website->c_str());
    if (p.website_label)
        gtk_about_dialog_set_website_label(dialog, p.website_label->c_str());
    if (p.license) {
        gtk_about_dialog_set_license(dialog, p.license->c_str());
        gtk_about_dialog_set_wrap_license(dialog, TRUE);
    }
    if (!p.authors.empty()) {
        std::vector<const gchar*> names;
        for (const std::string& author : p.authors)
            names.push_back(author.c_str());
        names.push_back(nullptr);
        gtk_about_dialog_set_authors(dialog, names.data());
    }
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
        // Without a picture of the panel's own the dialog would look up a themed icon name, which
        // only an installed tree has: the window's own icon (the program's, from the core) is
        // there wherever the program runs.
        if (GdkPixbuf* own = gtk_window_get_icon(GTK_WINDOW(record.window))) {
            if (!facts || !facts->logo)
                gtk_about_dialog_set_logo(dialog, own);
            gtk_window_set_icon(GTK_WINDOW(open), own);
        }
        connect<"response">(open, on_response, nullptr);
    }
    gtk_window_set_transient_for(GTK_WINDOW(open), GTK_WINDOW(record.window));
    gtk_window_present(GTK_WINDOW(open));
}

} // namespace corvanta::native::gtk
