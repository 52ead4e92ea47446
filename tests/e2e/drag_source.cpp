// A small window that offers one file for dragging (text/uri-list), so that a scenario can drag a
// real file onto the program's window with xdotool. It prints what becomes of the drag, one line
// per step, for the scenario to read.
//
// Usage: corvanta-e2e-drag-source FILE X Y   (the window's top-left corner on the screen)

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer uri) {
    gchar* uris[] = {static_cast<gchar*>(uri), nullptr};
    gtk_selection_data_set_uris(selection, uris);
    say("data-requested");
}

// What the target under the pointer accepts (copy is all this source offers): a drop can only
// succeed once it accepts.
void on_action_changed(GdkDragContext*, GdkDragAction action, gpointer) {
    say(action == GDK_ACTION_COPY ? "drag-action copy" : "drag-action none");
}

void on_begin(GtkWidget*, GdkDragContext* context, gpointer) {
    g_signal_connect(context, "action-changed", G_CALLBACK(on_action_changed), nullptr);
    say("drag-begin");
}

void on_end(GtkWidget*, GdkDragContext* context, gpointer) {
    say(gdk_drag_drop_succeeded(context) ? "drag-end dropped" : "drag-end not-dropped");
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE X Y\n", argv[0]);
        return 2;
    }
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(argv[1], nullptr, &error);
    if (!uri) {
        std::fprintf(stderr, "%s\n", error->message);
        g_error_free(error);
        return 2;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag-source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* source = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(source), gtk_label_new("drag me"));
    gtk_container_add(GTK_CONTAINER(window), source);
    GtkTargetEntry target = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(on_data_get), uri);
    g_signal_connect(source, "drag-begin", G_CALLBACK(on_begin), nullptr);
    g_signal_connect(source, "drag-end", G_CALLBACK(on_end), nullptr);

    gtk_widget_show_all(window);
    say("ready");
    gtk_main();
    g_free(uri);
    return 0;
}
