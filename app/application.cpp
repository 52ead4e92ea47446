#include "app/application.hpp"

#include "bridge/origin.hpp"
#include "shell/permission_question.hpp"
#include "support/overloaded.hpp"

#include <exception>

namespace corvanta::app {

Application::Application(AppContext context, std::string invoke_key, std::string invoke_script,
                         native::Backend& backend, LineSink stderr_line)
    : m_context(std::move(context)), m_invoke_key(std::move(invoke_key)),
      m_invoke_script(std::move(invoke_script)), m_backend(backend), m_stderr_line(std::move(stderr_line)),
      m_main([this] { m_backend.wake(); }),
      m_emitter(m_event_registry,
                [this](const std::string& label, std::string script, bridge::EvaluationDone done) {
                    auto webview = m_windows.webview_by_label(label);
                    if (!webview)
                        return false;
                    evaluate_script(webview->id, std::move(script), std::move(done));
                    return true;
                }),
      m_permissions(m_context.config.build.base_address()) {
    m_main.bind_to_current_thread();
}

Application::~Application() {
    m_main.close();
}

int Application::run() {
    m_main.bind_to_current_thread();
    m_backend.run();
    if (!m_panic && !m_exit_delivered)
        guarded([this] { deliver_exit(); });
    m_main.close();
    if (m_panic) {
        m_stderr_line(*m_panic);
        return k_exit_fatal;
    }
    return m_exit_status;
}

void Application::panic(const std::string& message) {
    if (!m_panic)
        m_panic = message;
    m_backend.stop();
}

// A failure escaping a loop callback ends the program instead of unwinding into the platform.
void Application::guarded(const std::function<void()>& body) {
    if (m_panic)
        return;
    try {
        body();
    } catch (const std::exception& e) {
        panic(e.what());
    } catch (...) {
        panic("unknown failure in a loop callback");
    }
}

void Application::evaluate_script(native::WebViewId webview, std::string script,
                                  bridge::EvaluationDone done) {
    (void)m_main.post([this, webview, script = std::move(script), done = std::move(done)]() mutable {
        if (!m_windows.webview(webview)) {
            if (done)
                done(Error::runtime("webview not found"));
            return;
        }
        if (!done) {
            m_backend.evaluate_script(webview, script);
            return;
        }
        // Whichever comes first, the outcome or the time bound, answers; the other is ignored.
        auto once = std::make_shared<bridge::EvaluationDone>(std::move(done));
        m_backend.evaluate_script(webview, script, [once](Status outcome) {
            if (auto answer = std::exchange(*once, nullptr))
                answer(std::move(outcome));
        });
        m_backend.schedule(kScriptTimeBound, [once] {
            if (auto answer = std::exchange(*once, nullptr))
                answer(Error::runtime("the page did not run the script in time"));
        });
    });
}

void Application::on_launched() {
    guarded([this] {
        setup();
        // Calls arrive only as facts this loop delivers after this one: none can precede it.
        m_families.freeze();
        if (!m_panic)
            dispatch_app_event(Ready{});
    });
}

void Application::setup() {
    m_setup_done = true;
    for (const auto& entry : m_context.config.app.windows) {
        if (!entry.create)
            continue;
        if (auto created = create_window(entry); !created.ok())
            return panic("Failed to setup app: " + created.error().message);
    }
    // The built-in asset table is empty: nothing to prepare.
    if (auto hook = std::exchange(m_setup_hook, nullptr)) {
        if (auto done = hook(*this); !done.ok())
            return panic("Failed to setup app: " + done.error().message);
    }
}

void Application::on_wake() {
    guarded([this] { m_main.drain(); });
}

void Application::dispatch_app_event(const AppEvent& event) {
    m_families.for_each([&](bridge::CommandFamily& family) { family.on_event(event); });
    if (m_run_callback)
        m_run_callback(*this, event);
}

void Application::dispatch_window_event(native::WindowId id, const shell::WindowEvent& event) {
    auto label = m_windows.window_label(id);
    if (!label)
        return;
    dispatch_app_event(WindowEventOf{*label, event});
    for (const auto& listener : m_windows.listeners(id))
        listener(event, nullptr);
}

void Application::forward_window_events(native::WindowId id, std::vector<shell::WindowEvent> events) {
    for (const auto& event : events) {
        if (std::holds_alternative<shell::CloseRequested>(event))
            close_sequence(id);
        else
            dispatch_window_event(id, event);
    }
}

// Listeners first (the page may keep the window open), then the application event; without a
// prevent the native window goes and its destroyed event follows.
void Application::close_sequence(native::WindowId id) {
    auto label = m_windows.window_label(id);
    if (!label)
        return;
    PreventSignal prevent;
    const shell::WindowEvent event = shell::CloseRequested{};
    for (const auto& listener : m_windows.listeners(id))
        listener(event, &prevent);
    dispatch_app_event(WindowEventOf{*label, event});
    if (!prevent.prevented())
        m_backend.window_action(id, native::WindowAction::Close);
}

void Application::on_close_asked(native::WindowId id) {
    guarded([&] { close_sequence(id); });
}

void Application::on_window_closing(native::WindowId id) {
    guarded([&] {
        auto label = m_windows.window_label(id);
        if (!label)
            return;
        auto listeners = m_windows.listeners(id);
        m_windows.unregister_window(id);
        const shell::WindowEvent event = shell::Destroyed{};
        dispatch_app_event(WindowEventOf{*label, event});
        for (const auto& listener : listeners)
            listener(event, nullptr);
        m_windows.remove_window(id);
        m_filters.erase(id);
        if (m_windows.empty())
            request_exit(std::nullopt);
    });
}

void Application::request_exit(std::optional<int> code) {
    PreventSignal prevent;
    dispatch_app_event(ExitRequested{code, &prevent});
    if (prevent.prevented())
        return;
    m_exit_status = k_exit_ok;
    m_backend.stop();
}

void Application::deliver_exit() {
    m_exit_delivered = true;
    dispatch_app_event(Exit{});
    // Page-held resources (application, windows, web views) are released here once they exist.
}

void Application::on_quit() {
    guarded([this] {
        if (!m_exit_delivered)
            deliver_exit();
        m_exit_status = k_exit_ok;
        m_backend.stop();
    });
}

void Application::on_menu_item(std::string id) {
    guarded([&] { dispatch_app_event(MenuEvent{std::move(id)}); });
}

// Every native fact, in one place: a fact added to the boundary fails to compile here until it is
// handled or knowingly ignored.
void Application::on_fact(native::Fact fact) {
    using namespace native::fact;
    std::visit(Overloaded{
                   [&](Launched&) { on_launched(); },
                   [&](Woken&) { on_wake(); },
                   [&](QuitAsked&) { on_quit(); },
                   [&](MenuActivated& f) { on_menu_item(std::move(f.id)); },
                   [&](WindowGeometryChanged& f) { on_window_geometry(f.window, f.geometry); },
                   [&](CloseAsked& f) { on_close_asked(f.window); },
                   [&](WindowClosing& f) { on_window_closing(f.window); },
                   [&](FocusChanged& f) { on_focus(f.window, f.focused); },
                   [&](ScaleChanged& f) { on_scale(f.window, f.scale_factor); },
                   [&](ThemeChanged& f) { on_theme(f.window, f.theme); },
                   [&](FullScreenTransition& f) { on_fullscreen_transition(f.window, f.in_transition); },
                   // The geometry reports around a state change carry what pages are told.
                   [&](WindowStateChanged&) {},
                   [&](FileDrag& f) { on_drag(f.window, f.phase, std::move(f.paths), f.position); },
                   [&](SchemeRequested& f) { on_scheme_request(std::move(f.request)); },
                   [&](SchemeBodyRead& f) { on_scheme_body(f.request, std::move(f.body)); },
                   [&](RequestCancelled& f) { on_request_cancelled(f.request); },
                   [&](ScriptMessaged& f) { on_script_message(f.webview, std::move(f.message)); },
                   [&](MessageRefused& f) { on_message_refused(f.webview); },
                   [&](DocumentShown& f) { on_document(f.webview, f.document); },
                   [&](PermissionAnswered& f) { on_permission_answer(f.request, f.granted); },
                   // No hook of this program acts on page loads.
                   [&](PageLoad&) {},
                   [&](WebProcessEnded& f) { on_web_process_ended(f.webview); },
               },
               fact);
}

native::Verdict Application::on_ask(const native::Ask& question) {
    using native::Verdict;
    return std::visit(
        Overloaded{
            [](const native::ask::Navigation&) { return Verdict::Allow; },
            // Pages get no second window: window.open answers null.
            [](const native::ask::NewWindow&) { return Verdict::Deny; },
            // No download handler exists, so nothing is saved.
            [](const native::ask::Download&) { return Verdict::Deny; },
            // Content the engine cannot show would become a download: dropped.
            [](const native::ask::Response& a) { return a.displayable ? Verdict::Allow : Verdict::Deny; },
            // The window keeps what it showed rather than an engine error page.
            [](const native::ask::LoadFailed&) { return Verdict::Deny; },
            [&](const native::ask::Permission& a) { return m_permissions.decide(a.request); },
        },
        question);
}

native::PermissionQuestion Application::permission_question(const native::PermissionRequest& request) {
    return shell::permission_question(request);
}

void Application::on_web_process_ended(native::WebViewId webview) {
    guarded([&] {
        if (m_windows.webview(webview))
            m_backend.webview_action(webview, native::WebViewAction::Reload);
    });
}

} // namespace corvanta::app
