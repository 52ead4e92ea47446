// What the core asks a live web view to do: reload, take the focus, print, forget website data,
// move in its history, and run scripts in its document or in the shell's own world.

#include <cstring>
#include <memory>

#include "gtk_backend.hpp"
#include "signal_table.hpp"
#include "web_extension/page_messages.hpp"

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

// An isolated world of WebKit's: the document is the page's, the script globals are not.
// What a guarded script answers when it was not for the document it reached.
constexpr const char* kDocumentGoneMark = "corvanta:document-gone";
constexpr const char* kShellWorld = "corvanta-shell";

// The script runs as a block under the document's guard: in any other document (or one whose guard
// is not in place yet) nothing of it runs, and the evaluation's value is the mark that says so. The
// block's own value is left out, so nothing a page returns can pass for the mark. WebKit's own
// evaluation keeps what scripts it runs may do (a menu's handler answering a click still counts
// as the user's action).
void GtkBackend::evaluate_script(WebViewId id, DocumentId document, const std::string& script,
                                 ScriptDone done) {
    auto it = m_webviews.find(id);
    if (it == m_webviews.end()) {
        // Reported from the loop, so the caller is never re-entered from inside its own call.
        if (done)
            schedule(std::chrono::milliseconds(0),
                     [done = std::move(done)] { done(Error::runtime("web view not found")); });
        return;
    }
    std::string guarded = std::string("if (!") + web_extension::k_document_guard + "('" +
                          std::to_string(document) + "')) '" + kDocumentGoneMark + "'; else {\n";
    guarded += script;
    guarded += "\n;void 0;}";
    GAsyncReadyCallback finished = nullptr;
    ScriptDone* held = nullptr;
    if (done) {
        held = new ScriptDone(std::move(done));
        finished = +[](GObject* view, GAsyncResult* result, gpointer data) noexcept {
            std::unique_ptr<ScriptDone> done(static_cast<ScriptDone*>(data));
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            bool gone = false;
            if (value) {
                if (jsc_value_is_string(value)) {
                    gchar* text = jsc_value_to_string(value);
                    gone = text && std::strcmp(text, kDocumentGoneMark) == 0;
                    g_free(text);
                }
                g_object_unref(value);
            }
            if (!error) {
                (*done)(gone ? Status(Error::runtime("the document is gone")) : Status{});
                return;
            }
            std::string message = error->message ? error->message : "script failed";
            g_error_free(error);
            (*done)(Error::runtime(std::move(message)));
        };
    }
    webkit_web_view_evaluate_javascript(it->second->view, guarded.data(), gssize(guarded.size()), nullptr,
                                        nullptr, nullptr, finished, held);
}

void GtkBackend::evaluate_in_shell_world(WebViewId id, const std::string& script, FlagDone done) {
    auto it = m_webviews.find(id);
    if (it == m_webviews.end()) {
        schedule(std::chrono::milliseconds(0),
                 [done = std::move(done)] { done(Error::runtime("web view not found")); });
        return;
    }
    auto finished = +[](GObject* view, GAsyncResult* result, gpointer data) noexcept {
        std::unique_ptr<FlagDone> done(static_cast<FlagDone*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (error) {
            std::string message = error->message ? error->message : "script failed";
            g_error_free(error);
            (*done)(Error::runtime(std::move(message)));
            return;
        }
        const bool is_flag = value && jsc_value_is_boolean(value);
        const bool flag = is_flag && jsc_value_to_boolean(value);
        if (value)
            g_object_unref(value);
        (*done)(is_flag ? Result<bool>(flag) : Result<bool>(Error::runtime("the script gave no boolean")));
    };
    webkit_web_view_evaluate_javascript(it->second->view, script.data(), gssize(script.size()), kShellWorld,
                                        nullptr, nullptr, finished, new FlagDone(std::move(done)));
}

} // namespace corvanta::native::gtk
