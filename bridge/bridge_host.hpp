#pragma once
// The bridge's side of the running program: the command families and event registries, the
// dispatcher behind both call transports (the "ipc" scheme and the script-message fallback), the
// bounded wrong-key line and the channel data store. The application hands the transports the
// backend's call facts directly, and the bridge the facts about documents; windows reach it
// through hooks. Main thread, like everything it serves.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/call.hpp"
#include "calls/channel.hpp"
#include "calls/dispatcher.hpp"
#include "calls/fallback.hpp"
#include "calls/family_registry.hpp"
#include "calls/ipc_scheme.hpp"
#include "calls/wrong_key_log.hpp"
#include "config/permission_table.hpp"
#include "config/window_entry.hpp"
#include "events/event_emitter.hpp"
#include "events/event_registry.hpp"
#include "handles/resource_tables.hpp"
#include "native/backend.hpp"
#include "support/main_thread.hpp"
#include "support/url.hpp"
#include "windows/prevent_signal.hpp"
#include "windows/window_event.hpp"
#include "windows/window_model.hpp"

namespace corvanta::bridge {

class BridgeHost {
  public:
    struct Setup {
        std::string invoke_key;
        std::string invoke_script; // placed in every page
        Url base_address;
        bool freeze_prototype = false;
        std::function<void(const std::string&)> stderr_line; // the wrong-key line
    };

    BridgeHost(native::Backend& backend, MainThread& main, windows::WindowModel& windows, Setup setup);

    calls::FamilyRegistry& families() { return m_families; }
    events::EventRegistry& event_registry() { return m_event_registry; }
    events::EventEmitter& events() { return m_emitter; }
    handles::ResourceTables& resources() { return m_resources; }
    // Where channels park large values for their page to fetch.
    const std::shared_ptr<calls::ChannelDataStore>& channel_data() const { return m_channel_data; }
    // A channel to the page of the call that made it; its values are handed to that web view
    // (dropped once it is gone) and large ones parked in the channel data store. It may be sent
    // on from any thread (a test build's load family does, from its worker).
    std::shared_ptr<calls::Channel> open_channel(const calls::Caller& caller, std::uint32_t callback);

    // Once the program's families are registered: the channel family goes last, then the
    // dispatcher and the transports are made. Calls are served from then on.
    Status open(config::PermissionTable permissions);

    // Every document-start script of a new web view made from `entry`.
    Result<std::vector<native::UserScript>> page_scripts(const config::WindowEntry& entry) const;
    // A window and its web view were made: its events reach pages from now on, and pages hear of it.
    void on_window_created(native::WindowId window, const std::string& label);

    // Hands script over for evaluation in that document, and only there (dropped when it or its
    // web view is gone); from another thread it is posted to the main thread. Fails only when it
    // cannot be handed over: after the loop has ended, with the send error.
    Status hand_over_script(calls::PageDocument to, std::string script);
    // The same, waiting for the outcome: `done` receives it, or an error once kScriptTimeBound
    // passed; after the loop has ended it receives the send error at once.
    void evaluate_script(calls::PageDocument to, std::string script, events::EvaluationDone done);
    static constexpr std::chrono::seconds kScriptTimeBound{10};
    // The same for a call's own script: its outcome is a failure when the caller's document is no
    // longer the one its web view shows, since what the script made went with it (or, run in the
    // new document, means nothing there).
    void evaluate_for(const calls::Caller& caller, std::string script, events::EvaluationDone done);
    static constexpr std::string_view kCallerGone = "the document that made the call is gone";

    // The call transports, once open(): the backend's call facts go to them directly.
    calls::IpcSchemeServer& scheme() { return *m_ipc_server; }
    calls::FallbackServer& messages() { return *m_fallback; }

    // The backend's facts about documents.
    void on_document(native::WebViewId webview, native::DocumentId document);
    // The web view is gone, and with it whatever its last document held.
    void on_webview_closed(native::WebViewId webview);

  private:
    void forward_to_pages(native::WindowId window, const std::string& label,
                          const windows::WindowEvent& event, windows::PreventSignal* prevent);
    void document_gone(native::WebViewId webview);
    void report_wrong_key();

    native::Backend& m_backend;
    MainThread& m_main;
    windows::WindowModel& m_windows;
    Setup m_setup;
    events::EventRegistry m_event_registry;
    events::EventEmitter m_emitter;
    calls::FamilyRegistry m_families{&m_main};
    std::shared_ptr<calls::ChannelDataStore> m_channel_data = std::make_shared<calls::ChannelDataStore>();
    std::unique_ptr<calls::Dispatcher> m_dispatcher;
    std::unique_ptr<calls::IpcSchemeServer> m_ipc_server;
    std::unique_ptr<calls::FallbackServer> m_fallback;
    calls::WrongKeyLog m_wrong_key_log;
    handles::ResourceTables m_resources;
};

} // namespace corvanta::bridge
