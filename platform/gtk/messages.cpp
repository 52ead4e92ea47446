// User messages from the web process extension: call messages with their sender's facts, dropped
// calls, and the main frame's new documents. The sender is never taken from the web view's address,
// which moves to the pending one as soon as a navigation starts.

#include <cstring>

#include "gtk_backend.hpp"
#include "signal_table.hpp"
#include "web_extension/page_messages.hpp"

namespace corvanta::native::gtk {

namespace {

bool has_shape(GVariant* parameters, const char* type) {
    return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type));
}

void take_call(WebViewRecord& record, GVariant* parameters) {
    if (!has_shape(parameters, web_extension::k_call_type))
        return;
    GVariant* body = g_variant_get_child_value(parameters, 0);
    gsize length = 0;
    auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(body, &length, 1));
    ScriptMessage message;
    message.body.assign(bytes ? bytes : "", length);
    g_variant_unref(body);
    const gchar* frame_url = nullptr;
    gboolean main_frame = FALSE;
    guint64 document = 0;
    g_variant_get_child(parameters, 1, "&s", &frame_url);
    g_variant_get_child(parameters, 2, "b", &main_frame);
    g_variant_get_child(parameters, 3, "t", &document);
    message.frame_url = frame_url;
    message.main_frame = main_frame;
    message.document = document;
    record.backend->report(fact::ScriptMessaged{record.id, std::move(message)});
}

void take_document(WebViewRecord& record, GVariant* parameters) {
    if (!has_shape(parameters, web_extension::k_document_type))
        return;
    guint64 document = 0;
    const gchar* url = nullptr;
    g_variant_get(parameters, "(t&s)", &document, &url);
    // A question still on screen was asked for the document that has gone.
    withdraw_permission_asks(record);
    record.document = document;
    record.document_url = url;
    record.backend->report(fact::DocumentShown{record.id, document, url});
}

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) noexcept {
    auto& record = *static_cast<WebViewRecord*>(data);
    const char* name = webkit_user_message_get_name(message);
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (std::strcmp(name, web_extension::k_call) == 0)
        take_call(record, parameters);
    else if (std::strcmp(name, web_extension::k_refused) == 0)
        record.backend->report(fact::MessageRefused{record.id});
    else if (std::strcmp(name, web_extension::k_document) == 0)
        take_document(record, parameters);
    else
        return FALSE;
    return TRUE;
}

} // namespace

void connect_page_messages(WebViewRecord& record) {
    connect<"user-message-received">(record.view, on_user_message, &record);
}

} // namespace corvanta::native::gtk
