#include "bridge/bridge_host.hpp"

#include <utility>

#include "calls/caller.hpp"
#include "events/builtin_events.hpp"
#include "page_scripts/page_scripts.hpp"

namespace corvanta::bridge {

BridgeHost::BridgeHost(native::Backend& backend, MainThread& main, windows::WindowModel& windows, Setup setup)
    : m_backend(backend), m_main(main), m_windows(windows), m_setup(std::move(setup)),
      m_emitter(m_event_registry, [this](const std::string& label, std::string script) -> Status {
          // Listeners belong to the document shown now; a delivery never reaches the next one.
          auto webview = m_windows.webview_by_label(label);
          if (!webview)
              return {};
          return hand_over_script({webview->id, webview->document}, std::move(script));
      }) {}

Result<std::vector<native::UserScript>> BridgeHost::page_scripts(const config::WindowEntry& entry) const {
    page_scripts::PageScriptOptions options;
    options.window_label = entry.label;
    options.webview_label = entry.label;
    options.invoke_script = m_setup.invoke_script;
    options.freeze_prototype = m_setup.freeze_prototype;
    options.zoom_hotkeys = entry.zoom_hotkeys_enabled;
    options.use_https_scheme = entry.use_https_scheme;
    options.family_scripts = m_families.page_scripts();
    return page_scripts::build_page_scripts(options);
}

void BridgeHost::on_window_created(native::WindowId window, const std::string& label) {
    m_windows.add_listener(
        window, [this, window, label](const windows::WindowEvent& event, windows::PreventSignal* prevent) {
            forward_to_pages(window, label, event, prevent);
        });
    // The shell's own events answer nobody: a delivery that cannot be handed over is simply lost.
    (void)m_emitter.emit("nuvet://window-created", {{"label", label}}, events::EmitToEverything{});
    (void)m_emitter.emit("nuvet://webview-created", {{"label", label}}, events::EmitToEverything{});
}

// The bridge's own window listener: a page listening for this window's close request keeps it
// open; every event then reaches the pages as its "nuvet://" form.
void BridgeHost::forward_to_pages(native::WindowId window, const std::string& label,
                                  const windows::WindowEvent& event, windows::PreventSignal* prevent) {
    if (prevent && std::holds_alternative<windows::CloseRequested>(event)) {
        bool page_listens =
            m_event_registry.any_listener("nuvet://close-requested", [&](const events::EventTarget& t) {
                return (t.kind == events::EventTarget::Kind::Window ||
                        t.kind == events::EventTarget::Kind::WebviewWindow) &&
                       t.label == label;
            });
        if (page_listens)
            prevent->prevent();
    }
    if (auto builtin = events::builtin_event_for(label, event, m_windows.webview_count(window) == 1))
        (void)m_emitter.emit(builtin->name, builtin->payload, builtin->scope, builtin->audience);
}

Status BridgeHost::hand_over_script(calls::PageDocument to, std::string script) {
    return m_main.post([this, to, script = std::move(script)] {
        if (m_windows.webview(to.webview))
            m_backend.evaluate_script(to.webview, to.document, script);
    });
}

void BridgeHost::evaluate_script(calls::PageDocument to, std::string script, events::EvaluationDone done) {
    // Whichever comes first, the outcome, the time bound or the end of the loop, answers.
    auto once = std::make_shared<events::EvaluationDone>(std::move(done));
    auto posted = m_main.post([this, to, script = std::move(script), once]() mutable {
        if (!m_windows.webview(to.webview)) {
            if (auto answer = std::exchange(*once, nullptr))
                answer(Error::runtime("webview not found"));
            return;
        }
        m_backend.evaluate_script(to.webview, to.document, script, [once](Status outcome) {
            if (auto answer = std::exchange(*once, nullptr))
                answer(std::move(outcome));
        });
        m_backend.schedule(kScriptTimeBound, [once] {
            if (auto answer = std::exchange(*once, nullptr))
                answer(Error::runtime("the page did not run the script in time"));
        });
    });
    // The loop has ended: no script runs any more, and whoever waits for the outcome hears why.
    if (!posted.ok())
        if (auto answer = std::exchange(*once, nullptr))
            answer(posted.take_error());
}

std::shared_ptr<calls::Channel> BridgeHost::open_channel(const calls::Caller& caller,
                                                         std::uint32_t callback) {
    calls::PageDocument owner{caller.webview, caller.document};
    // After the loop has ended there is no page left to tell.
    return std::make_shared<calls::Channel>(
        callback, owner, m_channel_data,
        [this, owner](std::string script) { (void)hand_over_script(owner, std::move(script)); });
}

void BridgeHost::evaluate_for(const calls::Caller& caller, std::string script, events::EvaluationDone done) {
    evaluate_script({caller.webview, caller.document}, std::move(script),
                    [this, caller, done = std::move(done)](Status outcome) {
                        if (!done)
                            return;
                        if (outcome.ok() && !calls::still_current(m_windows, caller))
                            return done(Error::runtime(std::string(kCallerGone)));
                        done(std::move(outcome));
                    });
}

} // namespace corvanta::bridge
