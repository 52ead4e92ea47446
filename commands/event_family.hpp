#pragma once
// The page's side of events: "listen", "unlisten", "emit" and "emit_to".

#include <functional>
#include <string>

#include "calls/command_family.hpp"
#include "events/event_emitter.hpp"
#include "events/event_registry.hpp"

namespace corvanta::commands {

using bridge::Json;

class EventFamily final : public bridge::CommandFamily {
  public:
    // Evaluates script in the caller's web view and reports its outcome, within a time bound; the
    // outcome is a failure when the caller's document is gone by then.
    using Evaluate = std::function<void(const bridge::Caller&, std::string, bridge::EvaluationDone)>;

    EventFamily(bridge::EventRegistry& registry, bridge::EventEmitter& emitter, Evaluate evaluate);

    std::string_view name() const override { return "event"; }
    // Renders the page script, so that a script that cannot be made stops the start.
    Status initialize(const Json& config) override;
    std::string page_script() const override { return m_page_script; }
    const bridge::CommandTable& commands() const override { return m_commands; }

  private:
    // Each answers through the call's resolver, now or once its script was evaluated.
    Status listen(bridge::Call& call);
    Status unlisten(bridge::Call& call);
    Status emit(bridge::Call& call, bool to_target);

    bridge::EventRegistry& m_registry;
    bridge::EventEmitter& m_emitter;
    Evaluate m_evaluate;
    std::string m_page_script;
    bridge::CommandTable m_commands;
};

} // namespace corvanta::commands
