#pragma once
// The running application: the built-in context, the run-loop side of the native layer and the
// program's lifecycle. It receives every native fact and hands it to its owner: the window model
// (windows/), the bridge host, or its own lifecycle. Everything here runs on the main thread unless a
// method says otherwise.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "app/crash_reloads.hpp"
#include "bridge/bridge_host.hpp"
#include "commands/menu_handlers.hpp"
#include "menus/installed_menus.hpp"
#include "menus/menu_ids.hpp"
#include "native/backend.hpp"
#include "page_scripts/page_scripts.hpp"
#include "support/main_thread.hpp"
#include "web/downloads.hpp"
#include "web/permission_policy.hpp"
#include "web/side_buttons.hpp"
#include "windows/app_event.hpp"
#include "windows/window_creator.hpp"
#include "windows/window_model.hpp"

namespace corvanta::app {

class Application;
using SetupHook = std::function<Status(Application&)>;
using RunCallback = std::function<void(Application&, const windows::AppEvent&)>;
using LineSink = std::function<void(const std::string&)>;
// Adds command families a test build carries beyond the product's, with their grants, while the
// registry is still open.
using ExtraFamilies = std::function<Status(bridge::BridgeHost&, config::PermissionTable&)>;

inline constexpr int k_exit_ok = 0;
inline constexpr int k_exit_fatal = 101;
// The web engine writes what pages stored a moment after they stored it; the end of the program
// gives it this long at most, so that a quit is still prompt when the engine hangs.
inline constexpr std::chrono::milliseconds k_shut_down_limit{2000};

class Application final : public native::Listener {
  public:
    Application(AppContext context, std::string invoke_key, std::string invoke_script,
                native::Backend& backend, LineSink stderr_line);
    ~Application() override;

    // Registers the command families and shared state; the loop must already be initialised.
    Status build();
    void set_setup_hook(SetupHook hook) { m_setup_hook = std::move(hook); }
    void set_run_callback(RunCallback callback) { m_run_callback = std::move(callback); }
    // Before build(): the families registered after the product's own.
    void set_extra_families(ExtraFamilies add) { m_extra_families = std::move(add); }
    // Before build(): the running program's name, as the platform reports it ("{app}" in menus).
    void set_application_name(std::string name) { m_application_name = std::move(name); }

    // Enters the loop; returns the process exit status when it has ended and the backend has shut
    // down.
    int run();

    const AppContext& context() const { return m_context; }
    native::Backend& backend() { return m_backend; }
    MainThread& main_thread() { return m_main; }
    windows::WindowModel& windows() { return m_windows; }
    events::EventRegistry& event_registry() { return m_bridge.event_registry(); }
    events::EventEmitter& events() { return m_bridge.events(); }
    calls::FamilyRegistry& families() { return m_bridge.families(); }
    const std::vector<std::string>& process_arguments() const { return m_arguments; }
    void set_process_arguments(std::vector<std::string> args) { m_arguments = std::move(args); }
    // Test builds copy every page's console to standard output for their logs.
    void set_page_console_echo(bool echo) { m_creator.set_page_console_echo(echo); }
    // The time the crash reloads are judged by; tests bring their own.
    using Clock = std::function<CrashReloads::Clock::time_point()>;
    void set_clock(Clock clock) { m_clock = std::move(clock); }

    // Creates a window and its web view from an entry (main thread).
    Status create_window(const config::WindowEntry& entry) { return m_creator.create_window(entry); }
    // Adds a listener to a window's own list.
    void listen_window(native::WindowId id, windows::WindowListener listener) {
        m_windows.add_listener(id, std::move(listener));
    }
    // Ends the loop with a fatal error: the message is reported and the status is 101.
    void panic(const std::string& message);

    // native::Listener
    void on_fact(native::Fact fact) override;
    native::Verdict on_ask(const native::Ask& question) override;
    native::PermissionQuestion permission_question(const native::PermissionRequest& request) override;
    std::optional<native::SaveQuestion> save_question(const native::SaveRequest& request) override;

  private:
    // The windows lists of open windows show, in the order they opened.
    std::vector<menus::ListedWindow> open_windows() const;
    // Lifecycle (application.cpp).
    void on_launched();
    void on_wake();
    void on_close_asked(native::WindowId);
    void on_window_closing(native::WindowId);
    void on_quit();
    void on_menu_item(native::MenuHandle handle);
    void bring_windows_to_front(native::WindowId asked_from);
    Status install_default_menu();
    void guarded(const std::function<void()>& body);
    void setup();
    void dispatch_app_event(const windows::AppEvent& event);
    void dispatch_window_event(native::WindowId id, const windows::WindowEvent& event);
    void forward_window_events(native::WindowId id, std::vector<windows::WindowEvent> events);
    void forward_window_event(native::WindowId id, const std::optional<windows::WindowEvent>& event);
    void close_sequence(native::WindowId id);
    void request_exit(std::optional<int> code);
    void deliver_exit();

    // Routing to the owners (fact_routing.cpp).
    void on_scale(native::WindowId, double scale_factor);
    void on_scheme_request(native::SchemeRequest);
    void on_web_process_ended(native::WebViewId);
    void reload_after_crash(native::WebViewId);
    bool may_download(native::WebViewId);
    void on_download_ended(const native::fact::DownloadEnded&);

    AppContext m_context;
    native::Backend& m_backend;
    LineSink m_stderr_line;
    MainThread m_main;
    windows::WindowModel m_windows;
    bridge::BridgeHost m_bridge;
    windows::WindowCreator m_creator;
    web::PermissionPolicy m_permissions;
    web::SideButtons m_side_buttons{
        m_backend, [this](native::WebViewId id) { return m_windows.webview(id).has_value(); },
        page_scripts::render_side_button_script};
    web::Downloads m_downloads;
    menus::MenuIds m_menu_ids; // every menu element's automatic id
    menus::InstalledMenus m_menus;
    // The pages' channels for menu items, filled by the menu family; let go before the bridge.
    commands::MenuHandlers m_menu_handlers;
    std::vector<std::string> m_arguments;
    std::string m_application_name = config::display_name;
    CrashReloads m_crash_reloads;
    Clock m_clock = CrashReloads::Clock::now;
    SetupHook m_setup_hook;
    RunCallback m_run_callback;
    ExtraFamilies m_extra_families;
    bool m_setup_done = false;
    bool m_exit_delivered = false;
    std::optional<std::string> m_panic;
    int m_exit_status = k_exit_ok;
};

} // namespace corvanta::app
