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

// The permission question on screen, if any.
inline GtkMessageDialog* open_question() {
    GtkMessageDialog* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* w = toplevels; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_MESSAGE_DIALOG(w->data);
    g_list_free(toplevels);
    return found;
}

class GtkTest : public BackendTest {
  public:
    gtk::GtkBackend& gtk() { return static_cast<gtk::GtkBackend&>(*backend); }
    WebKitWebView* view() { return gtk().webview_by_id(k_view)->view; }
    GtkWidget* window_widget(WindowId id = k_window) { return gtk().window_by_id(id)->window; }
};

} // namespace corvanta::native::conformance
