#pragma once
// The "nuvet://" events the shell sends pages for a window's events.

#include <optional>
#include <string>

#include "support/json.hpp"

#include "events/event_registry.hpp"
#include "events/event_target.hpp"
#include "windows/window_event.hpp"

namespace corvanta::events {

struct BuiltinEvent {
    std::string name;
    Json payload;
    EmitScope scope;
    Audience audience = Audience::Everyone;
};

// `single_webview`: the window's content is one web view (drag events then go to every holder of
// the label). Nothing when the event has no page form or its payload cannot be written.
std::optional<BuiltinEvent> builtin_event_for(const std::string& window_label,
                                              const windows::WindowEvent& event, bool single_webview);

} // namespace corvanta::events
