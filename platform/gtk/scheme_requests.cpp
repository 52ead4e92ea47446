// Requests on the custom schemes: their heads go to the core at once; bodies are read only when
// the core asks; each request is answered, failed or cancelled exactly once.

#include <libsoup/soup.h>

#include <strings.h>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// Null headers give an empty list; a name that occurs twice gives two entries, as nothing is
// merged.
std::vector<Header> read_headers(SoupMessageHeaders* headers) {
    std::vector<Header> out;
    if (!headers)
        return out;
    soup_message_headers_foreach(
        headers,
        +[](const char* name, const char* value, gpointer data) noexcept {
            // The vector comes through the data pointer because a C callback cannot capture.
            static_cast<std::vector<Header>*>(data)->emplace_back(name, value);
        },
        &out);
    return out;
}

// The error stays ours after the call, so it is freed here.
void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* text) {
    GError* error = g_error_new_literal(G_IO_ERROR, code, text);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

} // namespace

// A request from a view that is not registered fails at once and is never opened, so the core
// doesn't hear of it.
void GtkBackend::take_scheme_request(WebKitURISchemeRequest* request) {
    WebViewRecord* record = webview_by_view(webkit_uri_scheme_request_get_web_view(request));
    if (!record) {
        finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such web view");
        return;
    }
    SchemeRequest head;
    head.webview = record->id;
    head.scheme = webkit_uri_scheme_request_get_scheme(request);
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    head.method = method ? method : "GET";
    head.uri = webkit_uri_scheme_request_get_uri(request);
    head.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
    // The reference keeps the request alive after this handler returns, until it is answered or
    // refused; no body read exists yet.
    open_request(std::move(head), OpenRequest{GRef<WebKitURISchemeRequest>::ref(request), {}});
}

void GtkBackend::answer_request(OpenRequest& open, SchemeResponse response) {
    gsize length = response.body.size();
    // Copies the body, since WebKit may read the stream after the response is gone. The stream
    // holds its own reference to the bytes.
    GBytes* bytes = g_bytes_new(response.body.data(), length);
    GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GRef<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), gint64(length)));
    webkit_uri_scheme_response_set_status(answer.get(), guint(response.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        // Header names ignore case. The type is set on the response and also kept in the header
        // list; if it is repeated, the last one sets the type.
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(open.request.get(), answer.get());
}

// The page sees a failed load, not an HTTP status.
void GtkBackend::refuse_request(OpenRequest& open) {
    finish_with_error(open.request.get(), G_IO_ERROR_FAILED, "refused");
}

void GtkBackend::start_body_read(RequestId id, OpenRequest& open, std::size_t cap) {
    GRef<GInputStream> stream(webkit_uri_scheme_request_get_http_body(open.request.get()));
    // No body at all reads as an empty one.
    if (!stream)
        stream = GRef<GInputStream>(g_memory_input_stream_new());
    // Stored in the open request before reading starts, so that stop_body_read can reach the read.
    // The outcome arrives through report_scheme_body on a later turn of the loop, not before this
    // returns.
    open.body_read = GRef<GCancellable>(g_cancellable_new());
    read_body_into(*this, id, stream.get(), open.body_read.get(), cap);
}

// Does nothing when no read was started. A cancelled read notices at its next callback and drops
// its bytes without reporting.
void GtkBackend::stop_body_read(OpenRequest& open) {
    if (GRef<GCancellable> read = std::move(open.body_read))
        g_cancellable_cancel(read.get());
}

} // namespace corvanta::native::gtk
