#include "commands/webview_family.hpp"

#include "calls/arguments.hpp"
#include "commands/webview_selection.hpp"
#include "commands/webview_values.hpp"
#include "commands/window_geometry_args.hpp"
#include "commands/window_results.hpp"
#include "config/color_reader.hpp"
#include "config/window_entry_reader.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

Result<std::optional<std::string>> read_label(const calls::ArgumentReader& args) {
    return args.optional<std::string>("label", json::read_string);
}

} // namespace

WebviewFamily::WebviewFamily(std::string page_script, windows::WindowModel& windows, native::Backend& backend,
                             CreateWindow create_window)
    : m_page_script(std::move(page_script)), m_windows(windows), m_backend(backend),
      m_create_window(std::move(create_window)),
      m_commands({
          {"create_webview_window", [this](calls::Call& call) { return create_webview_window(call); }},
          {"create_webview", [](calls::Call&) -> Status { return Error::runtime(kChildWebviewRefused); }},
          {"get_all_webviews", [this](calls::Call& call) { return get_all_webviews(call); }},
          {"webview_position", [this](calls::Call& call) { return geometry(call, Part::Position); }},
          {"webview_size", [this](calls::Call& call) { return geometry(call, Part::Size); }},
          {"set_webview_position", [this](calls::Call& call) { return keep_filling(call, read_position); }},
          {"set_webview_size", [this](calls::Call& call) { return keep_filling(call, read_size); }},
          {"set_webview_auto_resize",
           [this](calls::Call& call) { return keep_filling(call, json::read_bool); }},
          {"set_webview_focus",
           [this](calls::Call& call) { return act(call, native::WebViewAction::Focus); }},
          {"set_webview_zoom", [this](calls::Call& call) { return set_zoom(call); }},
          {"set_webview_background_color", [this](calls::Call& call) { return set_background_color(call); }},
          {"webview_show", [this](calls::Call& call) { return set_visible(call, true); }},
          {"webview_hide", [this](calls::Call& call) { return set_visible(call, false); }},
          {"webview_close", [this](calls::Call& call) { return close(call); }, calls::Runs::Later},
          // The dialog is modal and runs until closed: never inside the page's own call.
          {"print", [this](calls::Call& call) { return act(call, native::WebViewAction::PrintDialog); },
           calls::Runs::Later},
          {"clear_all_browsing_data",
           [this](calls::Call& call) { return act(call, native::WebViewAction::ClearWebsiteData); }},
          {"reparent", [this](calls::Call& call) { return reparent(call); }},
      }) {}

// Label rules and duplicates are the creator's, as at start-up; its error is the page's answer.
Status WebviewFamily::create_webview_window(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto entry = TRY(args.required<config::WindowEntry>("options", config::read_window_entry));
    TRY_STATUS(m_create_window(entry));
    call.resolver.resolve(Json());
    return {};
}

Status WebviewFamily::get_all_webviews(calls::Call& call) {
    Json references = Json::array();
    for (const auto& webview : m_windows.all_webviews())
        references.push_back(webview_reference(webview));
    call.resolver.resolve(std::move(references));
    return {};
}

// The web view fills its window's content area (below the menu bar where the bar is the window's):
// it sits at the area's origin, and its size is the area's, in the window's pixels.
Status WebviewFamily::geometry(calls::Call& call, Part part) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    auto window = m_windows.window(webview.window);
    if (!window)
        return Error::not_found(kWebviewNotFound);
    if (part == Part::Position)
        call.resolver.resolve(to_json(windows::PhysicalPosition{0, 0}));
    else
        call.resolver.resolve(to_json(windows::project(window->reported.geometry).inner_size));
    return {};
}

// Every web view here is its window's own and always fills it, on every platform: the request is
// checked like any other and then left alone.
template <typename T> Status WebviewFamily::keep_filling(calls::Call& call, Result<T> (*read)(const Json&)) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    TRY_STATUS(args.required<T>("value", read));
    TRY_STATUS(select_webview(m_windows, call.caller, label));
    call.resolver.resolve(Json());
    return {};
}

Status WebviewFamily::set_zoom(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    double factor = TRY(args.required<double>("value", read_zoom_factor));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    m_backend.change_webview(webview.id, native::webview_change::Zoom{factor});
    call.resolver.resolve(Json());
    return {};
}

Status WebviewFamily::set_background_color(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto colour = TRY(args.optional<native::Rgba>("value", config::read_color));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    native::webview_change::Background change{colour};
    m_backend.change_webview(webview.id, change);
    call.resolver.resolve(Json());
    return {};
}

Status WebviewFamily::set_visible(calls::Call& call, bool visible) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    m_backend.change_webview(webview.id, native::webview_change::Visible{visible});
    call.resolver.resolve(Json());
    return {};
}

// Answered before the action: a modal dialog would hold the answer until it closed.
Status WebviewFamily::act(calls::Call& call, native::WebViewAction action) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    call.resolver.resolve(Json());
    m_backend.webview_action(webview.id, action);
    return {};
}

// A window without its web view would be an empty frame: closing the web view closes its window,
// without a close request, and the window's close takes the web view out of every record. Its row
// runs on a later turn, never inside the page's call to it; the answer goes first, while the
// calling page may still be there to take it.
Status WebviewFamily::close(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto webview = TRY(select_webview(m_windows, call.caller, label));
    call.resolver.resolve(Json());
    m_backend.window_action(webview.window, native::window_action::Destroy{});
    return {};
}

// Both labels must name something; then the move is refused, as every web view here is its
// window's own.
Status WebviewFamily::reparent(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    auto window = TRY(args.required<std::string>("window", json::read_string));
    TRY_STATUS(select_webview(m_windows, call.caller, label));
    if (!m_windows.window_by_label(window))
        return Error::not_found("window not found");
    return Error::runtime(kReparentRefused);
}

} // namespace corvanta::commands
