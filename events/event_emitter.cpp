#include "events/event_emitter.hpp"

#include "page_scripts/page_scripts.hpp"

namespace corvanta::events {

Status EventEmitter::emit(const std::string& event, const Json& payload, const EmitScope& scope,
                          Audience audience) {
    auto deliveries = m_registry.collect(event, scope, audience);
    if (deliveries.empty())
        return {};
    // Built once for all web views.
    const std::string payload_json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Every script is made before any is handed over: a delivery that cannot be made stops the
    // emit before it starts.
    std::vector<std::pair<std::string, std::string>> scripts;
    scripts.reserve(deliveries.size());
    for (const auto& delivery : deliveries) {
        auto script = TRY(page_scripts::render_emit_script(page_scripts::kListenersFunctionName, event,
                                                           payload_json, delivery.ids));
        scripts.emplace_back(delivery.webview_label, std::move(script));
    }
    for (auto& [label, script] : scripts)
        TRY_STATUS(m_evaluate(label, std::move(script)));
    return {};
}

} // namespace corvanta::events
