// What a window is asked to do; what it asks of the pointer is in pointer.cpp. GTK3 has no Dock
// tile (progress, badge) and no visual-effect materials: those requests leave the window as it is.

#include "base/overloaded.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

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
            [&](const a::CursorVisible& v) { show_cursor(record, v.value); },
            [&](const a::Cursor& c) { set_cursor(record, c.icon); },
            [&](const a::IgnoreCursorEvents& i) { ignore_pointer(record, i.value); },
            [&](const a::MoveCursor& m) { move_pointer(record, m.to); },
            [&](const a::StartMove&) { start_move_drag(record); },
            [&](const a::StartResize& r) { start_resize_drag(record, r.edge); },
            [&](const a::CursorGrab& g) { grab_pointer(record, g.value); },
            [](const a::Effects&) {},
            [](const a::Progress&) {},
            [](const a::Badge&) {},
        },
        action);
}

} // namespace corvanta::native::gtk
