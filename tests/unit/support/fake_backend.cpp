/*
 * Acts as the native backend without a display, recording what it is asked to do. `init` stores
 * the listener and must succeed before `run`, which reports the launch, handles pending wakes and
 * then plays the test's steps, handling wakes after each. Scripts and scheme responses are kept
 * under a mutex and handed out as copies.
 */
#include "support/fake_backend.hpp"

namespace corvanta::testing {

Status FakeBackend::init(native::Listener& l) {
    if (fail_init)
        return Error::platform("no display");
    listener = &l;
    return {};
}

void FakeBackend::run() {
    running = true;
    listener->on_launched();
    pump();
    for (auto& step : after_launch) {
        // Checked before each step, so a stop made during one step or its wakes skips the rest.
        if (stopped)
            break;
        step(*this);
        pump();
    }
    running = false;
}

void FakeBackend::wake() { ++wakes; }

void FakeBackend::pump() {
    // Takes the pending wakes as one: three wakes give a single `on_wake`. The loop goes round
    // again for wakes raised during that call.
    while (wakes.exchange(0) > 0)
        listener->on_wake();
}

Status FakeBackend::create_window(const native::WindowSpec& spec) {
    if (fail_create_window)
        return Error::platform("Couldn't create window");
    windows.push_back(spec);
    m_open[spec.id] = true;
    return {};
}

Status FakeBackend::create_webview(native::WindowId window, const native::WebViewSpec& spec) {
    webviews.emplace_back(window, spec);
    return {};
}

void FakeBackend::close_window(native::WindowId id) {
    // An id never opened reads as false, so unknown and already closed windows are both ignored.
    if (!m_open[id])
        return;
    // Marked closed before the listener is told, so a second close from inside the callback
    // returns at once.
    m_open[id] = false;
    closed.push_back(id);
    listener->on_window_closing(id); // as the platform does, synchronously
}

std::optional<native::WindowGeometry> FakeBackend::window_geometry(native::WindowId id) {
    if (!m_open[id])
        return std::nullopt;
    return native::WindowGeometry{{100, 50}, {800, 628}, {100, 78}, {800, 600}, 1.0};
}

void FakeBackend::evaluate_script(native::WebViewId id, const std::string& script) {
    std::lock_guard lock(m_mutex);
    m_scripts.emplace_back(id, script);
}

void FakeBackend::finish_scheme_request(native::RequestId id, native::SchemeResponse response) {
    std::lock_guard lock(m_mutex);
    // `emplace` keeps the first response for an id and drops a later one.
    m_responses.emplace(id, std::move(response));
}

std::vector<std::pair<native::WebViewId, std::string>> FakeBackend::scripts() const {
    std::lock_guard lock(m_mutex);
    return m_scripts;
}

std::optional<native::SchemeResponse> FakeBackend::response(native::RequestId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_responses.find(id);
    if (it == m_responses.end())
        return std::nullopt;
    return it->second;
}

} // namespace corvanta::testing
