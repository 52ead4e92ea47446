// Reading a scheme request's body in chunks from the main loop, never blocking it, and never
// keeping more than the cap allows.

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

constexpr gsize k_chunk = 256 * 1024;

struct BodyRead {
    GtkBackend* backend;
    RequestId id;
    std::size_t cap;
    GRef<GInputStream> stream;
    GRef<GCancellable> cancellable; // cancelled when the request ends or the backend goes
    std::vector<std::uint8_t> bytes;
};

void read_next(BodyRead*);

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
    std::optional<SchemeBody::Outcome> outcome;
    if (!chunk) {
        g_error_free(error);
        outcome = SchemeBody::Outcome::Failed;
    } else {
        gsize length = 0;
        auto* data_start = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &length));
        if (length == 0)
            outcome = SchemeBody::Outcome::Read;
        else if (length > read->cap - read->bytes.size())
            outcome = SchemeBody::Outcome::TooLarge;
        else
            read->bytes.insert(read->bytes.end(), data_start, data_start + length);
        g_bytes_unref(chunk);
    }
    if (!outcome) {
        read_next(read);
        return;
    }
    SchemeBody body{*outcome, {}};
    if (*outcome == SchemeBody::Outcome::Read)
        body.bytes = std::move(read->bytes);
    GtkBackend* backend = read->backend;
    RequestId id = read->id;
    delete read;
    backend->report_scheme_body(id, std::move(body));
}

void read_next(BodyRead* read) {
    g_input_stream_read_bytes_async(read->stream.get(), k_chunk, G_PRIORITY_DEFAULT, read->cancellable.get(),
                                    on_chunk, read);
}

} // namespace

void read_body_into(GtkBackend& backend, RequestId id, GInputStream* stream, GCancellable* cancellable,
                    std::size_t cap) {
    read_next(new BodyRead{
        &backend, id, cap, GRef<GInputStream>::ref(stream), GRef<GCancellable>::ref(cancellable), {}});
}

} // namespace corvanta::native::gtk
