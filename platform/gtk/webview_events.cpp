// What a web view reports (loads, navigations, its content process ending) and asks the core
// about: navigations, new windows, responses it cannot show or is to save, failed loads.

#include <libsoup/soup.h>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

WebViewRecord& record_of(gpointer data) {
    return *static_cast<WebViewRecord*>(data);
}

std::string navigation_uri(WebKitPolicyDecision* decision) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    return uri ? uri : "";
}

gboolean follow(WebKitPolicyDecision* decision, Verdict verdict) {
    if (verdict == Verdict::Allow)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Content-Disposition: attachment, whatever its parameters.
bool is_attachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    char* disposition = nullptr;
    if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

gboolean decide_response(WebViewRecord& record, WebKitPolicyDecision* decision) {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const gchar* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
    bool displayable = webkit_response_policy_decision_is_mime_type_supported(response_decision);
    Verdict verdict =
        record.backend->ask(ask::Response{record.id, uri ? uri : "", displayable, is_attachment(response)});
    // The download it becomes asks the core again, as any other does.
    if (verdict == Verdict::AskUser) {
        webkit_policy_decision_download(decision);
        return TRUE;
    }
    return follow(decision, verdict);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) noexcept {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebViewRecord& record = record_of(data);
        return follow(decision, record.backend->ask(ask::Navigation{record.id, navigation_uri(decision)}));
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        WebViewRecord& record = record_of(data);
        return follow(decision, record.backend->ask(ask::NewWindow{record.id, navigation_uri(decision)}));
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return decide_response(record_of(data), decision);
    default:
        return FALSE;
    }
}

// Only a new-window navigation the core allowed gets here; this backend has no second web view
// to give it yet, so window.open still gets null.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) noexcept {
    return nullptr;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    if (event == WEBKIT_LOAD_STARTED)
        record.load_failed = false;
    const gchar* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED) {
        // The new document is announced right after its commit; until then (and for good, if it
        // runs no script) nothing is known about it, and questions asked for the old one are void.
        record.document = 0;
        record.document_url.clear();
        withdraw_permission_asks(record);
    }
    if (event == WEBKIT_LOAD_COMMITTED)
        record.backend->report(fact::PageLoad{record.id, uri ? uri : "", LoadPhase::Started});
    else if (event == WEBKIT_LOAD_FINISHED && !record.load_failed)
        record.backend->report(fact::PageLoad{record.id, uri ? uri : "", LoadPhase::Finished});
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    record.load_failed = true;
    std::string url = uri ? uri : "";
    record.backend->report(fact::PageLoad{record.id, url, LoadPhase::Failed});
    // TRUE: handled, no error page; FALSE lets WebKit show its own.
    return record.backend->ask(ask::LoadFailed{record.id, url}) == Verdict::Allow ? FALSE : TRUE;
}

void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) noexcept {
    WebViewRecord& record = record_of(data);
    record.backend->report(fact::WebProcessEnded{record.id});
}

} // namespace

void connect_webview_signals(WebViewRecord& record) {
    connect<"decide-policy">(record.view, on_decide_policy, &record);
    connect<"create">(record.view, on_create, &record);
    connect<"load-changed">(record.view, on_load_changed, &record);
    connect<"load-failed">(record.view, on_load_failed, &record);
    connect<"web-process-terminated">(record.view, on_process_ended, &record);
    // run-file-chooser keeps WebKit's default: the native file chooser dialog.
}

} // namespace corvanta::native::gtk
