// What the core asks a live web view to do: reload, take the focus, print, forget website data,
// move in its history.

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

// The dialog runs its own loop until the user closes it. A print that goes ahead keeps the
// operation until WebKit reports it finished.
void run_print_dialog(WebKitWebView* view) {
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    if (webkit_print_operation_run_dialog(operation, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
        g_object_unref(operation);
        return;
    }
    connect<"finished">(
        operation, +[](WebKitPrintOperation* done, gpointer) noexcept { g_object_unref(done); }, nullptr);
}

// The data store is the web view's context's: web views that share it lose their data too.
void clear_website_data(WebKitWebView* view) {
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view);
    auto cleared = +[](GObject* source, GAsyncResult* result, gpointer) noexcept {
        GError* error = nullptr;
        if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
            g_warning("clearing website data failed: %s", error ? error->message : "unknown");
            g_clear_error(&error);
        }
    };
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, cleared, nullptr);
}

} // namespace

void GtkBackend::webview_action(WebViewId id, WebViewAction action) {
    WebViewRecord* record = webview_by_id(id);
    if (!record)
        return;
    switch (action) {
    case WebViewAction::Reload:
        webkit_web_view_reload(record->view);
        break;
    case WebViewAction::Focus:
        gtk_widget_grab_focus(GTK_WIDGET(record->view));
        break;
    case WebViewAction::PrintDialog:
        run_print_dialog(record->view);
        break;
    case WebViewAction::ClearWebsiteData:
        clear_website_data(record->view);
        break;
    case WebViewAction::GoBack:
        webkit_web_view_go_back(record->view);
        break;
    case WebViewAction::GoForward:
        webkit_web_view_go_forward(record->view);
        break;
    }
}

} // namespace corvanta::native::gtk
