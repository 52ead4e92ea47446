// Requests on the custom schemes: their heads go to the core at once; bodies are read only when
// the core asks; each request is answered, failed or cancelled exactly once.
//
// A body is read from the main loop, never blocking it, and never keeping more than the cap
// allows. WebKit hands the body over as a stream that can be read without waiting: it is taken a
// megabyte per turn of the loop (one turn for every call but a bulk upload), where an asynchronous
// read would cost two turns per call. Any other stream is read in chunks.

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

constexpr gsize k_chunk = 256 * 1024;
constexpr std::size_t k_taken_per_turn = 1024 * 1024;

struct BodyRead {
    GtkBackend* backend;
    RequestId id;
    std::size_t cap;
    GRef<GInputStream> stream;
    GRef<GCancellable> cancellable; // cancelled when the request ends or the backend goes
    std::vector<std::uint8_t> bytes;
    std::optional<SchemeBody::Outcome> outcome; // once settled, reported on the next turn

    // Takes a chunk; true once the body is complete or too large.
    bool take(const std::uint8_t* data, std::size_t length) {
        if (length == 0)
            outcome = SchemeBody::Outcome::Read;
        else if (length > cap - bytes.size())
            outcome = SchemeBody::Outcome::TooLarge;
        else
            bytes.insert(bytes.end(), data, data + length);
        return outcome.has_value();
    }
};

// Reports the outcome and ends the read.
void finish(BodyRead* read) {
    SchemeBody body{*read->outcome, {}};
    if (body.outcome == SchemeBody::Outcome::Read)
        body.bytes = std::move(read->bytes);
    GtkBackend* backend = read->backend;
    RequestId id = read->id;
    delete read;
    backend->report_scheme_body(id, std::move(body));
}

// A stream without that ability: asynchronous reads of a chunk each.
void read_next_chunk(BodyRead*);

void on_chunk(GObject*, GAsyncResult* result, gpointer data) noexcept {
    auto* read = static_cast<BodyRead*>(data);
    GError* error = nullptr;
    GBytes* chunk = g_input_stream_read_bytes_finish(read->stream.get(), result, &error);
    if (g_cancellable_is_cancelled(read->cancellable.get())) {
        // The request is gone (and the backend may be too): nothing is reported.
        if (chunk)
            g_bytes_unref(chunk);
        g_clear_error(&error);
        delete read;
        return;
    }
    if (!chunk) {
        g_error_free(error);
        read->outcome = SchemeBody::Outcome::Failed;
    } else {
        gsize length = 0;
        read->take(static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &length)), length);
        g_bytes_unref(chunk);
    }
    if (read->outcome)
        finish(read);
    else
        read_next_chunk(read);
}

void read_next_chunk(BodyRead* read) {
    g_input_stream_read_bytes_async(read->stream.get(), k_chunk, G_PRIORITY_DEFAULT, read->cancellable.get(),
                                    on_chunk, read);
}

// A stream that can be read without waiting: what it has, up to k_taken_per_turn. False when it
// has nothing now and the next turn must wait until it can be read.
bool take_available(BodyRead& read) {
    auto* stream = G_POLLABLE_INPUT_STREAM(read.stream.get());
    std::uint8_t chunk[64 * 1024];
    for (std::size_t taken = 0; taken < k_taken_per_turn && !read.outcome;) {
        GError* error = nullptr;
        gssize n = g_pollable_input_stream_read_nonblocking(stream, chunk, sizeof chunk, nullptr, &error);
        if (n < 0) {
            bool would_block = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
            g_error_free(error);
            if (would_block)
                return false;
            read.outcome = SchemeBody::Outcome::Failed;
            break;
        }
        read.take(chunk, static_cast<std::size_t>(n));
        taken += static_cast<std::size_t>(n);
    }
    return true;
}

void next_turn(BodyRead* read, bool wait_for_stream);

void on_turn(BodyRead* read) {
    if (g_cancellable_is_cancelled(read->cancellable.get())) {
        delete read;
        return;
    }
    if (read->outcome) {
        finish(read);
        return;
    }
    next_turn(read, !take_available(*read));
}

// Always from the loop: the body is never reported from inside the request to read it.
void next_turn(BodyRead* read, bool wait_for_stream) {
    GSource* source;
    if (wait_for_stream) {
        // Also ready once cancelled, so a read that waits is never left behind.
        source = g_pollable_input_stream_create_source(G_POLLABLE_INPUT_STREAM(read->stream.get()),
                                                       read->cancellable.get());
        g_source_set_callback(source, G_SOURCE_FUNC(+[](GObject*, gpointer data) noexcept -> gboolean {
                                  on_turn(static_cast<BodyRead*>(data));
                                  return G_SOURCE_REMOVE;
                              }),
                              read, nullptr);
    } else {
        source = g_idle_source_new();
        g_source_set_callback(
            source,
            +[](gpointer data) noexcept -> gboolean {
                on_turn(static_cast<BodyRead*>(data));
                return G_SOURCE_REMOVE;
            },
            read, nullptr);
    }
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

void read_body_into(GtkBackend& backend, RequestId id, GInputStream* stream, GCancellable* cancellable,
                    std::size_t cap) {
    auto* read = new BodyRead{
        &backend, id, cap, GRef<GInputStream>::ref(stream), GRef<GCancellable>::ref(cancellable), {}, {}};
    if (!G_IS_POLLABLE_INPUT_STREAM(stream) ||
        !g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {
        read_next_chunk(read);
        return;
    }
    next_turn(read, !take_available(*read));
}

} // namespace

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
    open_request(std::move(head), OpenRequest{GRef<WebKitURISchemeRequest>::ref(request), {}});
}

void GtkBackend::answer_request(OpenRequest& open, SchemeResponse response) {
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
    webkit_uri_scheme_request_finish_with_response(open.request.get(), answer.get());
}

void GtkBackend::refuse_request(OpenRequest& open) {
    finish_with_error(open.request.get(), G_IO_ERROR_FAILED, "refused");
}

void GtkBackend::start_body_read(RequestId id, OpenRequest& open, std::size_t cap) {
    GRef<GInputStream> stream(webkit_uri_scheme_request_get_http_body(open.request.get()));
    // No body at all reads as an empty one.
    if (!stream)
        stream = GRef<GInputStream>(g_memory_input_stream_new());
    open.body_read = GRef<GCancellable>(g_cancellable_new());
    read_body_into(*this, id, stream.get(), open.body_read.get(), cap);
}

void GtkBackend::stop_body_read(OpenRequest& open) {
    if (GRef<GCancellable> read = std::move(open.body_read))
        g_cancellable_cancel(read.get());
}

} // namespace corvanta::native::gtk
