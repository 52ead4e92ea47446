/*
 * Takes an "ipc" call from its arrival to its answer in stages tied together by the request id.
 * on_request settles what it can from the method, caller and headers, then parks the head and
 * caller in m_waiting and asks the backend for the body. on_body takes that entry out and either
 * ends the request or hands the call to the dispatcher, whose answer callback finishes it.
 * on_cancelled removes the entry, so a body that arrives later finds nothing and is ignored.
 */
#include "calls/ipc_scheme.hpp"

#include <utility>

#include "calls/caller.hpp"
#include "calls/json_reader.hpp"

namespace corvanta::calls {

namespace {

std::vector<std::uint8_t> to_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every answer may be read across origins, the "Nuvet-Response" header included.
void add_cors(std::vector<native::Header>& headers) {
    headers.emplace_back("Access-Control-Allow-Origin", "*");
    headers.emplace_back("Access-Control-Expose-Headers", "Nuvet-Response");
}

native::SchemeResponse with_cors(native::SchemeResponse response) {
    add_cors(response.headers);
    return response;
}

native::SchemeResponse plain_text(int status, std::string_view message) {
    return with_cors({status, {{"Content-Type", "text/plain"}}, to_bytes(message)});
}

// A call's answer: its headers made in one go, the body taken as it is.
native::SchemeResponse answer_response(const char* content_type, const char* outcome,
                                       std::vector<std::uint8_t> body) {
    native::SchemeResponse response{200, {}, std::move(body)};
    // Two headers from here and two from add_cors.
    response.headers.reserve(4);
    response.headers.emplace_back("Content-Type", content_type);
    response.headers.emplace_back("Nuvet-Response", outcome);
    add_cors(response.headers);
    return response;
}

} // namespace

native::SchemeResponse response_for_answer(const CallAnswer& answer) {
    if (answer.kind == CallAnswer::Kind::Bytes)
        return answer_response("application/octet-stream", "ok", answer.bytes);
    return answer_response("application/json", answer.kind == CallAnswer::Kind::Error ? "error" : "ok",
                           to_bytes(page_scripts::json_text(answer.value)));
}

native::SchemeResponse response_for_answer(CallAnswer&& answer) {
    if (answer.kind == CallAnswer::Kind::Bytes)
        return answer_response("application/octet-stream", "ok", std::move(answer.bytes));
    // Only raw bytes gain from being moved; a JSON value is written out as new text either way, so
    // the const overload does that work.
    return response_for_answer(std::as_const(answer));
}

void IpcSchemeServer::answer_text(native::RequestId id, int status, std::string_view message) {
    m_backend.finish_scheme_request(id, plain_text(status, message));
}

void IpcSchemeServer::on_request(const native::SchemeRequest& request) {
    // The browser's preflight carries no call, so it is answered before any caller or key is
    // looked for. It lets the page send the Nuvet headers with the POST.
    if (request.method == "OPTIONS") {
        m_backend.finish_scheme_request(request.id,
                                        with_cors({200, {{"Access-Control-Allow-Headers", "*"}}, {}}));
        return;
    }
    if (request.method != "POST") {
        answer_text(request.id, 405, "only POST and OPTIONS are allowed");
        return;
    }
    auto caller = caller_of(m_windows, request.webview);
    if (!caller) {
        answer_text(request.id, 500, "failed to acquire webview reference");
        return;
    }
    auto head = read_ipc_head(request);
    if (!head) {
        answer_text(request.id, 500, head.error().message);
        return;
    }
    // Compared only once the head has been read, so a wrong key beside a malformed header gets the
    // 500 for the header and is not counted as a wrong key.
    if (!m_dispatcher.invoke_key_matches(head->call.invoke_key)) {
        // Finished at once: a kept request would pin its body for as long as the web view lives.
        m_dispatcher.report_wrong_key();
        m_backend.fail_scheme_request(request.id);
        return;
    }
    // Stored before the body is asked for, so that on_body finds the entry however soon the
    // backend reports back.
    m_waiting.insert_or_assign(request.id, Waiting{std::move(*head), std::move(*caller)});
    m_backend.read_scheme_body(request.id, kMaxCallBytes);
}

void IpcSchemeServer::on_body(native::RequestId id, native::SchemeBody body) {
    auto it = m_waiting.find(id);
    if (it == m_waiting.end())
        return; // cancelled meanwhile
    Waiting waiting = std::move(it->second);
    // Erased before any outcome is handled, so every path below leaves nothing waiting under this
    // id.
    m_waiting.erase(it);
    if (!still_current(m_windows, waiting.caller)) {
        m_backend.fail_scheme_request(id); // the document that sent it is gone
        return;
    }
    switch (body.outcome) {
    case native::SchemeBody::Outcome::TooLarge:
        answer_text(id, 500, kBodyTooLargeMessage);
        return;
    case native::SchemeBody::Outcome::Failed:
        answer_text(id, 500, kBodyUnreadableMessage);
        return;
    case native::SchemeBody::Outcome::Read:
        break;
    }
    auto call = complete_ipc_request(std::move(waiting.head), body.bytes);
    if (!call) {
        answer_text(id, 500, call.error().message);
        return;
    }
    // The key was compared with the head; the admitted call goes straight to its family.
    auto admitted =
        m_dispatcher.admit(waiting.caller, std::move(*call), [&backend = m_backend, id](CallAnswer answer) {
            backend.finish_scheme_request(id, response_for_answer(std::move(answer)));
        });
    if (admitted)
        Dispatcher::answer_unrouted(m_dispatcher.families().handle(admitted->family, admitted->call),
                                    *admitted);
}

// Erasing an id that is not there does nothing, so a cancel may also come after on_body has taken
// the entry.
void IpcSchemeServer::on_cancelled(native::RequestId id) {
    m_waiting.erase(id);
}

} // namespace corvanta::calls
