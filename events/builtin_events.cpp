/*
 * Translates a window event into the name, JSON payload, scope and audience of the event pages
 * receive. A visitor picks the branch from the event's type at compile time. Scopes are settled
 * beforehand, because drag events may use a wider one than the rest. Only the two events that
 * carry paths can end with no result.
 */
#include "events/builtin_events.hpp"

namespace corvanta::events {
namespace {

using json = corvanta::Json;

// The JSON writer's own check, so what passes here is exactly what it can write.
bool valid_utf8(const std::string& s) {
    // With its default settings dump() throws type_error on a string that is not valid UTF-8, so
    // the exception is the answer here and goes no further.
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// One unwritable path discards the whole list, so pages do not see a shortened one. No paths at
// all gives an empty array, not null.
std::optional<json> paths_json(const std::vector<std::string>& paths) {
    json out = json::array();
    for (const auto& p : paths) {
        if (!valid_utf8(p))
            return std::nullopt; // "path contains invalid UTF-8 characters": the event is not delivered
        out.push_back(p);
    }
    return out;
}

json position_json(windows::PhysicalPosition p) {
    return {{"x", p.x}, {"y", p.y}};
}
json size_json(windows::PhysicalSize s) {
    return {{"width", s.width}, {"height", s.height}};
}

} // namespace

std::optional<BuiltinEvent> builtin_event_for(const std::string& label, const windows::WindowEvent& event,
                                              bool single_webview) {
    const EmitScope own = EmitToWindowOwn{label};
    // With a single web view, drag events target any holder of the label; otherwise they keep the
    // window's own scope like the other events.
    const EmitScope drag_scope =
        single_webview ? EmitScope{EventTarget{EventTarget::Kind::AnyLabel, label}} : own;
    return std::visit(
        [&](const auto& e) -> std::optional<BuiltinEvent> {
            using E = std::decay_t<decltype(e)>;
            // The chain must use if constexpr: the branches read members that the other event
            // types lack, and a plain if would not compile.
            if constexpr (std::is_same_v<E, windows::Resized>) {
                return BuiltinEvent{"nuvet://resize", size_json(e.size), own};
            } else if constexpr (std::is_same_v<E, windows::Moved>) {
                return BuiltinEvent{"nuvet://move", position_json(e.position), own};
            } else if constexpr (std::is_same_v<E, windows::CloseRequested>) {
                // The null pointer becomes a JSON null, marking an event without data.
                return BuiltinEvent{"nuvet://close-requested", nullptr, own};
            } else if constexpr (std::is_same_v<E, windows::Destroyed>) {
                return BuiltinEvent{"nuvet://destroyed", nullptr, own};
            } else if constexpr (std::is_same_v<E, windows::Focused>) {
                // One event type serves two page events, chosen by the flag.
                return BuiltinEvent{e.focused ? "nuvet://focus" : "nuvet://blur", nullptr, own};
            } else if constexpr (std::is_same_v<E, windows::ScaleFactorChanged>) {
                return BuiltinEvent{"nuvet://scale-change",
                                    {{"scaleFactor", e.scale_factor}, {"size", size_json(e.inner_size)}},
                                    own};
            } else if constexpr (std::is_same_v<E, windows::ThemeChanged>) {
                // Any theme other than Dark is sent as "light".
                return BuiltinEvent{"nuvet://theme-changed",
                                    e.theme == native::Theme::Dark ? "dark" : "light", own};
            } else if constexpr (std::is_same_v<E, windows::DragEntered> ||
                                 std::is_same_v<E, windows::DragDropped>) {
                // The paths are checked before anything is built, and a failure drops the event
                // entirely, position included.
                auto paths = paths_json(e.paths);
                if (!paths)
                    return std::nullopt;
                const char* name =
                    std::is_same_v<E, windows::DragEntered> ? "nuvet://drag-enter" : "nuvet://drag-drop";
                // Full local paths: only for pages that listened as local pages.
                return BuiltinEvent{name,
                                    {{"paths", *paths}, {"position", position_json(e.position)}},
                                    drag_scope,
                                    Audience::LocalOnly};
            } else if constexpr (std::is_same_v<E, windows::DragOver>) {
                // Carries a position but no paths, so the audience keeps its default of Everyone.
                return BuiltinEvent{
                    "nuvet://drag-over", {{"position", position_json(e.position)}}, drag_scope};
            } else {
                // Makes the build fail if the variant gains a type without a branch above, instead
                // of reporting it as a drag leave.
                static_assert(std::is_same_v<E, windows::DragLeft>);
                return BuiltinEvent{"nuvet://drag-leave", nullptr, drag_scope};
            }
        },
        event);
}

} // namespace corvanta::events
