// What a window is asked to do. GTK3 has no Dock tile (progress, badge), no visual-effect
// materials and no pointer confinement: those requests leave the window as it is.

#include "base/overloaded.hpp"
#include "conversions.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

GdkDevice* pointer_of(GtkWidget* widget) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// WebKit sets its own shapes on the web view as the page asks; this one stays until it does.
void apply_cursor(WindowRecord& record) {
    GdkDisplay* display = gtk_widget_get_display(record.window);
    const char* name = record.cursor_hidden ? "none" : css_cursor_name(record.cursor);
    GRef<GdkCursor> cursor(gdk_cursor_new_from_name(display, name));
    for (GtkWidget* widget : {record.window, record.webview})
        if (widget)
            if (GdkWindow* window = gtk_widget_get_window(widget))
                gdk_window_set_cursor(window, cursor.get());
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

void GtkBackend::window_action(WindowId id, WindowAction action) {
    WindowRecord* found = window_by_id(id);
    if (!found)
        return;
    WindowRecord& record = *found;
    GtkWindow* window = GTK_WINDOW(record.window);
    namespace a = window_action;
    std::visit(
        Overloaded{
            // "destroy" reports the closing and forgets the record.
            [&](const a::Destroy&) { gtk_widget_destroy(record.window); },
            [&](const a::Minimize& m) {
                if (m.value)
                    gtk_window_iconify(window);
                else
                    gtk_window_deiconify(window);
            },
            [&](const a::Show& s) { gtk_widget_set_visible(record.window, s.value); },
            [&](const a::Focus&) { gtk_window_present(window); },
            [&](const a::RequestAttention& r) { gtk_window_set_urgency_hint(window, r.kind.has_value()); },
            [&](const a::Enable& e) { gtk_widget_set_sensitive(record.box, e.value); },
            [&](const a::CursorVisible& v) {
                record.cursor_hidden = !v.value;
                apply_cursor(record);
            },
            [&](const a::Cursor& c) {
                record.cursor = c.icon;
                apply_cursor(record);
            },
            [&](const a::IgnoreCursorEvents& i) { ignore_pointer(record, i.value); },
            [&](const a::MoveCursor& m) {
                if (GdkDevice* pointer = pointer_of(record.window))
                    gdk_device_warp(pointer, gtk_widget_get_screen(record.window), to_gtk_coordinate(m.to.x),
                                    to_gtk_coordinate(m.to.y));
            },
            [&](const a::StartMove&) {
                PointerNow now = pointer_now(record.window);
                gtk_window_begin_move_drag(window, 1, now.x, now.y, now.time);
            },
            [&](const a::StartResize& r) {
                PointerNow now = pointer_now(record.window);
                gtk_window_begin_resize_drag(window, to_gtk(r.edge), 1, now.x, now.y, now.time);
            },
            [](const a::CursorGrab&) {},
            [](const a::Effects&) {},
            [](const a::Progress&) {},
            [](const a::Badge&) {},
        },
        action);
}

} // namespace corvanta::native::gtk
