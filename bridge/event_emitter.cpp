#include "bridge/event_emitter.hpp"

#include "bridge/page_scripts.hpp"

namespace corvanta::bridge {

void EventEmitter::emit(const std::string& event, const nlohmann::json& payload, const EmitScope& scope) {
    auto deliveries = m_registry.collect(event, scope);
    if (deliveries.empty())
        return;
    // Built once for all web views.
    const std::string payload_json = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const auto& delivery : deliveries) {
        auto script = render_emit_script(kListenersFunctionName, event, payload_json, delivery.ids);
        // No script for one web view, none for the others either.
        if (!script.ok())
            return;
        m_evaluate(delivery.webview_label, std::move(*script));
    }
}

} // namespace corvanta::bridge
