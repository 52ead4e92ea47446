#pragma once
// Whom an event is for, or what a listener listens to, and the rule that matches the two.

#include <string>
#include <variant>

#include "support/json.hpp"

#include "base/result.hpp"

namespace corvanta::events {

struct EventTarget {
    enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
    Kind kind = Kind::Any;
    std::string label; // for AnyLabel, Window, Webview, WebviewWindow

    bool operator==(const EventTarget&) const = default;

    // The page form: {"kind": "...", "label": "..."}; kinds match exactly.
    static Result<EventTarget> from_json(const Json& value);
    Json to_json() const;
};

// What an emit is addressed to.
struct EmitToEverything {};
struct EmitToWindowOwn { // a window's own events
    std::string label;
};
struct EmitToWebviewOwn { // a web view's own events
    std::string label;
};
using EmitScope = std::variant<EmitToEverything, EventTarget, EmitToWindowOwn, EmitToWebviewOwn>;

// Whether a listener registered with `listener` hears an emit addressed to `scope`.
bool listener_matches(const EventTarget& listener, const EmitScope& scope);

} // namespace corvanta::events
