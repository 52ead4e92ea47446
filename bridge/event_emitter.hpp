#pragma once
// Sends an event to the pages that listen for it: one delivery script per web view, carrying the
// ids of that web view's matching listeners.

#include <functional>
#include <string>

#include "support/json.hpp"

#include "bridge/event_registry.hpp"
#include "support/result.hpp"

namespace corvanta::bridge {

// Receives the outcome of a script evaluation (main thread).
using EvaluationDone = std::function<void(Status)>;

class EventEmitter {
  public:
    // Evaluates script in the web view with this label and reports the outcome to `done` (which
    // may be empty); false, and `done` untouched, when there is no such web view.
    using Evaluate =
        std::function<bool(const std::string& webview_label, std::string script, EvaluationDone done)>;

    EventEmitter(EventRegistry& registry, Evaluate evaluate)
        : m_registry(registry), m_evaluate(std::move(evaluate)) {}

    // Without `done` every delivery is handed over at once. With it, web views are visited one
    // after the other, each once the previous delivery was evaluated; the first failure stops the
    // emit and is what `done` receives.
    void emit(const std::string& event, const Json& payload, const EmitScope& scope,
              Audience audience = Audience::Everyone, EvaluationDone done = {});

  private:
    EventRegistry& m_registry;
    Evaluate m_evaluate;
};

} // namespace corvanta::bridge
