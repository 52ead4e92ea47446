/*
 * Keeps window and web view records in two maps keyed by id, with each window also listing the ids
 * of its web views. Lookups and changes take the same mutex, and results are returned as copies,
 * so no caller holds a reference into the maps once the lock is released. A window leaves in two
 * stages: unregistering hides its label and drops its web views, and removal then erases the
 * record.
 */
#include "app/window_store.hpp"

namespace corvanta::app {

// An id that is already present has its whole record replaced, including its web view list and
// listeners.
void WindowStore::add_window(WindowRecord record) {
    std::lock_guard lock(m_mutex);
    auto id = record.id;
    m_windows[id] = std::move(record);
}

// The window has to be added first. Only then does the web view's id enter the window's list,
// which is where unregister_window and remove_window find the records to erase.
void WindowStore::add_webview(WebViewRecord record) {
    std::lock_guard lock(m_mutex);
    auto window = m_windows.find(record.window);
    if (window != m_windows.end())
        window->second.webviews.push_back(record.id);
    auto id = record.id;
    m_webviews[id] = std::move(record);
}

// For a window "main" with one web view, window_by_label("main") finds nothing after this, while
// window_label(id) still gives "main", its listeners remain and webview_count(id) is still 1. An
// unknown id is ignored.
void WindowStore::unregister_window(native::WindowId id) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    it->second.registered = false;
    for (auto webview : it->second.webviews)
        m_webviews.erase(webview);
}

void WindowStore::remove_window(native::WindowId id) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // After unregister_window these records are already gone; erasing a missing key does nothing,
    // so both orders of use work.
    for (auto webview : it->second.webviews)
        m_webviews.erase(webview);
    m_windows.erase(it);
}

// Takes no lock itself: window_by_label locks, and std::mutex must not be locked twice by one
// thread.
bool WindowStore::has_window_label(const std::string& label) const {
    return window_by_label(label).has_value();
}

bool WindowStore::has_webview_label(const std::string& label) const {
    return webview_by_label(label).has_value();
}

std::optional<native::WindowId> WindowStore::window_by_label(const std::string& label) const {
    std::lock_guard lock(m_mutex);
    // Skipping unregistered windows lets a new window take a label while the old one is still
    // being torn down.
    for (const auto& [id, record] : m_windows)
        if (record.registered && record.label == label)
            return id;
    return std::nullopt;
}

std::optional<std::string> WindowStore::window_label(native::WindowId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return std::nullopt;
    return it->second.label;
}

bool WindowStore::set_document(native::WebViewId id, native::DocumentId document) {
    std::lock_guard lock(m_mutex);
    auto it = m_webviews.find(id);
    if (it == m_webviews.end())
        return false;
    it->second.document = document;
    return true;
}

std::optional<WebViewRecord> WindowStore::webview(native::WebViewId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_webviews.find(id);
    if (it == m_webviews.end())
        return std::nullopt;
    return it->second;
}

std::optional<WebViewRecord> WindowStore::webview_by_label(const std::string& label) const {
    std::lock_guard lock(m_mutex);
    for (const auto& [id, record] : m_webviews)
        if (record.label == label)
            return record;
    return std::nullopt;
}

// Returns a copy so the caller can run the listeners without the lock; a listener may then call
// back into the store without deadlock.
std::vector<WindowListener> WindowStore::listeners(native::WindowId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return {};
    return it->second.listeners;
}

void WindowStore::add_listener(native::WindowId id, WindowListener listener) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    if (it != m_windows.end())
        it->second.listeners.push_back(std::move(listener));
}

// Windows that are unregistered but not yet removed still count, so this turns true only after the
// last remove_window.
bool WindowStore::empty() const {
    std::lock_guard lock(m_mutex);
    return m_windows.empty();
}

std::size_t WindowStore::webview_count(native::WindowId id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(id);
    return it == m_windows.end() ? 0 : it->second.webviews.size();
}

} // namespace corvanta::app
