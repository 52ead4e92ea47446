/*
 * Converts event targets from and to JSON, and decides whether a listener hears an emit. One table
 * ties each kind to its JSON name and to whether it carries a label, so parsing, writing and the
 * error for an unknown kind agree. Matching works on the parsed values alone: it compares the
 * listener's kind and label with the emit's scope.
 */
#include "bridge/event_target.hpp"

#include <array>
#include <string_view>

namespace corvanta::bridge {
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

const KindName& entry_of(Kind kind) {
    for (const auto& k : k_kinds)
        if (k.kind == kind)
            return k;
    // Reached only for a kind the table lacks, which would then be written as `Any`.
    return k_kinds[0];
}

std::string expected_kinds() {
    std::string out;
    for (const auto& k : k_kinds) {
        if (!out.empty())
            out += ", ";
        out += "`" + std::string(k.name) + "`";
    }
    return out;
}

// True when the listener's kind is listed and its label is equal; both must hold.
bool labelled(const EventTarget& t, std::initializer_list<Kind> kinds, const std::string& label) {
    for (Kind k : kinds)
        if (t.kind == k && t.label == label)
            return true;
    return false;
}

} // namespace

Result<EventTarget> EventTarget::from_json(const Json& value) {
    if (!value.is_object())
        return Error::invalid("invalid type: " + std::string(value.type_name()) +
                              ", expected an event target object");
    auto kind_it = value.find("kind");
    if (kind_it == value.end())
        return Error::invalid("missing field `kind`");
    if (!kind_it->is_string())
        return Error::invalid("invalid type: " + std::string(kind_it->type_name()) + ", expected a string");
    const auto& name = kind_it->get_ref<const std::string&>();
    for (const auto& k : k_kinds) {
        if (k.name != name)
            continue;
        EventTarget target{k.kind, {}};
        // Returns before `label` is looked at, so {"kind":"App","label":"main"} is accepted and
        // its label dropped.
        if (!k.has_label)
            return target;
        auto label_it = value.find("label");
        if (label_it == value.end() || label_it->is_null())
            return Error::invalid("missing field `label`");
        if (!label_it->is_string())
            return Error::invalid("invalid type: " + std::string(label_it->type_name()) +
                                  ", expected a string");
        target.label = label_it->get<std::string>();
        return target;
    }
    return Error::invalid("unknown variant `" + name + "`, expected one of " + expected_kinds());
}

Json EventTarget::to_json() const {
    const auto& k = entry_of(kind);
    Json out = {{"kind", k.name}};
    if (k.has_label)
        out["label"] = label;
    return out;
}

bool listener_matches(const EventTarget& listener, const EmitScope& scope) {
    // Tested before the scope, so an `Any` listener hears even emits aimed at one label.
    if (listener.kind == Kind::Any)
        return true;
    if (std::holds_alternative<EmitToEverything>(scope))
        return true;
    // AnyLabel is left out here: for own label `main`, a Window or WebviewWindow listener labelled
    // `main` matches, an AnyLabel one does not.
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
    // Kinds are not interchangeable: a Window target `main` reaches AnyLabel and Window listeners
    // labelled `main`, but no WebviewWindow listener. Only an AnyLabel target reaches all four
    // labelled kinds.
    case Kind::Window:
        return labelled(listener, {Kind::AnyLabel, Kind::Window}, target.label);
    case Kind::Webview:
        return labelled(listener, {Kind::AnyLabel, Kind::Webview}, target.label);
    case Kind::WebviewWindow:
        return labelled(listener, {Kind::AnyLabel, Kind::WebviewWindow}, target.label);
    }
    return false;
}

} // namespace corvanta::bridge
