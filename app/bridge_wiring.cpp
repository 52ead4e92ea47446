#include "app/application.hpp"

#include "bridge/fallback.hpp"
#include "bridge/origin.hpp"
#include "bridge/page_scripts.hpp"
#include "commands/event_family.hpp"
#include "commands/script_only_family.hpp"
#include "shell/asset_responder.hpp"

namespace corvanta::app {
// Families in their fixed order, then shared state, then the channel family.
Status Application::build() {
    auto plugin_config = [this](const std::string& name) {
        auto it = m_context.config.plugins.find(name);
        return it == m_context.config.plugins.end() ? bridge::Json() : it->second;
    };
    auto script_family = [](const char* name, std::string script) {
        return std::make_unique<commands::ScriptOnlyFamily>(name, std::move(script));
    };
    TRY_STATUS(m_families.add(script_family("path", TRY(bridge::family_script(bridge::Family::Path))),
                              plugin_config("path")));
    TRY_STATUS(m_families.add(
        std::make_unique<commands::EventFamily>(
            m_event_registry, m_emitter,
            [this](native::WebViewId webview, std::string script, bridge::EvaluationDone done) {
                evaluate_script(webview, std::move(script), std::move(done));
            }),
        plugin_config("event")));
    TRY_STATUS(m_families.add(script_family("window", TRY(bridge::family_script(bridge::Family::Window))),
                              plugin_config("window")));
    TRY_STATUS(m_families.add(script_family("webview", TRY(bridge::family_script(bridge::Family::Webview))),
                              plugin_config("webview")));
    for (const char* name : {"app", "resources", "image", "menu"})
        TRY_STATUS(m_families.add(script_family(name, {}), plugin_config(name)));
    // Shared state: the process arguments are kept as given; the channel data queue serves
    // values too large to deliver inline.
    TRY_STATUS(m_families.add(std::make_unique<bridge::ChannelFamily>(m_channel_data), bridge::Json()));

    m_dispatcher = std::make_unique<bridge::Dispatcher>(m_invoke_key, m_context.config.build.base_address(),
                                                        std::move(m_context.permissions), m_families,
                                                        [this] { report_wrong_key(); });
    m_ipc_server = std::make_unique<bridge::IpcSchemeServer>(
        *m_dispatcher,
        bridge::IpcSchemeServer::Platform{
            // Answers come from any thread; the backend takes them on the main thread only.
            [this](native::RequestId id, native::SchemeResponse response) {
                (void)m_main.post([this, id, response = std::move(response)]() mutable {
                    m_backend.finish_scheme_request(id, std::move(response));
                });
            },
            [this](native::RequestId id) { m_backend.fail_scheme_request(id); },
            [this](native::RequestId id, std::size_t cap) { m_backend.read_scheme_body(id, cap); },
            [this](const bridge::Caller& caller) { return still_current(caller); }});
    return {};
}

// Main thread. The line is bounded: any frame can send wrong keys as fast as it likes.
void Application::report_wrong_key() {
    using Log = bridge::WrongKeyLog;
    auto now = Log::Clock::now();
    switch (m_wrong_key_log.dropped(now)) {
    case Log::Outcome::WriteLine:
        m_stderr_line(Log::kDroppedLine);
        return;
    case Log::Outcome::Hold:
        return;
    case Log::Outcome::HoldAndScheduleFlush:
        m_backend.schedule(std::chrono::ceil<std::chrono::milliseconds>(m_wrong_key_log.until_flush(now)),
                           [this] {
                               if (auto line = m_wrong_key_log.flush(Log::Clock::now()))
                                   m_stderr_line(*line);
                           });
        return;
    }
}

// A call belongs to the document its web view shows when the call arrives.
std::optional<bridge::Caller> Application::caller_of(native::WebViewId id) const {
    auto webview = m_windows.webview(id);
    if (!webview)
        return std::nullopt;
    return bridge::Caller{webview->id, webview->label, webview->window, webview->window_label,
                          webview->document};
}

bool Application::still_current(const bridge::Caller& caller) const {
    auto webview = m_windows.webview(caller.webview);
    return webview && webview->document == caller.document;
}

void Application::on_scheme_request(native::SchemeRequest request) {
    guarded([&] {
        if (request.scheme == bridge::kIpcScheme) {
            m_ipc_server->on_request(request, caller_of(request.webview));
            return;
        }
        auto webview = m_windows.webview(request.webview);
        shell::AssetResponder responder(m_context.assets, webview ? webview->origin : "null");
        m_backend.finish_scheme_request(request.id, responder.respond(request.uri));
    });
}

void Application::on_scheme_body(native::RequestId id, native::SchemeBody body) {
    guarded([&] { m_ipc_server->on_body(id, std::move(body)); });
}

void Application::on_request_cancelled(native::RequestId id) {
    guarded([&] { m_ipc_server->on_cancelled(id); });
}

// Judged by the document that posted it, as the backend saw it: a message from a document its
// web view no longer shows is dropped, whatever address the web view is on its way to.
void Application::on_script_message(native::WebViewId webview, native::ScriptMessage message) {
    guarded([&] {
        auto caller = caller_of(webview);
        if (!caller || message.document != caller->document || message.body.size() > bridge::kMaxCallBytes)
            return;
        bridge::serve_fallback_message(
            message.body, message.frame_url, caller, *m_dispatcher,
            [this, webview](std::string script) { evaluate_script(webview, std::move(script)); });
    });
}

void Application::on_message_refused(native::WebViewId) {
    guarded([&] { report_wrong_key(); });
}

// A new document has none of the old one's listeners or parked values; nothing it did may reach
// the new one.
void Application::on_document(native::WebViewId id, native::DocumentId document) {
    guarded([&] {
        auto webview = m_windows.webview(id);
        if (!webview || !m_windows.set_document(id, document))
            return;
        m_event_registry.remove_webview(webview->label);
        m_channel_data->drop_webview(id);
    });
}

void Application::on_permission_answer(const native::PermissionRequest& request, bool granted) {
    m_permissions.remember(request, granted);
}

} // namespace corvanta::app
