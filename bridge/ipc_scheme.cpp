/*
 * Answers one page request: serve_ipc_request settles preflights, wrong methods, a vanished web
 * view and unreadable calls on the spot, and hands the rest to the dispatcher, whose callback
 * turns the CallAnswer into a response. Each response passes through with_cors, so a page of
 * another origin can read failures as well as results.
 */
#include "bridge/ipc_scheme.hpp"

#include "bridge/ipc_request.hpp"
#include "bridge/json_reader.hpp"

namespace corvanta::bridge {

namespace {

std::vector<std::uint8_t> to_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every answer may be read across origins, the "Nuvet-Response" header included.
native::SchemeResponse with_cors(native::SchemeResponse response) {
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    response.headers.emplace_back("Access-Control-Expose-Headers", "Nuvet-Response");
    return response;
}

native::SchemeResponse plain_text(int status, std::string_view message) {
    return with_cors({status, {{"Content-Type", "text/plain"}}, to_bytes(message)});
}

} // namespace

// A rejected call still gets status 200; the page tells it from a JSON result by "Nuvet-Response"
// alone, since the content type is the same. Statuses 405 and 500 are left for requests that never
// reached the dispatcher.
native::SchemeResponse response_for_answer(const CallAnswer& answer) {
    switch (answer.kind) {
    case CallAnswer::Kind::Json:
        return with_cors({200,
                          {{"Content-Type", "application/json"}, {"Nuvet-Response", "ok"}},
                          to_bytes(json_text(answer.value))});
    case CallAnswer::Kind::Bytes:
        return with_cors(
            {200, {{"Content-Type", "application/octet-stream"}, {"Nuvet-Response", "ok"}}, answer.bytes});
    case CallAnswer::Kind::Error:
        break;
    }
    return with_cors({200,
                      {{"Content-Type", "application/json"}, {"Nuvet-Response", "error"}},
                      to_bytes(json_text(answer.value))});
}

void serve_ipc_request(const native::SchemeRequest& request, const std::optional<Caller>& caller,
                       Dispatcher& dispatcher, SchemeFinisher finish) {
    // A preflight is answered before the caller is checked, so it gets 200 even when the web view
    // is gone.
    if (request.method == "OPTIONS") {
        finish(with_cors({200, {{"Access-Control-Allow-Headers", "*"}}, {}}));
        return;
    }
    if (request.method != "POST") {
        finish(plain_text(405, "only POST and OPTIONS are allowed"));
        return;
    }
    if (!caller) {
        finish(plain_text(500, "failed to acquire webview reference"));
        return;
    }
    auto call = read_ipc_request(request);
    if (!call) {
        finish(plain_text(500, call.error().message));
        return;
    }
    // The callback owns finish because it may run after this function has returned. The branches
    // above return right after using finish, so none touches it once moved.
    dispatcher.dispatch(*caller, std::move(*call), [finish = std::move(finish)](CallAnswer answer) {
        finish(response_for_answer(answer));
    });
}

} // namespace corvanta::bridge
