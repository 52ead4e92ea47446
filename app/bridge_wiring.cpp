#include "app/application.hpp"

#include "bridge/fallback.hpp"
#include "bridge/ipc_scheme.hpp"
#include "bridge/page_scripts.hpp"
#include "commands/event_family.hpp"
#include "commands/script_only_family.hpp"
#include "shell/asset_responder.hpp"

namespace corvanta::app {
namespace {

Url base_address(const config::ConfigurationRecord& config) {
    if (const Url* url = config.build.frontend_url())
        return *url;
    return *Url::parse("nuvet://localhost");
}

} // namespace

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
        std::make_unique<commands::EventFamily>(m_event_registry, m_emitter,
                                                [this](native::WebViewId webview, std::string script) {
                                                    evaluate_script(webview, std::move(script));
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

    m_dispatcher =
        std::make_unique<bridge::Dispatcher>(m_invoke_key, base_address(m_context.config),
                                             std::move(m_context.permissions), m_families, m_stderr_line);
    return {};
}

std::optional<bridge::Caller> Application::caller_of(native::WebViewId id) const {
    auto webview = m_windows.webview(id);
    if (!webview)
        return std::nullopt;
    return bridge::Caller{webview->id, webview->label, webview->window, webview->window_label};
}

void Application::on_scheme_request(native::SchemeRequest request) {
    guarded([&] {
        const auto id = request.id;
        if (request.scheme == "ipc") {
            bridge::serve_ipc_request(request, caller_of(request.webview), *m_dispatcher,
                                      [this, id](native::SchemeResponse response) {
                                          m_backend.finish_scheme_request(id, std::move(response));
                                      });
            return;
        }
        auto webview = m_windows.webview(request.webview);
        shell::AssetResponder responder(m_context.assets, webview ? webview->origin : "null");
        m_backend.finish_scheme_request(id, responder.respond(request.uri));
    });
}

void Application::on_script_message(native::WebViewId webview, std::string body, std::string frame_url) {
    guarded([&] {
        bridge::serve_fallback_message(
            body, frame_url, caller_of(webview), *m_dispatcher,
            [this, webview](std::string script) { evaluate_script(webview, std::move(script)); });
    });
}

} // namespace corvanta::app
