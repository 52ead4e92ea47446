// What a native window reports: geometry, close questions, focus, scale, its end; and the
// measurement of its outer frame and inner (web view) area, logical.

#include <algorithm>
#include <cmath>

#include "conversions.hpp"
#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// `data` is the `&record` handed over in connect_window_signals, so a record must keep its address
// for as long as its window can emit signals.
WindowRecord& record_of(gpointer data) {
    return *static_cast<WindowRecord*>(data);
}

// GTK destroys a window whose delete-event goes unhandled; TRUE prevents that, so the close button
// only produces a report.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    record.backend->report(fact::CloseAsked{record.id});
    return TRUE; // the core decides whether the window goes
}

// Also reached from the Destroy action, because gtk_widget_destroy emits this signal. The record
// is not touched after forget_window.
void on_destroy(GtkWidget*, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    record.backend->forget_window(record);
}

// FALSE lets GTK's own configure handling run afterwards, which lays the window out at its new
// size.
gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    record.backend->report_geometry(record);
    return FALSE;
}

void on_active(GObject* window, GParamSpec*, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    record.backend->report(fact::FocusChanged{record.id, bool(gtk_window_is_active(GTK_WINDOW(window)))});
}

void on_scale(GObject* window, GParamSpec*, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    if (scale == record.last_scale)
        return;
    // Stored before reporting, so a repeated notification with the same scale ends at the check
    // above.
    record.last_scale = scale;
    record.backend->report(fact::ScaleChanged{record.id, double(scale)});
    record.backend->report_geometry(record);
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) noexcept {
    WindowRecord& record = record_of(data);
    WindowState state = to_window_state(event->new_window_state);
    // An event that converts to the stored state changes nothing and is not reported.
    if (state != record.state) {
        record.state = state;
        record.backend->report(fact::WindowStateChanged{record.id, state});
    }
    return FALSE;
}

} // namespace

void connect_window_signals(WindowRecord& record) {
    connect<"delete-event">(record.window, on_delete, &record);
    connect<"destroy">(record.window, on_destroy, &record);
    connect<"configure-event">(record.window, on_configure, &record);
    connect<"notify::is-active">(record.window, on_active, &record);
    connect<"notify::scale-factor">(record.window, on_scale, &record);
    connect<"window-state-event">(record.window, on_state, &record);
}

WindowGeometry measure_window(const WindowRecord& record) {
    WindowGeometry geometry;
    geometry.scale_factor = gtk_widget_get_scale_factor(record.window);
    int origin_x = 0, origin_y = 0;
    GdkWindow* native = gtk_widget_get_window(record.window);
    if (native && gtk_widget_get_realized(record.window)) {
        GdkRectangle frame;
        // The frame extents include the window manager's decorations, while the origin read below
        // is the corner of the client area. With a title bar the two differ.
        gdk_window_get_frame_extents(native, &frame);
        geometry.frame = to_logical(frame);
        gdk_window_get_origin(native, &origin_x, &origin_y);
    } else {
        // Before realization there is no native window to ask, so GTK's own position and size
        // serve, and the content is placed from the same corner as the frame.
        GdkRectangle frame{};
        gtk_window_get_position(GTK_WINDOW(record.window), &frame.x, &frame.y);
        gtk_window_get_size(GTK_WINDOW(record.window), &frame.width, &frame.height);
        origin_x = frame.x;
        origin_y = frame.y;
        geometry.frame = to_logical(frame);
    }
    GtkWidget* inner = record.webview ? record.webview : record.box;
    GtkAllocation allocation;
    gtk_widget_get_allocation(inner, &allocation);
    int dx = 0, dy = 0;
    // An unrealized widget has no usable offset; the check skips the call and dx and dy stay 0.
    if (gtk_widget_get_realized(inner) &&
        !gtk_widget_translate_coordinates(inner, record.window, 0, 0, &dx, &dy))
        dx = dy = 0;
    if (!record.webview) {
        // Without a web view the box stands in for the content, less the menu bar above it.
        dy += record.menu_height;
        // A box 600 high under a menu bar of 25 leaves 575; a box lower than the bar gives 0, not
        // a negative height.
        allocation.height = std::max(allocation.height - record.menu_height, 0);
    }
    geometry.content.origin = {double(origin_x + dx), double(origin_y + dy)};
    // GTK gives a widget a 1x1 allocation until its first layout, so a width of 1 means not laid
    // out yet and the requested size is reported instead.
    if (gtk_widget_get_realized(inner) && allocation.width > 1)
        geometry.content.size = to_logical(allocation).size;
    else
        geometry.content.size = record.requested_inner;
    return geometry;
}

} // namespace corvanta::native::gtk
