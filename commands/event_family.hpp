#pragma once
// The page's side of events: "listen", "unlisten", "emit" and "emit_to".

#include <functional>
#include <string>

#include "calls/command_family.hpp"
#include "events/event_emitter.hpp"
#include "events/event_registry.hpp"

namespace corvanta::commands {

using calls::Json;

class EventFamily final : public calls::CommandFamily {
  public:
    // Evaluates script in the caller's web view and reports its outcome, within a time bound; the
    // outcome is a failure when the caller's document is gone by then.
    using Evaluate = std::function<void(const calls::Caller&, std::string, events::EvaluationDone)>;

    EventFamily(events::EventRegistry& registry, events::EventEmitter& emitter, Evaluate evaluate);

    std::string_view name() const override { return "event"; }
    // Renders the page script, so that a script that cannot be made stops the start.
    Status initialize(const Json& config) override;
    std::string page_script() const override { return m_page_script; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    // Each answers through the call's resolver, now or once its script was evaluated.
    Status listen(calls::Call& call);
    Status unlisten(calls::Call& call);
    Status emit(calls::Call& call, bool to_target);

    events::EventRegistry& m_registry;
    events::EventEmitter& m_emitter;
    Evaluate m_evaluate;
    std::string m_page_script;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
