#include "bridge/bridge_host.hpp"

#include "calls/caller.hpp"

namespace corvanta::bridge {

// Shared state: the channel data queue serves values too large to deliver inline.
Status BridgeHost::open(config::PermissionTable permissions) {
    TRY_STATUS(m_families.add(std::make_unique<calls::ChannelFamily>(m_channel_data), Json()));

    m_dispatcher =
        std::make_unique<calls::Dispatcher>(m_setup.invoke_key, m_setup.base_address, std::move(permissions),
                                            m_families, [this] { report_wrong_key(); });
    m_ipc_server = std::make_unique<calls::IpcSchemeServer>(*m_dispatcher, m_backend, m_windows);
    m_fallback = std::make_unique<calls::FallbackServer>(*m_dispatcher, m_backend, m_windows);
    return {};
}

// Main thread. The line is bounded: any frame can send wrong keys as fast as it likes.
void BridgeHost::report_wrong_key() {
    auto now = calls::WrongKeyLog::Clock::now();
    switch (m_wrong_key_log.dropped(now)) {
    case calls::WrongKeyLog::Outcome::WriteLine:
        m_setup.stderr_line(calls::WrongKeyLog::kDroppedLine);
        return;
    case calls::WrongKeyLog::Outcome::Hold:
        return;
    case calls::WrongKeyLog::Outcome::HoldAndScheduleFlush:
        m_backend.schedule(std::chrono::ceil<std::chrono::milliseconds>(m_wrong_key_log.until_flush(now)),
                           [this] {
                               if (auto line = m_wrong_key_log.flush(calls::WrongKeyLog::Clock::now()))
                                   m_setup.stderr_line(*line);
                           });
        return;
    }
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
    m_families.for_each([id](calls::CommandFamily& family) { family.on_document_gone(id); });
}

} // namespace corvanta::bridge
