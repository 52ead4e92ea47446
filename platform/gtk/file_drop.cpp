// Files dragged onto a web view are reported to the core and kept away from WebKit, so the page
// sees the shell's drag events and never an HTML drop of native files.

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// Every handler here, and the idle callback in on_leave, gets the web view's record as its user
// data, so the record must still exist whenever one of them runs.
WebViewRecord& record_of(gpointer data) {
    return *static_cast<WebViewRecord*>(data);
}

bool offers_files(GdkDragContext* context) {
    // Links and images dragged inside the page offer URIs too; drags that start here stay WebKit's.
    if (gtk_drag_get_source_widget(context))
        return false;
    GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
    for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
        if (GDK_POINTER_TO_ATOM(t->data) == uri_list)
            return true;
    return false;
}

// URIs that do not name a local file are skipped, so the list can be shorter than the selection's,
// or empty. A selection without URIs gives null, which both the loop and g_strfreev accept.
std::vector<std::string> local_paths(GtkSelectionData* selection) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(selection);
    for (gchar** uri = uris; uri && *uri; ++uri) {
        GText path(g_filename_from_uri(*uri, nullptr, nullptr));
        if (path.get())
            paths.emplace_back(path.get());
    }
    g_strfreev(uris);
    return paths;
}

void report(WebViewRecord& record, DragPhase phase, std::vector<std::string> paths, int x, int y) {
    record.backend->report(
        fact::FileDrag{record.window, phase, std::move(paths), LogicalPoint{double(x), double(y)}});
}

// Source ids are never 0, so 0 stands for no leave waiting.
void cancel_pending_leave(WebViewRecord& record) {
    if (record.drag.pending_leave) {
        g_source_remove(record.drag.pending_leave);
        record.drag.pending_leave = 0;
    }
}

void fetch_paths(GtkWidget* widget, GdkDragContext* context, guint time) {
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
}

// The first motion of a drag only starts the fetch of its paths. Until on_data clears entering,
// further motions update the position but report nothing, so Over never comes before Entered.
gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    if (!offers_files(context))
        return FALSE; // text and other drags stay WebKit's
    cancel_pending_leave(record);
    record.drag.x = x;
    record.drag.y = y;
    if (!record.drag.inside) {
        record.drag.inside = true;
        record.drag.entering = true;
        fetch_paths(widget, context, time); // entered is reported once the paths arrive
    } else if (!record.drag.entering) {
        report(record, DragPhase::Over, {}, x, y);
    }
    // Returning TRUE keeps the motion from WebKit, so the answer to the drag source has to be
    // given here, on every motion.
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    if (!record.drag.inside)
        return;
    // The signal has no return value to claim it with, so it is stopped by name before WebKit's
    // own handler runs.
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // GTK also sends a leave right before a drop; wait a turn to tell the two apart.
    record.drag.pending_leave = g_idle_add(
        +[](gpointer data) noexcept -> gboolean {
            WebViewRecord& record = record_of(data);
            // The source ends with this call; a stale id would make cancel_pending_leave remove a
            // source that is gone.
            record.drag.pending_leave = 0;
            record.drag.inside = false;
            record.drag.entering = false;
            report(record, DragPhase::Left, {}, record.drag.x, record.drag.y);
            return G_SOURCE_REMOVE;
        },
        &record);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    if (!offers_files(context))
        return FALSE;
    // Without this the idle callback could report Left for a drag that ends in a drop.
    cancel_pending_leave(record);
    record.drag.dropping = true;
    record.drag.x = x;
    record.drag.y = y;
    fetch_paths(widget, context, time);
    return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
             guint time, gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    // Data nobody here asked for goes on to WebKit. Paths that arrive after the leave was reported
    // also stop here, since it cleared entering.
    if (!record.drag.entering && !record.drag.dropping)
        return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths = local_paths(selection);
    if (record.drag.dropping) {
        // The reset zeroes the position, so it is copied first: a drop at 40, 25 would otherwise
        // be reported at 0, 0.
        int x = record.drag.x, y = record.drag.y;
        record.drag = DragState{};
        report(record, DragPhase::Dropped, std::move(paths), x, y);
        // Success, but no delete: the source is not asked to remove the files.
        gtk_drag_finish(context, TRUE, FALSE, time);
        return;
    }
    record.drag.entering = false;
    report(record, DragPhase::Entered, std::move(paths), record.drag.x, record.drag.y);
}

} // namespace

void connect_file_drop(WebViewRecord& record) {
    connect<"drag-motion">(record.view, on_motion, &record);
    connect<"drag-leave">(record.view, on_leave, &record);
    connect<"drag-drop">(record.view, on_drop, &record);
    connect<"drag-data-received">(record.view, on_data, &record);
}

} // namespace corvanta::native::gtk
