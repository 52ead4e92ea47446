#include "app/application.hpp"
#include "page_scripts/protocol_names.hpp"

#include <exception>

#include "base/overloaded.hpp"
#include "web/asset_responder.hpp"
#include "web/navigation_rule.hpp"
#include "web/permission_question.hpp"

namespace corvanta::app {

// Every native fact, in one place: a fact added to the boundary fails to compile here until it is
// handled or knowingly ignored. Window facts go to the window model, which records them and
// makes the window events; call facts go straight to their transport, document facts to the
// bridge host; the rest is the lifecycle's. Nothing escapes into the platform: a failure that
// would ends the program instead.
void Application::on_fact(native::Fact fact) try {
    using namespace native::fact;
    std::visit(
        Overloaded{
            [&](Launched&) { on_launched(); },
            [&](Woken&) { on_wake(); },
            [&](QuitAsked&) { on_quit(); },
            [&](MenuActivated& f) { on_menu_item(f.handle); },
            [&](WindowsToFrontAsked& f) { guarded([&] { bring_windows_to_front(f.window); }); },
            [&](WindowGeometryChanged& f) {
                guarded(
                    [&] { forward_window_events(f.window, m_windows.on_geometry(f.window, f.geometry)); });
            },
            [&](CloseAsked& f) { on_close_asked(f.window); },
            [&](WindowClosing& f) { on_window_closing(f.window); },
            [&](FocusChanged& f) {
                guarded([&] { forward_window_event(f.window, m_windows.on_focus(f.window, f.focused)); });
            },
            [&](ScaleChanged& f) { on_scale(f.window, f.scale_factor); },
            [&](ThemeChanged& f) {
                guarded([&] { forward_window_event(f.window, m_windows.on_theme(f.window, f.theme)); });
            },
            [&](FullScreenTransition& f) {
                guarded([&] {
                    forward_window_event(f.window,
                                         m_windows.on_fullscreen_transition(f.window, f.in_transition));
                });
            },
            // Recorded only: the geometry reports around a state change carry what pages are told.
            [&](WindowStateChanged& f) { guarded([&] { m_windows.on_state(f.window, f.state); }); },
            [&](FileDrag& f) {
                guarded([&] {
                    forward_window_event(
                        f.window, m_windows.on_drag(f.window, f.phase, std::move(f.paths), f.position));
                });
            },
            [&](SchemeRequested& f) { on_scheme_request(std::move(f.request)); },
            [&](SchemeBodyRead& f) {
                if (!m_panic)
                    m_bridge.scheme().on_body(f.request, std::move(f.body));
            },
            [&](RequestCancelled& f) {
                if (!m_panic)
                    m_bridge.scheme().on_cancelled(f.request);
            },
            [&](ScriptMessaged& f) {
                if (!m_panic)
                    m_bridge.messages().on_message(f.webview, std::move(f.message));
            },
            [&](MessageRefused&) {
                if (!m_panic)
                    m_bridge.messages().on_refused();
            },
            [&](DocumentShown& f) { guarded([&] { m_bridge.on_document(f.webview, f.document); }); },
            [&](PermissionAnswered& f) { m_permissions.remember(f.request, f.granted); },
            [&](SaveAnswered& f) { m_downloads.on_answered(f.download); },
            [&](DownloadEnded& f) { on_download_ended(f); },
            // No hook of this program acts on page loads.
            [&](PageLoad&) {},
            [&](WebProcessEnded& f) { on_web_process_ended(f.webview); },
            [&](SideMouseButton& f) { guarded([&] { m_side_buttons.on_button(f.webview, f.event); }); },
        },
        fact);
} catch (const std::exception& e) {
    panic(e.what());
} catch (...) {
    panic("unknown failure in a loop callback");
}

native::Verdict Application::on_ask(const native::Ask& question) {
    using native::Verdict;
    return std::visit(
        Overloaded{
            [&](const native::ask::Navigation& a) {
                return web::navigation_allowed(a.url, m_context.config.build.base_address()) ? Verdict::Allow
                                                                                             : Verdict::Deny;
            },
            // Pages get no second window: window.open answers null.
            [](const native::ask::NewWindow&) { return Verdict::Deny; },
            // A download goes on to the save dialog, unless its window has one open.
            [&](const native::ask::Download& a) {
                return may_download(a.webview) ? Verdict::Allow : Verdict::Deny;
            },
            // Content the engine cannot show, or that asks to be saved, is offered as a download.
            [&](const native::ask::Response& a) {
                if (a.displayable && !a.attachment)
                    return Verdict::Allow;
                return may_download(a.webview) ? Verdict::AskUser : Verdict::Deny;
            },
            // The window keeps what it showed rather than an engine error page.
            [](const native::ask::LoadFailed&) { return Verdict::Deny; },
            [&](const native::ask::Permission& a) { return m_permissions.decide(a.request); },
        },
        question);
}

native::PermissionQuestion Application::permission_question(const native::PermissionRequest& request) {
    return web::permission_question(request);
}

bool Application::may_download(native::WebViewId id) {
    auto webview = m_windows.webview(id);
    return webview && m_downloads.may_begin(webview->window);
}

std::optional<native::SaveQuestion> Application::save_question(const native::SaveRequest& request) {
    auto webview = m_windows.webview(request.webview);
    if (!webview)
        return std::nullopt;
    return m_downloads.question(webview->window, request);
}

// A failure is told in the window the download came from, while it is open.
void Application::on_download_ended(const native::fact::DownloadEnded& ended) {
    guarded([&] {
        auto alert = web::Downloads::alert(ended);
        auto webview = m_windows.webview(ended.webview);
        if (alert && webview)
            m_backend.show_alert(webview->window, *alert);
    });
}

// The element goes straight to the handler registered for its id. A check item flips on every
// native copy before anyone hears of it. An item the model no longer holds (a native menu
// outliving its element) stands for nothing.
void Application::on_menu_item(native::MenuHandle handle) {
    guarded([&] {
        auto element = m_menus.find(handle);
        if (!element) {
            // Not a page's: an item of a list of the open windows, or nothing at all.
            if (auto window = m_menus.listed_window(handle))
                m_backend.window_action(*window, native::window_action::Focus{});
            return;
        }
        if (element->kind() == menus::MenuKind::Check) {
            element->set_checked(!element->checked());
            m_menus.update_item(*element);
        }
        m_menu_handlers.activated(element->id());
        if (m_run_callback)
            m_run_callback(*this, windows::MenuEvent{element->id()});
    });
}

// The snapshot supplies the inner size in pixels of the new scale.
void Application::on_scale(native::WindowId id, double scale_factor) {
    guarded([&] {
        if (!m_windows.watched(id))
            return;
        auto snapshot = m_backend.window_snapshot(id);
        forward_window_event(id, m_windows.on_scale(id, scale_factor, snapshot));
    });
}

// "ipc" carries calls, to the bridge; anything else is the built-in content.
void Application::on_scheme_request(native::SchemeRequest request) {
    guarded([&] {
        if (request.scheme == page_scripts::kIpcScheme)
            return m_bridge.scheme().on_request(request);
        auto webview = m_windows.webview(request.webview);
        web::AssetResponder responder(m_context.assets, webview ? webview->origin : "null");
        m_backend.finish_scheme_request(request.id, responder.respond(request.uri));
    });
}

// The page comes back; one that keeps ending its process waits longer each time.
void Application::on_web_process_ended(native::WebViewId webview) {
    guarded([&] {
        if (!m_windows.webview(webview))
            return m_crash_reloads.forget(webview);
        auto delay = m_crash_reloads.on_ended(webview, m_clock());
        if (!delay)
            return;
        if (*delay == CrashReloads::Delay::zero())
            return reload_after_crash(webview);
        m_backend.schedule(*delay, [this, webview] { guarded([&] { reload_after_crash(webview); }); });
    });
}

void Application::reload_after_crash(native::WebViewId webview) {
    if (!m_windows.webview(webview))
        return m_crash_reloads.forget(webview);
    m_crash_reloads.on_reloaded(webview, m_clock());
    m_backend.webview_action(webview, native::WebViewAction::Reload);
}

} // namespace corvanta::app
