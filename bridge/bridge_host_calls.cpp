#include "bridge/bridge_host.hpp"

#include "calls/fallback.hpp"

namespace corvanta::bridge {

// Shared state: the channel data queue serves values too large to deliver inline.
Status BridgeHost::open(config::PermissionTable permissions) {
    TRY_STATUS(m_families.add(std::make_unique<ChannelFamily>(m_channel_data), Json()));

    m_dispatcher =
        std::make_unique<Dispatcher>(m_setup.invoke_key, m_setup.base_address, std::move(permissions),
                                     m_families, [this] { report_wrong_key(); });
    m_ipc_server = std::make_unique<IpcSchemeServer>(
        *m_dispatcher,
        IpcSchemeServer::Platform{
            // Answers come from any thread; the backend takes them on the main thread only.
            [this](native::RequestId id, native::SchemeResponse response) {
                (void)m_main.post([this, id, response = std::move(response)]() mutable {
                    m_backend.finish_scheme_request(id, std::move(response));
                });
            },
            [this](native::RequestId id) { m_backend.fail_scheme_request(id); },
            [this](native::RequestId id, std::size_t cap) { m_backend.read_scheme_body(id, cap); },
            [this](const Caller& caller) { return still_current(caller); }});
    return {};
}

// Main thread. The line is bounded: any frame can send wrong keys as fast as it likes.
void BridgeHost::report_wrong_key() {
    auto now = WrongKeyLog::Clock::now();
    switch (m_wrong_key_log.dropped(now)) {
    case WrongKeyLog::Outcome::WriteLine:
        m_setup.stderr_line(WrongKeyLog::kDroppedLine);
        return;
    case WrongKeyLog::Outcome::Hold:
        return;
    case WrongKeyLog::Outcome::HoldAndScheduleFlush:
        m_backend.schedule(std::chrono::ceil<std::chrono::milliseconds>(m_wrong_key_log.until_flush(now)),
                           [this] {
                               if (auto line = m_wrong_key_log.flush(WrongKeyLog::Clock::now()))
                                   m_setup.stderr_line(*line);
                           });
        return;
    }
}

// A call belongs to the document its web view shows when the call arrives.
std::optional<Caller> BridgeHost::caller_of(native::WebViewId id) const {
    auto webview = m_windows.webview(id);
    if (!webview)
        return std::nullopt;
    return Caller{webview->id, webview->label, webview->window, webview->window_label, webview->document};
}

bool BridgeHost::still_current(const Caller& caller) const {
    auto webview = m_windows.webview(caller.webview);
    return webview && webview->document == caller.document;
}

void BridgeHost::on_ipc_request(const native::SchemeRequest& request) {
    m_ipc_server->on_request(request, caller_of(request.webview));
}

void BridgeHost::on_scheme_body(native::RequestId id, native::SchemeBody body) {
    m_ipc_server->on_body(id, std::move(body));
}

void BridgeHost::on_request_cancelled(native::RequestId id) {
    m_ipc_server->on_cancelled(id);
}

// Judged by the document that posted it, as the backend saw it: a message from a document its
// web view no longer shows is dropped, whatever address the web view is on its way to.
void BridgeHost::on_script_message(native::WebViewId webview, native::ScriptMessage message) {
    auto caller = caller_of(webview);
    if (!caller || message.document != caller->document || message.body.size() > kMaxCallBytes)
        return;
    serve_fallback_message(message.body, message.frame_url, caller, *m_dispatcher,
                           [this, to = PageDocument{webview, message.document}](std::string script) {
                               (void)hand_over_script(to, std::move(script));
                           });
}

void BridgeHost::on_message_refused(native::WebViewId) {
    report_wrong_key();
}

// A new document has none of the old one's listeners, parked values, handles or menu channels;
// nothing it did may reach the new one. Menus it installed stay shown, calling nobody.
void BridgeHost::on_document(native::WebViewId id, native::DocumentId document) {
    auto webview = m_windows.webview(id);
    if (!webview || !m_windows.set_document(id, document))
        return;
    m_event_registry.remove_webview(webview->label);
    m_channel_data->drop_webview(id);
    document_gone(id);
}

void BridgeHost::on_webview_closed(native::WebViewId id) {
    document_gone(id);
}

void BridgeHost::document_gone(native::WebViewId id) {
    m_resources.drop_webview(id);
    m_families.for_each([id](CommandFamily& family) { family.on_document_gone(id); });
}

} // namespace corvanta::bridge
