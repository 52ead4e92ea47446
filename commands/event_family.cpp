#include "commands/event_family.hpp"

#include "bridge/arguments.hpp"
#include "bridge/event_name.hpp"
#include "bridge/page_scripts.hpp"

namespace corvanta::commands {
namespace {

using bridge::ArgumentReader;
using bridge::EventTarget;

Result<std::string> parse_event_name(const Json& value) {
    auto name = TRY(bridge::parse_string(value));
    TRY_STATUS(bridge::check_event_name(name));
    return name;
}

Result<EventTarget> parse_target(const Json& value) {
    return EventTarget::from_json(value);
}

} // namespace

Status EventFamily::initialize(const Json&) {
    m_page_script = TRY(bridge::family_script(bridge::Family::Event));
    return {};
}

bool EventFamily::handle(bridge::Call& call) {
    Result<Json> answer = Json();
    if (call.command == "listen")
        answer = listen(call);
    else if (call.command == "unlisten")
        answer = unlisten(call);
    else if (call.command == "emit")
        answer = emit(call, false);
    else if (call.command == "emit_to")
        answer = emit(call, true);
    else
        return false;
    if (answer.ok())
        call.resolver.resolve(std::move(answer).value());
    else
        call.resolver.reject_message(answer.error().message);
    return true;
}

Result<Json> EventFamily::listen(const bridge::Call& call) {
    ArgumentReader args(call);
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    auto target = TRY(args.required<EventTarget>("target", parse_target));
    auto handler = TRY(args.required<std::uint32_t>("handler", bridge::parse_u32));
    auto id = m_registry.next_id();
    m_evaluate(call.caller.webview,
               TRY(bridge::render_listen_script(event, id, target.to_json().dump(), handler)));
    m_registry.add(call.caller.webview_label, event, {target, id});
    return Json(id);
}

Result<Json> EventFamily::unlisten(const bridge::Call& call) {
    ArgumentReader args(call);
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    auto id = TRY(args.required<std::uint32_t>("eventId", bridge::parse_u32));
    m_registry.remove(event, id);
    return Json();
}

Result<Json> EventFamily::emit(const bridge::Call& call, bool to_target) {
    ArgumentReader args(call);
    bridge::EmitScope scope = bridge::EmitToEverything{};
    if (to_target) {
        auto target = TRY(args.required<EventTarget>("target", parse_target));
        if (target.kind != EventTarget::Kind::Any)
            scope = target;
    }
    auto event = TRY(args.required<std::string>("event", parse_event_name));
    auto payload = TRY(args.optional<Json>("payload", bridge::parse_json));
    m_emitter.emit(event, payload.value_or(Json()), scope);
    return Json();
}

} // namespace corvanta::commands
