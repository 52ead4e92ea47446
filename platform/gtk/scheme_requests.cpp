// Requests on the custom schemes: their heads go to the core at once; bodies are read only when
// the core asks; each request is answered, failed or cancelled exactly once.

#include <libsoup/soup.h>

#include <strings.h>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

std::vector<Header> read_headers(SoupMessageHeaders* headers) {
    std::vector<Header> out;
    if (!headers)
        return out;
    soup_message_headers_foreach(
        headers,
        +[](const char* name, const char* value, gpointer data) noexcept {
            static_cast<std::vector<Header>*>(data)->emplace_back(name, value);
        },
        &out);
    return out;
}

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* text) {
    GError* error = g_error_new_literal(G_IO_ERROR, code, text);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

} // namespace

void GtkBackend::take_scheme_request(WebKitURISchemeRequest* request) {
    WebViewRecord* record = webview_by_view(webkit_uri_scheme_request_get_web_view(request));
    if (!record) {
        finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such web view");
        return;
    }
    SchemeRequest out;
    out.id = m_next_request++;
    out.webview = record->id;
    out.scheme = webkit_uri_scheme_request_get_scheme(request);
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    out.method = method ? method : "GET";
    out.uri = webkit_uri_scheme_request_get_uri(request);
    out.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
    m_requests.emplace(out.id,
                       LiveRequest{GRef<WebKitURISchemeRequest>::ref(request), record->id, false, {}});
    report(fact::SchemeRequested{std::move(out)});
}

GRef<WebKitURISchemeRequest> GtkBackend::take_request(std::map<RequestId, LiveRequest>::iterator it) {
    GRef<WebKitURISchemeRequest> request = std::move(it->second.request);
    if (it->second.body_read)
        g_cancellable_cancel(it->second.body_read.get());
    m_requests.erase(it);
    return request;
}

void GtkBackend::fail_scheme_request(RequestId id) {
    refuse_scheme_request(id);
}

void GtkBackend::finish_scheme_request(RequestId id, SchemeResponse response) {
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return; // already answered, or its web view is gone
    GRef<WebKitURISchemeRequest> request = take_request(it);

    gsize length = response.body.size();
    GBytes* bytes = g_bytes_new(response.body.data(), length);
    GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GRef<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), gint64(length)));
    webkit_uri_scheme_response_set_status(answer.get(), guint(response.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request.get(), answer.get());
}

void GtkBackend::refuse_scheme_request(RequestId id) {
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return;
    GRef<WebKitURISchemeRequest> request = take_request(it);
    finish_with_error(request.get(), G_IO_ERROR_FAILED, "refused");
}

void GtkBackend::read_scheme_body(RequestId id, std::size_t cap) {
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return; // its end was reported already
    LiveRequest& live = it->second;
    GRef<GInputStream> stream;
    if (!live.body_taken)
        stream = GRef<GInputStream>(webkit_uri_scheme_request_get_http_body(live.request.get()));
    // No body at all reads as an empty one; a second read of the same body has nothing left.
    if (!stream && !live.body_taken)
        stream = GRef<GInputStream>(g_memory_input_stream_new());
    live.body_taken = true;
    if (!stream) {
        schedule(std::chrono::milliseconds(0), [this, id] {
            if (m_requests.contains(id))
                report(fact::SchemeBodyRead{id, SchemeBody{SchemeBody::Outcome::Failed, {}}});
        });
        return;
    }
    live.body_read = GRef<GCancellable>(g_cancellable_new());
    read_body_into(*this, id, stream.get(), live.body_read.get(), cap);
}

void GtkBackend::report_scheme_body(RequestId id, SchemeBody body) {
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return;
    it->second.body_read = {};
    report(fact::SchemeBodyRead{id, std::move(body)});
}

void GtkBackend::cancel_requests_of(WebViewId webview) {
    std::vector<RequestId> gone;
    for (auto& [id, live] : m_requests)
        if (live.webview == webview)
            gone.push_back(id);
    for (RequestId id : gone) {
        take_request(m_requests.find(id));
        report(fact::RequestCancelled{id});
    }
}

} // namespace corvanta::native::gtk
