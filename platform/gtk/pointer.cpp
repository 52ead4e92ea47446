// The pointer over a window: its shape, hiding it, letting clicks through the window, putting it
// somewhere, and the system's move and resize drags that start from it. GTK3 cannot keep the
// pointer inside a window: a grab leaves it free.

#include "conversions.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

GdkDevice* pointer_of(GtkWidget* widget) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// WebKit sets its own shapes on the web view as the page asks; this one stays until it does.
void apply_cursor(const WindowRecord& record) {
    GdkDisplay* display = gtk_widget_get_display(record.window);
    const char* name = record.cursor_hidden ? "none" : css_cursor_name(record.cursor);
    GRef<GdkCursor> cursor(gdk_cursor_new_from_name(display, name));
    for (GtkWidget* widget : {record.window, record.webview})
        if (widget)
            if (GdkWindow* window = gtk_widget_get_window(widget))
                gdk_window_set_cursor(window, cursor.get());
}

// The system's own move and resize loops start from where the pointer is now.
struct PointerNow {
    int x = 0, y = 0;
    guint32 time = GDK_CURRENT_TIME;
};
PointerNow pointer_now(GtkWidget* widget) {
    PointerNow now;
    if (GdkDevice* pointer = pointer_of(widget))
        gdk_device_get_position(pointer, nullptr, &now.x, &now.y);
    now.time = gtk_get_current_event_time();
    return now;
}

} // namespace

void set_cursor(WindowRecord& record, CursorIcon icon) {
    record.cursor = icon;
    apply_cursor(record);
}

void show_cursor(WindowRecord& record, bool visible) {
    record.cursor_hidden = !visible;
    apply_cursor(record);
}

void ignore_pointer(WindowRecord& record, bool ignore) {
    GdkWindow* window = gtk_widget_get_window(record.window);
    if (!window)
        return;
    cairo_region_t* nothing = ignore ? cairo_region_create() : nullptr;
    gdk_window_input_shape_combine_region(window, nothing, 0, 0);
    if (nothing)
        cairo_region_destroy(nothing);
}

void grab_pointer(WindowRecord&, bool) {}

void move_pointer(WindowRecord& record, LogicalPoint to) {
    if (GdkDevice* pointer = pointer_of(record.window))
        gdk_device_warp(pointer, gtk_widget_get_screen(record.window), to_gtk_coordinate(to.x),
                        to_gtk_coordinate(to.y));
}

void start_move_drag(WindowRecord& record) {
    PointerNow now = pointer_now(record.window);
    gtk_window_begin_move_drag(GTK_WINDOW(record.window), 1, now.x, now.y, now.time);
}

void start_resize_drag(WindowRecord& record, ResizeEdge edge) {
    PointerNow now = pointer_now(record.window);
    gtk_window_begin_resize_drag(GTK_WINDOW(record.window), to_gtk(edge), 1, now.x, now.y, now.time);
}

std::optional<LogicalPoint> pointer_position() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return std::nullopt;
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return LogicalPoint{x, y};
}

} // namespace corvanta::native::gtk
