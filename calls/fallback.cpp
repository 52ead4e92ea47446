/*
 * Serves calls that arrive as posted JSON text and answers them by running scripts in the page. A
 * message is first matched to the document its web view shows now, then its frame URL and envelope
 * are parsed, and the resulting request goes to the dispatcher with a responder that renders the
 * answer as a script. The callback and error ids from the envelope tie that answer to the waiting
 * call. A stale or oversized message is dropped silently, while a bad envelope is reported in the
 * page console.
 */
#include "calls/fallback.hpp"

#include "calls/caller.hpp"
#include "calls/json_reader.hpp"
#include "calls/recent_url.hpp"
#include "page_scripts/page_scripts.hpp"
#include "support/http_token.hpp"
#include "support/json_read.hpp"

namespace corvanta::calls {

namespace {

bool is_header_value(std::string_view value) {
    for (char c : value) {
        // Without the cast, bytes above 0x7F would be negative where `char` is signed and fail the
        // 0x20 test. Tab and non-ASCII bytes pass.
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

Result<std::vector<native::Header>> read_headers(const Json& options) {
    std::vector<native::Header> headers;
    auto it = options.find("headers");
    if (it == options.end() || it->is_null())
        return headers;
    if (!it->is_object())
        return json::invalid_type(*it, "a map of header names to values");
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string())
            return json::invalid_type(value, "a string");
        auto text = value.get<std::string>();
        if (!is_http_token(name) || !is_header_value(text))
            return Error::invalid("invalid header `" + name + "` `" + text + "`");
        headers.emplace_back(name, std::move(text));
    }
    return headers;
}

Status check_options(const Json& envelope, std::vector<native::Header>& headers) {
    auto it = envelope.find("options");
    if (it == envelope.end() || it->is_null())
        return {};
    if (!it->is_object())
        return json::invalid_type(*it, "struct options");
    headers = TRY(read_headers(*it));
    // Only the type matters here: true, false, null and a missing member all yield the same
    // request, while a string fails the envelope.
    auto blocked = it->find("customProtocolIpcBlocked");
    if (blocked != it->end() && !blocked->is_null() && !blocked->is_boolean())
        return json::invalid_type(*blocked, "a boolean");
    return {};
}

} // namespace

Result<CallRequest> parse_fallback_envelope(std::string_view text, const Url& frame_url) {
    auto envelope = TRY(read_json(text));
    if (!envelope.is_object())
        return json::invalid_type(envelope, "struct envelope");
    json::MemberReader fields(envelope);
    CallRequest request;
    request.command = TRY(fields.required<std::string>("cmd", json::read_string));
    request.callback = TRY(fields.required<std::uint32_t>("callback", json::read_u32));
    request.error = TRY(fields.required<std::uint32_t>("error", json::read_u32));
    request.body = TRY(fields.required<Json>("payload", json::read_any));
    TRY_STATUS(check_options(envelope, request.headers));
    request.invoke_key = TRY(fields.required<std::string>("__NUVET_INVOKE_KEY__", json::read_string));
    // Comes from the parameter, not the envelope, so the posted text cannot choose the origin that
    // the dispatcher judges.
    request.url = frame_url;
    return request;
}

std::string console_error_script(std::string_view message) {
    // Encoding the message as JSON keeps its quotes and line breaks inside the string literal.
    return "console.error(" + page_scripts::json_text(Json(std::string(message))) + ")";
}

Result<std::string> answer_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error) {
    // With callback 4 and error 5, an `Error` answer goes to 5 and any other kind to 4.
    std::uint32_t id = answer.kind == CallAnswer::Kind::Error ? error : callback;
    std::string value = answer.kind == CallAnswer::Kind::Bytes ? bytes_json_array(answer.bytes)
                                                               : page_scripts::json_text(answer.value);
    auto script = page_scripts::render_answer_script(id, value);
    if (!script.ok())
        return page_scripts::render_answer_script(error,
                                                  page_scripts::json_text(Json(script.error().message)));
    return script;
}

void serve_fallback_message(std::string_view body, std::string_view frame_url,
                            const std::optional<Caller>& caller, Dispatcher& dispatcher,
                            std::function<void(std::string)> evaluate) {
    if (!caller)
        return;
    // A frame URL that does not parse gives no origin to check; such a message is dropped.
    auto url = parse_recent_url(frame_url);
    if (!url)
        return;
    auto request = parse_fallback_envelope(body, *url);
    // A rejected envelope may have no usable error id, so the reason goes to the console instead
    // of the waiting call.
    if (!request) {
        evaluate(console_error_script(request.error().message));
        return;
    }
    // Copied out first, because the request is moved into the dispatcher and the answer may come
    // on a later turn.
    std::uint32_t callback = request->callback, error = request->error;
    dispatcher.dispatch(*caller, std::move(*request),
                        [evaluate = std::move(evaluate), callback, error](CallAnswer answer) {
                            // Without a script nothing can reach the page; the call stays pending.
                            if (auto script = answer_script(answer, callback, error))
                                evaluate(std::move(*script));
                        });
}

void FallbackServer::on_message(native::WebViewId webview, native::ScriptMessage message) {
    auto caller = caller_of(m_windows, webview);
    // A body of exactly `kMaxCallBytes` is still served.
    if (!caller || message.document != caller->document || message.body.size() > kMaxCallBytes)
        return;
    // The lambda can wait with a queued call, so this server must outlive each pending answer, and
    // the document is captured by value. The body is passed as a view, which `message` keeps alive
    // until this returns.
    serve_fallback_message(message.body, message.frame_url, caller, m_dispatcher,
                           [this, webview, document = message.document](std::string script) {
                               // The backend runs it in that document only; a gone web view has none.
                               if (m_windows.webview(webview))
                                   m_backend.evaluate_script(webview, document, script);
                           });
}

} // namespace corvanta::calls
