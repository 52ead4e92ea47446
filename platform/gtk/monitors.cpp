// Screens, the pointer and the desktop theme as GDK sees them.

#include <cmath>
#include <cstring>

#include "conversions.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// Compares only the last n bytes, case-sensitively: for "Adwaita-dark" (12) and "-dark" (5) it
// looks from position 7.
bool ends_with(const std::string& text, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    // The size test must come first: size() - n is unsigned and would wrap for a text shorter than
    // the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

// Follows GDK's index order; without a display the list is empty.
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
        // GDK may know no model, and the name then keeps its default.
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
    return Desktop{monitors(), cursor_position(), system_theme()};
}

// A missing display, seat or pointer ends as nullopt, so callers can tell it from a pointer at (0,
// 0).
std::optional<LogicalPoint> GtkBackend::cursor_position() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return std::nullopt;
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return LogicalPoint{x, y};
}

Theme GtkBackend::system_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return Theme::Light;
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    // g_object_get writes a whole gboolean, so a C++ bool would be too small; the string is a copy
    // to be freed.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
                 nullptr);
    GText owned(name);
    std::string theme = name ? name : "";
    // Either sign is enough: "Adwaita:dark" gives Dark even with the preference off.
    bool dark = prefer_dark || ends_with(theme, "-dark") || ends_with(theme, ":dark");
    return dark ? Theme::Dark : Theme::Light;
}

} // namespace corvanta::native::gtk
