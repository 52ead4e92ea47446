/*
 * Stands in for a native backend in tests: requests are recorded in lists for a test to inspect,
 * and preset fields decide what fails and what is answered. init must come first, as it stores the
 * listener that facts are reported to. run then reports the launch and plays the test's steps,
 * delivering pending wakes after each. Which windows are open is tracked by id, and requests to
 * others are dropped. Scripts and scheme responses are guarded by a mutex, so another thread can
 * read them during a run.
 */
#include "doubles/fake_backend.hpp"

namespace corvanta::testing {

Result<native::ProcessFacts> FakeBackend::init(native::Listener& l, const native::ProcessSpec& spec) {
    // A failed init leaves no listener or main thread behind.
    if (fail_init)
        return Error::platform("no display");
    listener = &l;
    process = spec;
    m_main = std::this_thread::get_id();
    return native::ProcessFacts{application_name};
}

// Ends by itself after the last step, without waiting for events. A step that sets stopped still
// gets its pump, but the steps after it are skipped.
void FakeBackend::run() {
    running = true;
    report(native::fact::Launched{});
    pump();
    for (auto& step : after_launch) {
        if (stopped)
            break;
        step(*this);
        pump();
    }
    running = false;
}

void FakeBackend::shut_down() {
    check_thread();
    ++shut_downs;
    if (on_shut_down)
        on_shut_down();
}

// Only counts and does not check the thread; the listener hears of it later, from pump.
void FakeBackend::wake() {
    ++wakes;
}

void FakeBackend::pump() {
    // Takes all pending wakes at once, so three wakes give one Woken. A wake made while that is
    // being handled causes another round, so none is left when pump returns.
    while (wakes.exchange(0) > 0)
        report(native::fact::Woken{});
}

Status FakeBackend::create_window(const native::WindowSpec& spec) {
    check_thread();
    // Failing comes before recording: the window is neither listed nor open.
    if (fail_create_window)
        return Error::platform("Couldn't create window");
    windows.push_back(spec);
    m_open[spec.id] = true;
    return {};
}

// Searches from the newest bar back, so the latest one set wins over the one in the spec. An entry
// without a bar means it was removed and gives null, with no fallback to the spec. The pointer
// leads into the recorded lists, so it should not be kept across changes to them.
const native::MenuElement* FakeBackend::menu_bar_of(native::WindowId id) const {
    for (auto it = menu_bars.rbegin(); it != menu_bars.rend(); ++it)
        if (it->first == id)
            return it->second ? &*it->second : nullptr;
    for (const auto& spec : windows)
        if (spec.id == id && spec.menu_bar)
            return &*spec.menu_bar;
    return nullptr;
}

namespace {

// Walks the whole tree and does not stop at a match, so elements sharing a handle are all updated.
void apply_item_state(native::MenuElement& element, native::MenuHandle handle,
                      const native::MenuItemState& state) {
    if (element.handle == handle) {
        element.text = state.text;
        element.enabled = state.enabled;
        element.checked = state.checked;
        element.accelerator = state.accelerator;
        element.icon = state.icon;
        element.native_icon = state.native_icon;
    }
    for (native::MenuElement& child : element.children)
        apply_item_state(child, handle, state);
}

} // namespace

void FakeBackend::update_menu_item(native::MenuHandle handle, const native::MenuItemState& state) {
    check_thread();
    item_updates.emplace_back(handle, state);
    // The bar in force for each window: the spec's first, then overwritten by each later entry. If
    // a window was given bars A and then B, only B is updated and A stays as it was recorded; a
    // removed bar leaves null and is passed over.
    std::map<native::WindowId, native::MenuElement*> last;
    for (auto& spec : windows)
        if (spec.menu_bar)
            last[spec.id] = &*spec.menu_bar;
    for (auto& [id, bar] : menu_bars)
        last[id] = bar ? &*bar : nullptr;
    for (auto& [id, bar] : last)
        if (bar)
            apply_item_state(*bar, handle, state);
    for (Popup& popup : popups)
        apply_item_state(popup.menu, handle, state);
}

void FakeBackend::set_appearance(std::optional<native::Theme> appearance) {
    check_thread();
    appearances.push_back(appearance);
}

void FakeBackend::change_window(native::WindowId id, const native::WindowChange& change) {
    check_thread();
    // An unknown id is entered as not open by the lookup, so it is treated like a destroyed
    // window.
    if (m_open[id])
        window_changes.emplace_back(id, change);
}

Status FakeBackend::create_webview(native::WindowId window, const native::WebViewSpec& spec) {
    check_thread();
    if (fail_create_webview)
        return Error::platform(*fail_create_webview);
    webviews.emplace_back(window, spec);
    return {};
}

void FakeBackend::change_webview(native::WebViewId id, const native::WebViewChange& change) {
    check_thread();
    webview_changes.emplace_back(id, change);
}

void FakeBackend::window_action(native::WindowId id, native::WindowAction action) {
    check_thread();
    if (!m_open[id])
        return;
    window_actions.emplace_back(id, action);
    if (std::holds_alternative<native::window_action::Destroy>(action)) {
        // Marked as closed before the report: a listener that asks for the snapshot while handling
        // it gets none, and a second Destroy from there is ignored, so the closing is reported
        // once.
        m_open[id] = false;
        closed.push_back(id);
        report(native::fact::WindowClosing{id}); // as the platform does, synchronously
    }
}

std::optional<native::WindowSnapshot> FakeBackend::window_snapshot(native::WindowId id) {
    check_thread();
    if (!m_open[id])
        return std::nullopt;
    // A snapshot set by the test wins. The default has a title bar 28 high: the content starts at
    // 50 + 28 = 78, and the frame is 600 + 28 = 628 high.
    if (auto it = snapshots.find(id); it != snapshots.end())
        return it->second;
    return native::WindowSnapshot{
        native::WindowGeometry{{{100, 50}, {800, 628}}, {{100, 78}, {800, 600}}, 1.0}, {}, true, true};
}

void FakeBackend::webview_action(native::WebViewId id, native::WebViewAction action) {
    check_thread();
    webview_actions.emplace_back(id, action);
    if (action == native::WebViewAction::Reload)
        reloaded.push_back(id);
}

void FakeBackend::evaluate_script(native::WebViewId id, native::DocumentId document,
                                  const std::string& script, ScriptDone done) {
    check_thread();
    // A script meant for a document the view no longer shows is answered with an error and kept
    // apart from those that ran. A view with no document on record accepts any.
    if (auto shown = m_documents.find(id); shown != m_documents.end() && shown->second != document) {
        dropped_scripts.emplace_back(document, script);
        if (done)
            done(Error::runtime("the document is gone"));
        return;
    }
    {
        // Released before the callbacks below, so that they can call scripts(), which takes the
        // same lock.
        std::lock_guard lock(m_mutex);
        m_scripts.emplace_back(id, script);
    }
    // Success unless the test decides otherwise. An empty outcome means "not yet": the callback is
    // kept for the test to answer later.
    std::optional<Status> outcome = Status{};
    if (script_outcome)
        outcome = script_outcome(id, script);
    if (!done)
        return;
    if (outcome)
        done(std::move(*outcome));
    else
        pending_evaluations.push_back(std::move(done));
}

// Works like evaluate_script but does not look at the document, and answers true by default. The
// callback is required here.
void FakeBackend::evaluate_in_shell_world(native::WebViewId id, const std::string& script, FlagDone done) {
    check_thread();
    shell_world_scripts.emplace_back(id, script);
    std::optional<Result<bool>> outcome = Result<bool>(true);
    if (shell_world_outcome)
        outcome = shell_world_outcome(id, script);
    if (outcome)
        done(std::move(*outcome));
    else
        pending_flags.push_back(std::move(done));
}

void FakeBackend::fail_scheme_request(native::RequestId id) {
    check_thread();
    std::lock_guard lock(m_mutex);
    failed_requests.push_back(id);
}

void FakeBackend::read_scheme_body(native::RequestId id, std::size_t cap) {
    check_thread();
    body_reads.emplace_back(id, cap);
    native::SchemeBody body;
    auto it = bodies.find(id);
    if (it != bodies.end())
        body.bytes = it->second;
    // A body of exactly cap bytes passes: with a cap of 10, 11 bytes give TooLarge and no bytes at
    // all. An id without a body is reported as empty. The report is made before the call returns.
    if (body.bytes.size() > cap) {
        body.outcome = native::SchemeBody::Outcome::TooLarge;
        body.bytes.clear();
    }
    report(native::fact::SchemeBodyRead{id, std::move(body)});
}

// The delay is only recorded; nothing runs until the test calls run_scheduled.
void FakeBackend::schedule(std::chrono::milliseconds delay, std::function<void()> task) {
    check_thread();
    scheduled.emplace_back(delay, std::move(task));
}

void FakeBackend::run_scheduled() {
    // Moved out first, so a task that schedules another adds to a fresh list and the new one waits
    // for the next call. Tasks run in the order they were scheduled, whatever their delays.
    auto due = std::move(scheduled);
    scheduled.clear();
    for (auto& [delay, task] : due)
        task();
}

void FakeBackend::finish_scheme_request(native::RequestId id, native::SchemeResponse response) {
    check_thread();
    std::lock_guard lock(m_mutex);
    // emplace keeps an existing entry, so the first response to a request stands.
    m_responses.emplace(id, std::move(response));
}

std::vector<std::pair<native::WebViewId, std::string>> FakeBackend::scripts() const {
    std::lock_guard lock(m_mutex);
    return m_scripts;
}

// Returns a copy made under the lock; an empty result means the request has not been answered.
std::optional<native::SchemeResponse> FakeBackend::response(native::RequestId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_responses.find(id);
    if (it == m_responses.end())
        return std::nullopt;
    return it->second;
}

} // namespace corvanta::testing
