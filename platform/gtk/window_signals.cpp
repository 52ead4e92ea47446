// What a native window reports: geometry, close questions, focus, scale, its end; and the
// measurement of its outer frame and inner (web view) area in physical pixels.

#include <cmath>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// Positions keep their sign, as a window may lie left of or above the desktop's origin: -10 at
// scale 2 gives -20.
std::int32_t scaled(int logical, int scale) {
    return std::int32_t(logical) * scale;
}
// The clamp comes before the unsigned conversion, which would turn -1 into 4294967295.
std::uint32_t scaled_size(int logical, int scale) {
    return std::uint32_t(std::max(logical, 0)) * scale;
}

// Valid only for handlers connected with `&record`; the quit shortcut passes the backend as its
// data instead.
WindowRecord& record_of(gpointer data) {
    return *static_cast<WindowRecord*>(data);
}

// TRUE ends the emission before GTK's default, which would destroy the window.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    WindowRecord& record = record_of(data);
    record.backend->report(fact::CloseAsked{record.id});
    return TRUE; // the core decides whether the window goes
}

// Runs however the window is destroyed; forget_window comes last because the record is not to be
// used after it.
void on_destroy(GtkWidget*, gpointer data) {
    WindowRecord& record = record_of(data);
    record.backend->forget_window(record);
}

gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
    WindowRecord& record = record_of(data);
    record.backend->report_geometry(record);
    return FALSE;
}

void on_active(GObject* window, GParamSpec*, gpointer data) {
    WindowRecord& record = record_of(data);
    record.backend->report(fact::FocusChanged{record.id, bool(gtk_window_is_active(GTK_WINDOW(window)))});
}

// The geometry follows the scale report because it is in physical pixels: the same logical size
// gives other numbers at another scale.
void on_scale(GObject* window, GParamSpec*, gpointer data) {
    WindowRecord& record = record_of(data);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    if (scale == record.last_scale)
        return;
    record.last_scale = scale;
    record.backend->report(fact::ScaleChanged{record.id, double(scale)});
    record.backend->report_geometry(record);
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    WindowRecord& record = record_of(data);
    auto flags = event->new_window_state;
    // GDK sends this event for other flags too, such as focus. Only these three are kept, so a
    // change in the others compares equal below and reports nothing.
    WindowState state{(flags & GDK_WINDOW_STATE_MAXIMIZED) != 0, (flags & GDK_WINDOW_STATE_ICONIFIED) != 0,
                      (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0};
    if (state != record.state) {
        record.state = state;
        record.backend->report(fact::WindowStateChanged{record.id, state});
    }
    return FALSE;
}

} // namespace

void connect_window_signals(WindowRecord& record) {
    g_signal_connect(record.window, "delete-event", G_CALLBACK(on_delete), &record);
    g_signal_connect(record.window, "destroy", G_CALLBACK(on_destroy), &record);
    g_signal_connect(record.window, "configure-event", G_CALLBACK(on_configure), &record);
    g_signal_connect(record.window, "notify::is-active", G_CALLBACK(on_active), &record);
    g_signal_connect(record.window, "notify::scale-factor", G_CALLBACK(on_scale), &record);
    g_signal_connect(record.window, "window-state-event", G_CALLBACK(on_state), &record);
}

// Ctrl+Q quits from any window, as Linux users expect; it asks no window whether it may close.
void connect_quit_shortcut(GtkWidget* window, GtkBackend& backend) {
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // That allows no captures, so the backend travels in `data`.
    auto on_key = +[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
        // The mask drops Caps Lock and Num Lock, which would otherwise defeat the comparison.
        // Control must be the sole modifier left, so Ctrl+Shift+Q does not quit; lowering the key
        // value accepts the Q that Caps Lock produces.
        auto mods = event->state & gtk_accelerator_get_default_mod_mask();
        if (mods != GDK_CONTROL_MASK || gdk_keyval_to_lower(event->keyval) != GDK_KEY_q)
            return FALSE;
        static_cast<GtkBackend*>(data)->report(fact::QuitAsked{});
        // TRUE keeps the key from the focused widget, the web view included; other keys return
        // FALSE and go on to it.
        return TRUE;
    };
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &backend);
}

// GTK answers in logical units, and each value is multiplied by the window's scale on its way into
// the result. A realized window is measured through GDK, any other from GTK's position and size.
WindowGeometry measure_window(const WindowRecord& record) {
    WindowGeometry geometry;
    int scale = gtk_widget_get_scale_factor(record.window);
    geometry.scale_factor = scale;
    int origin_x = 0, origin_y = 0;
    GdkWindow* native = gtk_widget_get_window(record.window);
    if (native && gtk_widget_get_realized(record.window)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(native, &frame);
        geometry.outer_position = {scaled(frame.x, scale), scaled(frame.y, scale)};
        geometry.outer_size = {scaled_size(frame.width, scale), scaled_size(frame.height, scale)};
        // The client area's corner, inside the decorations that the frame extents count in; the
        // inner position builds on it.
        gdk_window_get_origin(native, &origin_x, &origin_y);
    } else {
        int width = 0, height = 0;
        // Read straight into the origin, so the outer position and the base of the inner one are
        // the same point here.
        gtk_window_get_position(GTK_WINDOW(record.window), &origin_x, &origin_y);
        gtk_window_get_size(GTK_WINDOW(record.window), &width, &height);
        geometry.outer_position = {scaled(origin_x, scale), scaled(origin_y, scale)};
        geometry.outer_size = {scaled_size(width, scale), scaled_size(height, scale)};
    }
    GtkWidget* inner = record.webview ? record.webview : record.box;
    GtkAllocation allocation;
    gtk_widget_get_allocation(inner, &allocation);
    int dx = 0, dy = 0;
    // The translation fails when the widgets share no ancestor; the offset then falls back to 0.
    if (gtk_widget_get_realized(inner) &&
        !gtk_widget_translate_coordinates(inner, record.window, 0, 0, &dx, &dy))
        dx = dy = 0;
    // Offsets are added in logical units and scaled once: origin 130 plus offset 25 at scale 2
    // gives 310.
    geometry.inner_position = {scaled(origin_x + dx, scale), scaled(origin_y + dy, scale)};
    // A width of 1 is GTK's placeholder before the first layout, not a real size.
    if (gtk_widget_get_realized(inner) && allocation.width > 1) {
        geometry.inner_size = {scaled_size(allocation.width, scale), scaled_size(allocation.height, scale)};
    } else {
        // The requested size may be fractional, so it is rounded after scaling: 400.25 at scale 2
        // is 800.5 and becomes 801.
        geometry.inner_size = {std::uint32_t(std::lround(record.requested_inner.width * scale)),
                               std::uint32_t(std::lround(record.requested_inner.height * scale))};
    }
    return geometry;
}

} // namespace corvanta::native::gtk
