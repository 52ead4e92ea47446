// The desktop as GDK sees it (screens, the pointer's place, the theme), and what the application
// as a whole is asked: its appearance, hiding and showing all its windows.

#include <cmath>
#include <cstring>

#include "conversions.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

bool ends_with(const std::string& text, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

std::vector<Monitor> GtkBackend::monitors() {
    std::vector<Monitor> out;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return out;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        int scale = gdk_monitor_get_scale_factor(monitor);
        GdkRectangle geometry, workarea;
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_monitor_get_workarea(monitor, &workarea);
        Monitor m;
        if (const char* model = gdk_monitor_get_model(monitor))
            m.name = model;
        m.frame = to_logical(geometry);
        m.work_area = to_logical(workarea);
        m.scale_factor = scale;
        // X servers without RandR primary output (Xvfb) name none; the first monitor stands in.
        m.primary = primary ? monitor == primary : i == 0;
        out.push_back(std::move(m));
    }
    return out;
}

Desktop GtkBackend::desktop() {
    return Desktop{monitors(), pointer_position(), system_theme()};
}

Theme GtkBackend::system_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return Theme::Light;
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
                 nullptr);
    GText owned(name);
    std::string theme = name ? name : "";
    bool dark = prefer_dark || ends_with(theme, "-dark") || ends_with(theme, ":dark");
    return dark ? Theme::Dark : Theme::Light;
}

void GtkBackend::set_appearance(std::optional<Theme> appearance) {
    // GTK has one dark-theme preference for the whole application; none: the theme's own.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 gboolean(appearance == Theme::Dark), nullptr);
}

void GtkBackend::app_action(AppAction action) {
    switch (action) {
    case AppAction::Hide:
        for (auto& [id, record] : m_windows)
            if (gtk_widget_get_visible(record->window)) {
                record->hidden_with_app = true;
                gtk_widget_hide(record->window);
            }
        break;
    case AppAction::Show:
        for (auto& [id, record] : m_windows)
            if (std::exchange(record->hidden_with_app, false))
                gtk_widget_show(record->window);
        break;
    case AppAction::ShowDockIcon:
    case AppAction::HideDockIcon:
        break; // Linux desktops have no Dock icon to switch
    }
}

} // namespace corvanta::native::gtk
