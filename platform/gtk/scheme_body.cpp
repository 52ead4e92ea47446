// Reading a scheme request's body from the main loop, never blocking it, and never keeping more
// than the cap allows. What the stream holds already (WebKit hands the body over in memory) is
// taken at once; only a stream that would block is read in chunks as they come.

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

    // Takes a chunk; the outcome once the body is complete, too large or failed.
    std::optional<SchemeBody::Outcome> take(const std::uint8_t* data, std::size_t length) {
        if (length == 0)
            return SchemeBody::Outcome::Read;
        if (length > cap - bytes.size())
            return SchemeBody::Outcome::TooLarge;
        bytes.insert(bytes.end(), data, data + length);
        return std::nullopt;
    }
};

// Reports the outcome and ends the read.
void finish(BodyRead* read, SchemeBody::Outcome outcome) {
    SchemeBody body{outcome, {}};
    if (outcome == SchemeBody::Outcome::Read)
        body.bytes = std::move(read->bytes);
    GtkBackend* backend = read->backend;
    RequestId id = read->id;
    delete read;
    backend->report_scheme_body(id, std::move(body));
}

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
        outcome = read->take(static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &length)), length);
        g_bytes_unref(chunk);
    }
    if (outcome)
        finish(read, *outcome);
    else
        read_next(read);
}

void read_next(BodyRead* read) {
    g_input_stream_read_bytes_async(read->stream.get(), k_chunk, G_PRIORITY_DEFAULT, read->cancellable.get(),
                                    on_chunk, read);
}

// Takes what the stream has without waiting: the outcome when that settles the body, none when
// the stream would block (or cannot say) and the rest must be read as it comes.
std::optional<SchemeBody::Outcome> read_available(BodyRead& read) {
    auto* stream = read.stream.get();
    if (!G_IS_POLLABLE_INPUT_STREAM(stream) ||
        !g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream)))
        return std::nullopt;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        GError* error = nullptr;
        gssize n = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(stream), chunk,
                                                            sizeof chunk, nullptr, &error);
        if (n < 0) {
            bool would_block = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
            g_error_free(error);
            if (would_block)
                return std::nullopt;
            return SchemeBody::Outcome::Failed;
        }
        if (auto outcome = read.take(chunk, static_cast<std::size_t>(n)))
            return outcome;
    }
}

} // namespace

void read_body_into(GtkBackend& backend, RequestId id, GInputStream* stream, GCancellable* cancellable,
                    std::size_t cap) {
    BodyRead read{&backend, id, cap, GRef<GInputStream>::ref(stream), GRef<GCancellable>::ref(cancellable),
                  {}};
    auto outcome = read_available(read);
    if (!outcome) {
        read_next(new BodyRead(std::move(read)));
        return;
    }
    SchemeBody body{*outcome, {}};
    if (*outcome == SchemeBody::Outcome::Read)
        body.bytes = std::move(read.bytes);
    // Reported from the loop, as every body is: never from inside the request to read it.
    backend.schedule(std::chrono::milliseconds(0), [&backend, id, cancellable = std::move(read.cancellable),
                                                    body = std::move(body)]() mutable {
        if (!g_cancellable_is_cancelled(cancellable.get()))
            backend.report_scheme_body(id, std::move(body));
    });
}

} // namespace corvanta::native::gtk
