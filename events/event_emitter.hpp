#pragma once
// Sends an event to the pages that listen for it: one delivery script per web view, carrying the
// ids of that web view's matching listeners.

#include <functional>
#include <string>

#include "support/json.hpp"

#include "base/result.hpp"
#include "events/event_registry.hpp"

namespace corvanta::events {

// Receives the outcome of a script evaluation (main thread).
using EvaluationDone = std::function<void(Status)>;

class EventEmitter {
  public:
    // Hands script to the web view with this label for evaluation. Fails only when it cannot be
    // handed over; a web view that no longer exists has nothing to deliver to and is no failure.
    using Evaluate = std::function<Status(const std::string& webview_label, std::string script)>;

    EventEmitter(EventRegistry& registry, Evaluate evaluate)
        : m_registry(registry), m_evaluate(std::move(evaluate)) {}

    // Hands every delivery over and answers once they are handed, not once pages have run them: a
    // page that is slow or stuck to run scripts delays nobody else's emit. The first delivery that
    // cannot be handed over stops the emit and is the answer.
    Status emit(const std::string& event, const Json& payload, const EmitScope& scope,
                Audience audience = Audience::Everyone);

  private:
    EventRegistry& m_registry;
    Evaluate m_evaluate;
};

} // namespace corvanta::events
