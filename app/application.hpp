#pragma once
// The running application: the built-in context, the registries, and the run-loop side of the
// native layer. Everything here runs on the main thread unless a method says otherwise.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/app_event.hpp"
#include "app/context.hpp"
#include "app/window_store.hpp"
#include "bridge/channel.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/event_emitter.hpp"
#include "bridge/event_registry.hpp"
#include "bridge/family_registry.hpp"
#include "bridge/ipc_scheme.hpp"
#include "bridge/wrong_key_log.hpp"
#include "native/backend.hpp"
#include "shell/permission_policy.hpp"
#include "shell/window_event_filter.hpp"
#include "support/main_thread.hpp"

namespace corvanta::app {

class Application;
using SetupHook = std::function<Status(Application&)>;
using RunCallback = std::function<void(Application&, const AppEvent&)>;
using LineSink = std::function<void(const std::string&)>;

inline constexpr int k_exit_ok = 0;
inline constexpr int k_exit_fatal = 101;

class Application final : public native::Listener {
  public:
    Application(AppContext context, std::string invoke_key, std::string invoke_script,
                native::Backend& backend, LineSink stderr_line);
    ~Application() override;

    // Registers the command families and shared state; the loop must already be initialised.
    Status build();
    void set_setup_hook(SetupHook hook) { m_setup_hook = std::move(hook); }
    void set_run_callback(RunCallback callback) { m_run_callback = std::move(callback); }

    // Enters the loop; returns the process exit status when it has ended.
    int run();

    const AppContext& context() const { return m_context; }
    native::Backend& backend() { return m_backend; }
    MainThread& main_thread() { return m_main; }
    WindowStore& windows() { return m_windows; }
    bridge::EventRegistry& event_registry() { return m_event_registry; }
    bridge::EventEmitter& events() { return m_emitter; }
    bridge::FamilyRegistry& families() { return m_families; }
    const std::vector<std::string>& process_arguments() const { return m_arguments; }
    void set_process_arguments(std::vector<std::string> args) { m_arguments = std::move(args); }
    // Test builds copy every page's console to standard output for their logs.
    void set_page_console_echo(bool echo) { m_echo_page_console = echo; }

    // Any thread: evaluates script in a live web view (dropped when it is gone). `done`, when
    // given, receives the outcome on the main thread, or an error once kScriptTimeBound passed.
    void evaluate_script(native::WebViewId webview, std::string script, bridge::EvaluationDone done = {});
    static constexpr std::chrono::seconds kScriptTimeBound{10};
    // Creates a window and its web view from an entry (main thread).
    Status create_window(const config::WindowEntry& entry);
    // Adds a listener to a window's own list (any thread).
    void listen_window(native::WindowId id, WindowListener listener) {
        m_windows.add_listener(id, std::move(listener));
    }
    // Ends the loop with a fatal error: the message is reported and the status is 101.
    void panic(const std::string& message);

    // native::Listener
    void on_fact(native::Fact fact) override;
    native::Verdict on_ask(const native::Ask& question) override;
    native::PermissionQuestion permission_question(const native::PermissionRequest& request) override;

  private:
    void on_launched();
    void on_wake();
    void on_window_geometry(native::WindowId, const native::WindowGeometry&);
    void on_close_asked(native::WindowId);
    void on_window_closing(native::WindowId);
    void on_focus(native::WindowId, bool focused);
    void on_scale(native::WindowId, double scale_factor);
    void on_theme(native::WindowId, native::Theme);
    void on_drag(native::WindowId, native::DragPhase, std::vector<std::string> paths, native::LogicalPoint);
    void on_scheme_request(native::SchemeRequest);
    void on_scheme_body(native::RequestId, native::SchemeBody);
    void on_request_cancelled(native::RequestId);
    void on_script_message(native::WebViewId, native::ScriptMessage);
    void on_message_refused(native::WebViewId);
    void on_document(native::WebViewId, native::DocumentId);
    void on_permission_answer(const native::PermissionRequest&, bool granted);
    void on_web_process_ended(native::WebViewId);
    void on_fullscreen_transition(native::WindowId, bool in_transition);
    void on_quit();
    void on_menu_item(std::string id);

    void guarded(const std::function<void()>& body);
    void setup();
    void dispatch_app_event(const AppEvent& event);
    void dispatch_window_event(native::WindowId id, const shell::WindowEvent& event);
    void forward_window_events(native::WindowId id, std::vector<shell::WindowEvent> events);
    void close_sequence(native::WindowId id);
    void request_exit(std::optional<int> code);
    void deliver_exit();
    shell::WindowEventFilter* filter_of(native::WindowId id);
    void forward_to_pages(native::WindowId window, const std::string& label, const shell::WindowEvent& event,
                          PreventSignal* prevent);
    std::optional<bridge::Caller> caller_of(native::WebViewId id) const;
    bool still_current(const bridge::Caller& caller) const;
    void report_wrong_key();

    AppContext m_context;
    std::string m_invoke_key;
    std::string m_invoke_script;
    native::Backend& m_backend;
    LineSink m_stderr_line;
    MainThread m_main;
    WindowStore m_windows;
    bridge::EventRegistry m_event_registry;
    bridge::EventEmitter m_emitter;
    bridge::FamilyRegistry m_families;
    std::shared_ptr<bridge::ChannelDataStore> m_channel_data = std::make_shared<bridge::ChannelDataStore>();
    std::unique_ptr<bridge::Dispatcher> m_dispatcher;
    std::unique_ptr<bridge::IpcSchemeServer> m_ipc_server;
    bridge::WrongKeyLog m_wrong_key_log;
    shell::PermissionPolicy m_permissions;
    std::map<native::WindowId, shell::WindowEventFilter> m_filters;
    std::vector<std::string> m_arguments;
    SetupHook m_setup_hook;
    RunCallback m_run_callback;
    bool m_setup_done = false;
    bool m_echo_page_console = false;
    bool m_exit_delivered = false;
    std::optional<std::string> m_panic;
    int m_exit_status = k_exit_ok;
};

} // namespace corvanta::app
