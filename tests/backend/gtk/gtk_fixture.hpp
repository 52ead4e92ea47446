#pragma once
// The GTK side of the suite: checks of what only GTK and WebKitGTK have (widgets, dialogs, page
// script beyond the suite's vocabulary), on the same fixture as the suite's own.

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/gtk/gtk_backend.hpp"
#include "suite/fixture.hpp"

namespace corvanta::native::conformance {

// A JavaScript string literal holding the text.
inline std::string js(const std::string& text) {
    return nlohmann::json(text).dump();
}

// Page script that posts the text of `expression` as a call message carrying the run's key.
inline std::string post(const std::string& expression) {
    return std::string("window.__NUVET_IPC_POST__(JSON.stringify({__NUVET_INVOKE_KEY__: ") + js(k_key) +
           ", m: String(" + expression + ")}))";
}

// The visible toplevel of this type last listed, if any.
template <typename Test> inline GtkWindow* open_toplevel(Test is) {
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* w = toplevels; w; w = w->next)
        if (is(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_WINDOW(w->data);
    g_list_free(toplevels);
    return found;
}

// The permission question (`alert` false) or the alert (true) on screen: alerts are error messages.
inline GtkMessageDialog* open_message(bool alert) {
    return GTK_MESSAGE_DIALOG(open_toplevel([alert](gpointer w) {
        if (!GTK_IS_MESSAGE_DIALOG(w))
            return false;
        GtkMessageType type = GTK_MESSAGE_OTHER;
        g_object_get(w, "message-type", &type, nullptr);
        return (type == GTK_MESSAGE_ERROR) == alert;
    }));
}
inline GtkMessageDialog* open_question() {
    return open_message(false);
}

// The save dialog on screen, if any.
inline GtkFileChooser* open_save_dialog() {
    GtkWindow* found = open_toplevel([](gpointer w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
    return found ? GTK_FILE_CHOOSER(found) : nullptr;
}

class GtkTest : public BackendTest {
  public:
    gtk::GtkBackend& gtk() { return static_cast<gtk::GtkBackend&>(*backend); }
    WebKitWebView* view() { return gtk().webview_by_id(k_view)->view; }
    GtkWidget* window_widget(WindowId id = k_window) { return gtk().window_by_id(id)->window; }
};

} // namespace corvanta::native::conformance
