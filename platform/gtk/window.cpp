// Native windows: a GtkWindow holding a vertical box (menu-bar slot, then the web view).

#include <algorithm>
#include <cmath>
#include <string>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// Size hints are ints in GTK and X11 caps them at 16 bits; "no limit" arrives as ±DBL_MAX.
int hint_value(double logical, int extra) {
    double v = std::clamp(logical, 0.0, double(G_MAXSHORT));
    return std::min(int(std::lround(v)) + extra, int(G_MAXSHORT));
}

void apply_size_hints(GtkWindow* window, const WindowSpec& spec, int menu_height) {
    if (!spec.min_size && !spec.max_size)
        return;
    GdkGeometry geometry{};
    int mask = 0;
    if (spec.min_size) {
        geometry.min_width = hint_value(spec.min_size->width, 0);
        geometry.min_height = hint_value(spec.min_size->height, menu_height);
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (spec.max_size) {
        geometry.max_width = hint_value(spec.max_size->width, 0);
        geometry.max_height = hint_value(spec.max_size->height, menu_height);
        mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(mask));
}

void apply_icon(GtkWindow* window, const IconView& icon) {
    if (!icon.rgba || icon.width == 0 || icon.height == 0)
        return;
    gsize length = gsize(icon.width) * icon.height * 4;
    GBytes* bytes = g_bytes_new(icon.rgba, length); // the pixels are only borrowed
    GRef<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                                     int(icon.height), int(icon.width) * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, pixbuf.get());
}

void apply_background(GtkWidget* window, const Rgba& colour) {
    std::string css = "window { background-color: rgba(" + std::to_string(colour.red) + "," +
                      std::to_string(colour.green) + "," + std::to_string(colour.blue) + "," +
                      std::to_string(colour.alpha / 255.0) + "); }";
    GRef<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void apply_transparency(GtkWidget* window) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
    }
}

bool same_geometry(const WindowGeometry& a, const WindowGeometry& b) {
    return a.outer_position == b.outer_position && a.outer_size == b.outer_size &&
           a.inner_position == b.inner_position && a.inner_size == b.inner_size &&
           a.scale_factor == b.scale_factor;
}

} // namespace

void apply_window_spec(GtkWindow* window, const WindowSpec& spec, int menu_height) {
    gtk_window_set_title(window, spec.title.c_str());
    int width = int(std::lround(spec.inner_size.width));
    int height = int(std::lround(spec.inner_size.height));
    gtk_window_set_default_size(window, std::max(width, 1), std::max(height + menu_height, 1));
    if (spec.position)
        gtk_window_move(window, int(std::lround(spec.position->x)), int(std::lround(spec.position->y)));
    else
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    apply_size_hints(window, spec, menu_height);
    gtk_window_set_resizable(window, spec.resizable);
    gtk_window_set_decorated(window, spec.decorations);
    gtk_window_set_deletable(window, spec.closable);
    gtk_window_set_keep_above(window, spec.level > 0);
    gtk_window_set_keep_below(window, spec.level < 0);
    if (spec.visible_on_all_workspaces)
        gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, spec.skip_taskbar);
    gtk_window_set_accept_focus(window, spec.focusable);
    gtk_window_set_focus_on_map(window, spec.focused && spec.focusable);
    apply_icon(window, spec.icon);
    if (spec.transparent)
        apply_transparency(GTK_WIDGET(window));
    if (spec.background_color)
        apply_background(GTK_WIDGET(window), *spec.background_color);
    if (spec.theme)
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     spec.theme == Theme::Dark, nullptr);
    if (spec.maximized)
        gtk_window_maximize(window);
    if (spec.fullscreen)
        gtk_window_fullscreen(window);
}

Status GtkBackend::create_window(const WindowSpec& spec) {
    if (m_windows.contains(spec.id))
        return Error::runtime("failed to create window");
    auto record = std::make_unique<WindowRecord>();
    record->backend = this;
    record->id = spec.id;
    record->requested_inner = spec.inner_size;
    record->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!record->window)
        return Error::runtime("failed to create window");
    GtkWindow* window = GTK_WINDOW(record->window);
    record->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    record->menu_slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(record->box), record->menu_slot, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(record->window), record->box);
    int menu_height = 0;
    gtk_widget_get_preferred_height(record->menu_slot, nullptr, &menu_height);
    if (!spec.resizable)
        gtk_widget_set_size_request(record->box, int(std::lround(spec.inner_size.width)),
                                    int(std::lround(spec.inner_size.height)) + menu_height);
    if (spec.parent)
        if (WindowRecord* parent = window_by_id(*spec.parent))
            gtk_window_set_transient_for(window, GTK_WINDOW(parent->window));
    apply_window_spec(window, spec, menu_height);
    record->last_scale = gtk_widget_get_scale_factor(record->window);
    connect_window_signals(*record);
    connect_quit_shortcut(record->window, *this);
    gtk_widget_show_all(record->box);
    if (spec.visible) {
        if (spec.focused)
            gtk_window_present(window);
        else
            gtk_widget_show(record->window);
    }
    m_windows.emplace(spec.id, std::move(record));
    return {};
}

void GtkBackend::window_action(WindowId id, WindowAction action) {
    WindowRecord* record = window_by_id(id);
    if (!record)
        return;
    switch (action) {
    case WindowAction::Close:
        gtk_widget_destroy(record->window); // "destroy" reports the closing and forgets the record
        break;
    }
}

WindowRecord* GtkBackend::window_by_id(WindowId id) {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void GtkBackend::forget_window(WindowRecord& record) {
    WindowId id = record.id;
    g_signal_handlers_disconnect_by_data(record.window, &record);
    if (record.webview)
        g_signal_handlers_disconnect_by_data(record.webview, &record);
    report(fact::WindowClosing{id});
    for (auto it = m_webviews.begin(); it != m_webviews.end();) {
        auto next = std::next(it);
        if (it->second->window == id)
            forget_webview(*it->second);
        it = next;
    }
    m_windows.erase(id);
}

std::optional<WindowSnapshot> GtkBackend::window_snapshot(WindowId id) {
    WindowRecord* record = window_by_id(id);
    if (!record)
        return std::nullopt;
    return WindowSnapshot{measure_window(*record), record->state,
                          bool(gtk_window_is_active(GTK_WINDOW(record->window))),
                          bool(gtk_widget_get_visible(record->window))};
}

void GtkBackend::report_geometry(WindowRecord& record) {
    WindowGeometry geometry = measure_window(record);
    if (record.last_geometry && same_geometry(*record.last_geometry, geometry))
        return; // the same facts arrive through configure-event and size-allocate
    record.last_geometry = geometry;
    report(fact::WindowGeometryChanged{record.id, geometry});
}

void GtkBackend::report_theme_to_all() {
    Theme theme = system_theme();
    std::vector<WindowId> ids;
    for (auto& [id, record] : m_windows)
        ids.push_back(id);
    for (WindowId id : ids)
        report(fact::ThemeChanged{id, theme});
}

} // namespace corvanta::native::gtk
