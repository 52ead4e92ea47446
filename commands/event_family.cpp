/*
 * Lets a page subscribe to events, drop a subscription and send events itself. Listening is the
 * one command that finishes later: a registration script runs in the caller's web view, and its
 * outcome decides whether the registry gets the record and whether the call is resolved or
 * rejected. The other commands answer before they return.
 */
#include "commands/event_family.hpp"

#include "calls/arguments.hpp"
#include "events/event_name.hpp"
#include "page_scripts/page_scripts.hpp"

namespace corvanta::commands {
namespace {

using calls::ArgumentReader;
using events::EventTarget;

// The name rule is applied while the argument is read, so listen, unlisten and emit refuse the
// same names.
Result<std::string> parse_event_name(const Json& value) {
    auto name = TRY(json::read_string(value));
    TRY_STATUS(events::check_event_name(name));
    return name;
}

Result<EventTarget> parse_target(const Json& value) {
    return EventTarget::from_json(value);
}

} // namespace

Status EventFamily::initialize(const Json&) {
    m_page_script = TRY(page_scripts::family_script(page_scripts::Family::Event));
    return {};
}

// The table's handlers hold this, so the family must stay at one address. emit and emit_to share
// one method and differ only in the flag.
EventFamily::EventFamily(events::EventRegistry& registry, events::EventEmitter& emitter, Evaluate evaluate)
    : m_registry(registry), m_emitter(emitter), m_evaluate(std::move(evaluate)),
      m_commands({{"listen", [this](calls::Call& call) { return listen(call); }},
                  {"unlisten", [this](calls::Call& call) { return unlisten(call); }},
                  {"emit", [this](calls::Call& call) { return emit(call, false); }},
                  {"emit_to", [this](calls::Call& call) { return emit(call, true); }}}) {}

// The record is kept only once the page holds the listener, so a registration script that fails
// leaves nothing behind but the id it took.
Status EventFamily::listen(calls::Call& call) {
    ArgumentReader args(call);
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    auto target = TRY(args.required<EventTarget>("target", parse_target));
    auto handler = TRY(args.required<std::uint32_t>("handler", json::read_u32));
    auto id = m_registry.next_id();
    events::ListenerRecord record{target, id, call.local};
    auto script = TRY(page_scripts::render_listen_script(event, id, target.to_json().dump(), handler));
    // The callback may run after listen has returned, so it takes the registry by pointer and owns
    // copies of the rest; the registry must outlive it.
    m_evaluate(call.caller, std::move(script),
               [registry = &m_registry, label = call.caller.webview_label, event, record,
                resolver = call.resolver](Status outcome) mutable {
                   if (!outcome.ok()) {
                       resolver.reject_message(outcome.error().message);
                       return;
                   }
                   registry->add(label, event, record);
                   resolver.resolve(Json(record.id));
               });
    return {};
}

Status EventFamily::unlisten(calls::Call& call) {
    ArgumentReader args(call);
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    auto id = TRY(args.required<std::uint32_t>("eventId", json::read_u32));
    m_registry.remove(event, id);
    call.resolver.resolve(Json());
    return {};
}

Status EventFamily::emit(calls::Call& call, bool to_target) {
    ArgumentReader args(call);
    events::EmitScope scope = events::EmitToEverything{};
    if (to_target) {
        auto target = TRY(args.required<EventTarget>("target", parse_target));
        // Kind Any keeps the EmitToEverything scope, so emit_to with that target does the same as
        // a plain emit.
        if (target.kind != EventTarget::Kind::Any)
            scope = target;
    }
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    // A missing payload is sent as null.
    auto payload = TRY(args.optional<Json>("payload", json::read_any));
    auto delivered = m_emitter.emit(event, payload.value_or(Json()), scope);
    // The failure goes out through the resolver here, so the method itself returns success.
    if (!delivered.ok()) {
        call.resolver.reject_message(delivered.error().message);
        return {};
    }
    call.resolver.resolve(Json());
    return {};
}

} // namespace corvanta::commands
