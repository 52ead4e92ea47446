/*
 * Creates a window with its web view and carries the backend's window events to the pages.
 * Creation first does the checks and planning that can fail without side effects, then makes the
 * native objects, records them, and sets up an event filter and a listener for the window. Later
 * backend callbacks look up that filter by window id, let it turn raw reports into window events,
 * and forward the results. The listener then emits them to the pages and lets a page hold back a
 * close request.
 */
#include "app/application.hpp"

#include "bridge/builtin_events.hpp"
#include "bridge/page_scripts.hpp"
#include "shell/start_address.hpp"
#include "shell/webview_settings.hpp"
#include "shell/window_label.hpp"
#include "shell/window_plan.hpp"

namespace corvanta::app {
namespace {

std::optional<native::Rgba> to_rgba(const std::optional<config::Color>& color) {
    if (!color)
        return std::nullopt;
    return native::Rgba{color->red, color->green, color->blue, color->alpha};
}

} // namespace

// Label checks, settings, placement and the native window; then the web view with its scripts;
// then the records, so a failure leaves nothing registered.
Status Application::create_window(const config::WindowEntry& entry) {
    const auto monitors = m_backend.desktop().monitors;
    const auto& icon = m_context.default_window_icon;
    // The window id is taken before the plan is checked, so a refused entry uses up a number. The
    // label lookups let the planner test the new label and find existing windows by name.
    shell::WindowPlanContext plan_context{
        m_windows.next_window_id(),
        [this](std::string_view label) { return m_windows.has_window_label(std::string(label)); },
        [this](std::string_view label) { return m_windows.window_by_label(std::string(label)); },
        monitors,
        native::IconView{icon.rgba.data(), icon.width, icon.height},
    };
    auto plan = TRY(shell::plan_window(entry, plan_context));
    // Window and web view share entry.label, so it must be free among the web views too. Checking
    // here, before any native call, means there is nothing to undo.
    if (m_windows.has_webview_label(entry.label))
        return shell::duplicate_webview_label(entry.label);
    auto address = TRY(shell::resolve_start_address(entry.url, m_context.config.build.base_address()));

    const auto& security = m_context.config.app.security;
    bridge::PageScriptOptions scripts_options;
    scripts_options.window_label = entry.label;
    scripts_options.webview_label = entry.label;
    scripts_options.invoke_script = m_invoke_script;
    scripts_options.freeze_prototype = security.freeze_prototype;
    scripts_options.zoom_hotkeys = entry.zoom_hotkeys_enabled;
    scripts_options.use_https_scheme = entry.use_https_scheme;
    scripts_options.family_scripts = m_families.page_scripts();
    auto scripts = TRY(bridge::build_page_scripts(scripts_options));

    native::WebViewSpec webview_spec;
    webview_spec.id = m_windows.next_webview_id();
    webview_spec.label = entry.label;
    webview_spec.url = address.href();
    webview_spec.settings = shell::webview_settings_for(entry, m_echo_page_console);
    webview_spec.scripts = std::move(scripts);
    webview_spec.drag_drop_enabled = entry.drag_drop_enabled;
    webview_spec.incognito = entry.incognito;
    webview_spec.visible = entry.visible;
    webview_spec.background_color = to_rgba(entry.background_color);

    const auto window_id = plan.spec.id;
    // GTK and AppKit both theme the whole application, not one window.
    if (plan.settings.theme)
        m_backend.set_appearance(plan.settings.theme);
    if (!m_backend.create_window(plan.spec).ok())
        return Error::runtime("runtime error: failed to create window");
    // The window is recorded first because the web view record and the listener added below refer
    // to its id.
    m_windows.add_window({window_id, entry.label, {}, {}, true});
    if (!m_backend.create_webview(window_id, webview_spec).ok()) {
        // Undoes the steps in reverse: the record goes first, which frees the label for another
        // attempt, then the native window is asked to close.
        m_windows.remove_window(window_id);
        m_backend.window_action(window_id, native::WindowAction::Close);
        return Error::runtime("runtime error: failed to create webview");
    }
    m_windows.add_webview({webview_spec.id, entry.label, window_id, entry.label, address.origin()});

    auto snapshot = m_backend.window_snapshot(window_id);
    // The filter starts from the state the window really has: the requested theme or else the
    // desktop's, and the snapshot's scale factor or 1.0 without a snapshot. Until this entry
    // exists, the on_ handlers below find no filter and drop their events.
    auto& filter =
        m_filters
            .emplace(window_id,
                     shell::WindowEventFilter(plan.settings.theme.value_or(m_backend.desktop().theme),
                                              snapshot ? snapshot->geometry.scale_factor : 1.0))
            .first->second;
    // Gives the filter the geometry at creation as its starting point; without a snapshot it
    // starts without one.
    if (snapshot)
        filter.prime(snapshot->geometry);
    // The label is captured by value, because entry belongs to the caller and the listener is kept
    // beyond this call.
    m_windows.add_listener(window_id, [this, window_id, label = entry.label](const shell::WindowEvent& event,
                                                                             PreventSignal* prevent) {
        forward_to_pages(window_id, label, event, prevent);
    });

    // Sent only after the records, filter and listener are in place, so a page that reacts to
    // these events finds the window complete.
    m_emitter.emit("nuvet://window-created", {{"label", entry.label}}, bridge::EmitToEverything{});
    m_emitter.emit("nuvet://webview-created", {{"label", entry.label}}, bridge::EmitToEverything{});
    return {};
}

// The application's own window listener: a page listening for this window's close request keeps
// it open; every event then reaches the pages as its "nuvet://" form.
void Application::forward_to_pages(native::WindowId window, const std::string& label,
                                   const shell::WindowEvent& event, PreventSignal* prevent) {
    // prevent may be null, in which case nothing can be held back. Only listeners aimed at this
    // label as a Window or WebviewWindow count: when "main" is closing, one for "settings" or one
    // of another target kind does not keep it open.
    if (prevent && std::holds_alternative<shell::CloseRequested>(event)) {
        bool page_listens =
            m_event_registry.any_listener("nuvet://close-requested", [&](const bridge::EventTarget& t) {
                return (t.kind == bridge::EventTarget::Kind::Window ||
                        t.kind == bridge::EventTarget::Kind::WebviewWindow) &&
                       t.label == label;
            });
        if (page_listens)
            prevent->prevent();
    }
    // The last argument is true only for exactly one web view; with none or two it is false. A
    // close request that was held back is still emitted, so the listening page learns of it.
    if (auto builtin = bridge::builtin_event_for(label, event, m_windows.webview_count(window) == 1))
        m_emitter.emit(builtin->name, builtin->payload, builtin->scope, builtin->audience);
}

// Returns null for a window without a filter. The handlers below take that as a reason to do
// nothing, which covers events that arrive before creation is finished.
shell::WindowEventFilter* Application::filter_of(native::WindowId id) {
    auto it = m_filters.find(id);
    return it == m_filters.end() ? nullptr : &it->second;
}

void Application::on_window_geometry(native::WindowId id, const native::WindowGeometry& geometry) {
    guarded([&] {
        if (auto* filter = filter_of(id))
            forward_window_events(id, filter->on_geometry(geometry));
    });
}

// The start of a transition sends nothing to the pages. Its end may yield one event, which is
// forwarded then.
void Application::on_fullscreen_transition(native::WindowId id, bool in_transition) {
    guarded([&] {
        auto* filter = filter_of(id);
        if (!filter)
            return;
        if (in_transition)
            return filter->begin_fullscreen_transition();
        if (auto event = filter->end_fullscreen_transition())
            forward_window_events(id, {*event});
    });
}

void Application::on_focus(native::WindowId id, bool focused) {
    guarded([&] {
        if (auto* filter = filter_of(id))
            forward_window_events(id, {filter->on_focus(focused)});
    });
}

// The event needs the inner size as well as the factor, so the geometry is asked from the backend
// at this moment. If there is no snapshot, a default PhysicalSize is passed instead.
void Application::on_scale(native::WindowId id, double scale_factor) {
    guarded([&] {
        auto* filter = filter_of(id);
        if (!filter)
            return;
        auto snapshot = m_backend.window_snapshot(id);
        if (auto event =
                filter->on_scale(scale_factor, snapshot ? shell::project(snapshot->geometry).inner_size
                                                        : shell::PhysicalSize{}))
            forward_window_events(id, {*event});
    });
}

// The filter decides whether the report is worth an event; an empty result sends nothing.
void Application::on_theme(native::WindowId id, native::Theme theme) {
    guarded([&] {
        if (auto* filter = filter_of(id))
            if (auto event = filter->on_theme(theme))
                forward_window_events(id, {*event});
    });
}

// Unlike a scale or theme report, every drag phase of a window with a filter yields an event. The
// paths are moved into it, so they are not available here afterwards.
void Application::on_drag(native::WindowId id, native::DragPhase phase, std::vector<std::string> paths,
                          native::LogicalPoint position) {
    guarded([&] {
        if (auto* filter = filter_of(id))
            forward_window_events(id, {filter->on_drag(phase, std::move(paths), position)});
    });
}

} // namespace corvanta::app
