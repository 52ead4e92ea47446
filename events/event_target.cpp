/*
 * Converts event targets to and from their JSON form and decides which listeners an emit reaches.
 * One table of kinds drives both conversions, so a kind's name and its need for a label are stated
 * once. Matching works on the listener's target and the emit's scope alone, and
 * EventRegistry::collect calls it for each record stored under the event.
 */
#include "events/event_target.hpp"

#include <array>
#include <string_view>

#include "support/json_read.hpp"

namespace corvanta::events {
namespace {

using Kind = EventTarget::Kind;

struct KindName {
    Kind kind;
    std::string_view name;
    bool has_label;
};

constexpr std::array<KindName, 6> k_kinds{{
    {Kind::Any, "Any", false},
    {Kind::AnyLabel, "AnyLabel", true},
    {Kind::App, "App", false},
    {Kind::Window, "Window", true},
    {Kind::Webview, "Webview", true},
    {Kind::WebviewWindow, "WebviewWindow", true},
}};

// The fallback to the first entry is reached only by a kind that has no row in the table.
const KindName& entry_of(Kind kind) {
    for (const auto& k : k_kinds)
        if (k.kind == kind)
            return k;
    return k_kinds[0];
}

// Derived from the table at compile time, so the names offered in the unknown-variant error follow
// the table.
constexpr std::array<std::string_view, k_kinds.size()> k_kind_names = [] {
    std::array<std::string_view, k_kinds.size()> names{};
    for (std::size_t i = 0; i < k_kinds.size(); ++i)
        names[i] = k_kinds[i].name;
    return names;
}();

bool labelled(const EventTarget& t, std::initializer_list<Kind> kinds, const std::string& label) {
    for (Kind k : kinds)
        if (t.kind == k && t.label == label)
            return true;
    return false;
}

} // namespace

// A label sent as null counts as missing.
Result<EventTarget> EventTarget::from_json(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "an event target object");
    json::MemberReader members(value);
    auto name = TRY(members.required<std::string>("kind", json::read_string));
    for (const auto& k : k_kinds) {
        if (k.name != name)
            continue;
        EventTarget target{k.kind, {}};
        // A kind without a label returns before "label" is read, so a stray or malformed label
        // beside "App" is ignored.
        if (!k.has_label)
            return target;
        auto label = TRY(members.optional<std::string>("label", json::read_string));
        if (!label)
            return json::missing_field("label");
        target.label = std::move(*label);
        return target;
    }
    return json::unknown_variant(name, k_kind_names);
}

Json EventTarget::to_json() const {
    const auto& k = entry_of(kind);
    Json out = {{"kind", k.name}};
    if (k.has_label)
        out["label"] = label;
    return out;
}

bool listener_matches(const EventTarget& listener, const EmitScope& scope) {
    if (listener.kind == Kind::Any)
        return true;
    // The order of these tests matters: once the three other alternatives have returned, the scope
    // can only hold an EventTarget, which std::get below relies on.
    if (std::holds_alternative<EmitToEverything>(scope))
        return true;
    // AnyLabel is left out here: a listener for AnyLabel "main" does not hear window "main"'s own
    // events, though it does hear an emit addressed to Window "main".
    if (const auto* own = std::get_if<EmitToWindowOwn>(&scope))
        return labelled(listener, {Kind::Window, Kind::WebviewWindow}, own->label);
    if (const auto* own = std::get_if<EmitToWebviewOwn>(&scope))
        return labelled(listener, {Kind::Webview, Kind::WebviewWindow}, own->label);
    const auto& target = std::get<EventTarget>(scope);
    switch (target.kind) {
    case Kind::Any:
        return true;
    case Kind::App:
        return listener.kind == Kind::App;
    case Kind::AnyLabel:
        return labelled(listener, {Kind::AnyLabel, Kind::Window, Kind::Webview, Kind::WebviewWindow},
                        target.label);
    // An emit to Window "main" reaches listeners on AnyLabel "main" and Window "main", but not
    // WebviewWindow "main", unlike the window's own events above.
    case Kind::Window:
        return labelled(listener, {Kind::AnyLabel, Kind::Window}, target.label);
    case Kind::Webview:
        return labelled(listener, {Kind::AnyLabel, Kind::Webview}, target.label);
    case Kind::WebviewWindow:
        return labelled(listener, {Kind::AnyLabel, Kind::WebviewWindow}, target.label);
    }
    return false;
}

} // namespace corvanta::events
