#pragma once
// Sends an event to the pages that listen for it: one delivery script per web view, carrying the
// ids of that web view's matching listeners.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/event_registry.hpp"

namespace corvanta::bridge {

class EventEmitter {
public:
    // Evaluates script in the web view with this label; false when there is no such web view.
    using Evaluate = std::function<bool(const std::string& webview_label, std::string script)>;

    EventEmitter(EventRegistry& registry, Evaluate evaluate)
        : m_registry(registry), m_evaluate(std::move(evaluate)) {}

    void emit(const std::string& event, const nlohmann::json& payload, const EmitScope& scope);

private:
    EventRegistry& m_registry;
    Evaluate m_evaluate;
};

} // namespace corvanta::bridge
