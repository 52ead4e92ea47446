#include "bridge/event_emitter.hpp"

#include <memory>

#include "bridge/page_scripts.hpp"

namespace corvanta::bridge {

namespace {

struct Pending {
    std::vector<std::pair<std::string, std::string>> scripts; // web view label, delivery script
    size_t next = 0;
    EventEmitter::Evaluate evaluate;
    EvaluationDone done;
};

void deliver_next(const std::shared_ptr<Pending>& pending) {
    while (pending->next < pending->scripts.size()) {
        auto& [label, script] = pending->scripts[pending->next++];
        bool handed = pending->evaluate(label, std::move(script), [pending](Status outcome) {
            if (!outcome.ok()) {
                pending->done(std::move(outcome));
                return;
            }
            deliver_next(pending);
        });
        if (handed)
            return; // continues from the evaluation's outcome
    }
    pending->done({});
}

} // namespace

void EventEmitter::emit(const std::string& event, const Json& payload, const EmitScope& scope,
                        Audience audience, EvaluationDone done) {
    auto deliveries = m_registry.collect(event, scope, audience);
    if (deliveries.empty()) {
        if (done)
            done({});
        return;
    }
    // Built once for all web views.
    const std::string payload_json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Every script is made before any is handed over: a delivery that cannot be made stops the
    // emit before it starts.
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const auto& delivery : deliveries) {
        auto script = render_emit_script(kListenersFunctionName, event, payload_json, delivery.ids);
        if (!script.ok()) {
            if (done)
                done(script.take_error());
            return;
        }
        scripts.emplace_back(delivery.webview_label, std::move(*script));
    }
    if (!done) {
        for (auto& [label, script] : scripts)
            m_evaluate(label, std::move(script), {});
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->evaluate = m_evaluate;
    pending->done = std::move(done);
    pending->scripts = std::move(scripts);
    deliver_next(pending);
}

} // namespace corvanta::bridge
