#include "app/application.hpp"
#include "app/path_inputs.hpp"

#include <algorithm>
#include <exception>

namespace corvanta::app {

Application::Application(AppContext context, std::string invoke_key, std::string invoke_script,
                         native::Backend& backend, LineSink stderr_line)
    : m_context(std::move(context)), m_backend(backend), m_stderr_line(std::move(stderr_line)),
      m_main([this] { m_backend.wake(); }),
      m_bridge(m_backend, m_main, m_windows,
               {std::move(invoke_key), std::move(invoke_script), m_context.config.build.base_address(),
                m_context.config.app.security.freeze_prototype, m_stderr_line}),
      m_creator(m_backend, m_windows, m_context.config, m_context.default_window_icon),
      m_permissions(m_context.config.build.base_address()),
      m_downloads([this] { return download_folder(m_context); }),
      m_menus(m_backend, [this] { return open_windows(); }) {
    m_main.bind_to_current_thread();
    // New windows get the bridge's page scripts, and the bridge hears of them.
    m_creator.set_page_scripts(
        [this](const config::WindowEntry& entry) { return m_bridge.page_scripts(entry); });
    m_creator.set_created([this](native::WindowId id, const std::string& label) {
        m_bridge.on_window_created(id, label);
        m_menus.window_opened(id);
    });
    m_creator.set_menu_bar(
        [this](native::WindowId id, const std::string& title) { return m_menus.bar_of_new(id, title); });
}

std::vector<menus::ListedWindow> Application::open_windows() const {
    std::vector<menus::ListedWindow> open;
    for (native::WindowId id : m_windows.window_ids())
        if (auto window = m_windows.window(id))
            open.push_back({id, window->desired.title});
    return open;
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
    if (m_panic)
        m_stderr_line(*m_panic);
    // Every end, a panic's too: what pages stored reaches the disk before the process ends.
    m_backend.shut_down();
    return m_panic ? k_exit_fatal : m_exit_status;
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

void Application::on_launched() {
    guarded([this] {
        setup();
        // Calls arrive only as facts this loop delivers after this one: none can precede it.
        m_bridge.families().freeze();
        if (!m_panic)
            dispatch_app_event(windows::Ready{});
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

void Application::dispatch_app_event(const windows::AppEvent& event) {
    m_bridge.families().for_each([&](calls::CommandFamily& family) { family.on_event(event); });
    if (m_run_callback)
        m_run_callback(*this, event);
}

void Application::dispatch_window_event(native::WindowId id, const windows::WindowEvent& event) {
    auto label = m_windows.window_label(id);
    if (!label)
        return;
    dispatch_app_event(windows::WindowEventOf{*label, event});
    for (const auto& listener : m_windows.listeners(id))
        listener(event, nullptr);
}

void Application::forward_window_events(native::WindowId id, std::vector<windows::WindowEvent> events) {
    for (const auto& event : events) {
        if (std::holds_alternative<windows::CloseRequested>(event))
            close_sequence(id);
        else
            dispatch_window_event(id, event);
    }
}

void Application::forward_window_event(native::WindowId id,
                                       const std::optional<windows::WindowEvent>& event) {
    if (event)
        forward_window_events(id, {*event});
}

// Listeners first (the page may keep the window open), then the application event; without a
// prevent the native window goes and its destroyed event follows.
void Application::close_sequence(native::WindowId id) {
    auto label = m_windows.window_label(id);
    if (!label)
        return;
    windows::PreventSignal prevent;
    const windows::WindowEvent event = windows::CloseRequested{};
    for (const auto& listener : m_windows.listeners(id))
        listener(event, &prevent);
    dispatch_app_event(windows::WindowEventOf{*label, event});
    if (!prevent.prevented())
        m_backend.window_action(id, native::window_action::Destroy{});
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
        const windows::WindowEvent event = windows::Destroyed{};
        dispatch_app_event(windows::WindowEventOf{*label, event});
        for (const auto& listener : listeners)
            listener(event, nullptr);
        // The handles its pages held go with the window: web views' first, then its own.
        for (auto webview : m_windows.webviews_of(id)) {
            m_bridge.on_webview_closed(webview);
            m_crash_reloads.forget(webview);
        }
        m_bridge.resources().drop_window(id);
        m_windows.remove_window(id);
        m_menus.window_closed(id);
        m_downloads.forget_window(id);
        if (m_windows.empty())
            request_exit(std::nullopt);
    });
}

void Application::request_exit(std::optional<int> code) {
    windows::PreventSignal prevent;
    dispatch_app_event(windows::ExitRequested{code, &prevent});
    if (prevent.prevented())
        return;
    m_exit_status = k_exit_ok;
    m_backend.stop();
}

void Application::deliver_exit() {
    m_exit_delivered = true;
    dispatch_app_event(windows::Exit{});
    m_bridge.resources().release_all();
}

void Application::on_quit() {
    guarded([this] {
        if (!m_exit_delivered)
            deliver_exit();
        m_exit_status = k_exit_ok;
        m_backend.stop();
    });
}

// As Bring All to Front does on a Mac: every window on screen comes forward, the one whose menu
// was used last, so that it ends in front and keeps the keyboard. Hidden and minimized windows
// stay where they are.
void Application::bring_windows_to_front(native::WindowId asked_from) {
    std::vector<native::WindowId> shown;
    for (native::WindowId id : m_windows.window_ids()) {
        auto snapshot = m_backend.window_snapshot(id);
        if (snapshot && snapshot->visible && !snapshot->state.minimized)
            shown.push_back(id);
    }
    std::stable_partition(shown.begin(), shown.end(), [&](native::WindowId id) { return id != asked_from; });
    for (native::WindowId id : shown)
        m_backend.window_action(id, native::window_action::Focus{});
}

} // namespace corvanta::app
