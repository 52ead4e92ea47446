#pragma once
// In-memory stand-in for the platform backend: scripted monitors and events, and a record of
// every window, web view, script and scheme answer the core asked for. A test tool only.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "native/backend.hpp"

namespace corvanta::testing {

class FakeBackend : public native::Backend {
  public:
    // What the test scripts after launch: each step runs on the "main thread" inside run().
    std::vector<std::function<void(FakeBackend&)>> after_launch;
    std::vector<native::Monitor> monitor_list{
        {"Fake 1", {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 1.0, true},
    };
    native::Theme theme = native::Theme::Light;
    bool fail_init = false;
    bool fail_create_window = false;
    std::optional<std::string> fail_create_webview; // the reason given when set
    // The running program's name init reports, as a platform with a name of its own for it would.
    std::string application_name = "Corvanta Double";

    native::Listener* listener = nullptr;
    std::vector<native::WindowSpec> windows;
    std::vector<std::pair<native::WindowId, native::WindowChange>> window_changes;
    std::vector<std::optional<native::Theme>> appearances;
    std::vector<native::AppAction> app_actions;
    std::vector<std::pair<native::WindowId, native::WebViewSpec>> webviews;
    std::vector<std::pair<native::WebViewId, native::WebViewChange>> webview_changes;
    std::vector<native::WindowId> closed;
    std::vector<std::pair<native::WindowId, native::WindowAction>> window_actions;
    // What window_snapshot answers for a window; others get a fixed 800 by 600 window at 1x.
    std::map<native::WindowId, native::WindowSnapshot> snapshots;
    // Every menu bar sent, in order, and every popup.
    std::vector<std::pair<native::WindowId, std::optional<native::MenuElement>>> menu_bars;
    struct Popup {
        native::WindowId window = 0;
        native::MenuElement menu;
        std::optional<native::LogicalPoint> at;
    };
    std::vector<Popup> popups;
    // The last menu bar sent for a window, if any, with the item updates sent since.
    const native::MenuElement* menu_bar_of(native::WindowId id) const;
    // Every item update, in order; each also changes the bars and popups holding the item.
    std::vector<std::pair<native::MenuHandle, native::MenuItemState>> item_updates;
    std::vector<native::WebViewId> reloaded;
    std::vector<std::pair<native::WebViewId, native::WebViewAction>> webview_actions; // reloads too
    bool running = false;
    bool stopped = false;
    // How often shut_down() was called, and what runs inside it (a test's probe).
    int shut_downs = 0;
    std::function<void()> on_shut_down;
    std::atomic<int> wakes{0};

    native::ProcessSpec process;
    // Request bodies by request id, handed over when the core asks to read one.
    std::map<native::RequestId, std::vector<std::uint8_t>> bodies;
    std::vector<native::RequestId> failed_requests;
    std::vector<std::pair<native::RequestId, std::size_t>> body_reads;
    // Outcome of each evaluation; none: it succeeds at once. Return nullopt to leave it pending.
    std::function<std::optional<Status>(native::WebViewId, const std::string&)> script_outcome;
    std::vector<native::Backend::ScriptDone> pending_evaluations;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    // Scripts evaluated in the shell's world, in order, and the value each answers: none (the
    // default) answers true at once; return nullopt to leave it in pending_flags.
    std::vector<std::pair<native::WebViewId, std::string>> shell_world_scripts;
    std::function<std::optional<Result<bool>>(native::WebViewId, const std::string&)> shell_world_outcome;
    std::vector<native::Backend::FlagDone> pending_flags;

    Result<native::ProcessFacts> init(native::Listener& l, const native::ProcessSpec& spec) override;
    void run() override;
    void stop() override { stopped = true; }
    void wake() override;

    void schedule(std::chrono::milliseconds delay, std::function<void()> task) override;
    // Runs every scheduled task as if its time had come.
    void run_scheduled();

    void set_appearance(std::optional<native::Theme> appearance) override;
    void app_action(native::AppAction action) override {
        check_thread();
        app_actions.push_back(action);
    }
    Status create_window(const native::WindowSpec& spec) override;
    void change_window(native::WindowId id, const native::WindowChange& change) override;
    void window_action(native::WindowId id, native::WindowAction action) override;
    std::optional<native::WindowSnapshot> window_snapshot(native::WindowId id) override;

    void set_menu_bar(native::WindowId id, const std::optional<native::MenuElement>& menu) override {
        check_thread();
        menu_bars.emplace_back(id, menu);
    }
    void update_menu_item(native::MenuHandle handle, const native::MenuItemState& state) override;
    void popup_menu(native::WindowId id, const native::MenuElement& menu,
                    std::optional<native::LogicalPoint> at) override {
        check_thread();
        popups.push_back({id, menu, at});
    }
    Status create_webview(native::WindowId window, const native::WebViewSpec& spec) override;
    void change_webview(native::WebViewId id, const native::WebViewChange& change) override;
    void webview_action(native::WebViewId id, native::WebViewAction action) override;
    void evaluate_script(native::WebViewId id, native::DocumentId document, const std::string& script,
                         ScriptDone done = {}) override;
    void evaluate_in_shell_world(native::WebViewId id, const std::string& script, FlagDone done) override;

    void finish_scheme_request(native::RequestId id, native::SchemeResponse response) override;
    void fail_scheme_request(native::RequestId id) override;
    void read_scheme_body(native::RequestId id, std::size_t cap) override;

    void show_alert(native::WindowId id, const native::Alert& alert) override {
        check_thread();
        alerts.push_back({id, alert});
    }
    std::vector<std::pair<native::WindowId, native::Alert>> alerts;
    native::Desktop desktop() override { return {monitor_list, native::LogicalPoint{10, 20}, theme}; }
    void shut_down() override;

    // Hands a fact to the core as the loop would. A document shown is the engine's from then on:
    // scripts for another document of that web view do not run.
    void report(native::Fact fact) {
        if (auto* shown = std::get_if<native::fact::DocumentShown>(&fact))
            m_documents[shown->webview] = shown->document;
        listener->on_fact(std::move(fact));
    }
    // Scripts that did not run because their document was not the one shown, with that document.
    std::vector<std::pair<native::DocumentId, std::string>> dropped_scripts;
    native::Verdict ask(const native::Ask& question) { return listener->on_ask(question); }
    // Calls made on another thread than the one that ran init(): the core must post them.
    int off_main_calls() const { return m_off_main.load(); }

    // Thread-safe views of what was evaluated and answered.
    std::vector<std::pair<native::WebViewId, std::string>> scripts() const;
    std::optional<native::SchemeResponse> response(native::RequestId id) const;
    // Delivers pending wake-ups as the loop would.
    void pump();

  private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<native::WebViewId, std::string>> m_scripts;
    std::map<native::RequestId, native::SchemeResponse> m_responses;
    std::map<native::WindowId, bool> m_open;
    std::map<native::WebViewId, native::DocumentId> m_documents; // as last reported
    std::thread::id m_main;
    std::atomic<int> m_off_main{0};
    void check_thread() {
        if (std::this_thread::get_id() != m_main)
            ++m_off_main;
    }
};

} // namespace corvanta::testing
