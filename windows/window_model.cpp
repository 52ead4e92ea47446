/*
 * Keeps windows and web views in two maps by id, linked both ways: a window lists the ids of its
 * web views, and a web view names its window. A window is added first, then its web view, and then
 * it is watched, which gives it a filter. Geometry, scale, theme and focus reports are stored in
 * the record before the filter decides whether they make an event. Unregistering a window hides
 * its label and drops its web views, while removing it erases the record; in between, the window
 * is still found by id but not by label.
 */
#include "windows/window_model.hpp"

namespace corvanta::windows {

void WindowModel::add_window(WindowRecord record) {
    auto id = record.id;
    m_windows[id] = std::move(record);
}

void WindowModel::add_webview(WebViewRecord record) {
    // The window has to be in the model already. Otherwise the web view is stored but missing from
    // its window's list, and removing the window would leave it behind.
    auto window = m_windows.find(record.window);
    if (window != m_windows.end())
        window->second.webviews.push_back(record.id);
    auto id = record.id;
    m_webviews[id] = std::move(record);
}

void WindowModel::watch(native::WindowId id, native::Theme theme,
                        const std::optional<native::WindowSnapshot>& snapshot) {
    auto* record = find(id);
    if (!record)
        return;
    // Replaces any earlier filter, along with the sizes and positions it remembered. Without a
    // snapshot the scale starts at 1 and the filter stays unprimed, so the first geometry report
    // makes events.
    record->filter.emplace(theme, snapshot ? snapshot->geometry.scale_factor : 1.0);
    record->reported.theme = theme;
    if (!snapshot)
        return;
    record->filter->prime(snapshot->geometry);
    record->reported.geometry = snapshot->geometry;
    record->reported.state = snapshot->state;
    record->reported.focused = snapshot->focused;
    record->reported.visible = snapshot->visible;
}

void WindowModel::unregister_window(native::WindowId id) {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // The record keeps its list of web view ids although the web views themselves are erased
    // below, so webview_count still counts them while webview finds none.
    it->second.registered = false;
    for (auto webview : it->second.webviews)
        m_webviews.erase(webview);
}

void WindowModel::remove_window(native::WindowId id) {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // Erasing an id that is already gone does nothing, so this works whether or not
    // unregister_window ran before.
    for (auto webview : it->second.webviews)
        m_webviews.erase(webview);
    m_windows.erase(it);
}

bool WindowModel::has_window_label(const std::string& label) const {
    return window_by_label(label).has_value();
}

bool WindowModel::has_webview_label(const std::string& label) const {
    return webview_by_label(label).has_value();
}

std::optional<native::WindowId> WindowModel::window_by_label(const std::string& label) const {
    // Skipping unregistered records lets a new window take the label while the old one's record
    // still waits to be removed.
    for (const auto& [id, record] : m_windows)
        if (record.registered && record.label == label)
            return id;
    return std::nullopt;
}

std::vector<std::string> WindowModel::window_labels() const {
    std::vector<std::string> labels;
    for (const auto& [id, record] : m_windows)
        if (record.registered)
            labels.push_back(record.label);
    return labels;
}

std::vector<native::WindowId> WindowModel::window_ids() const {
    std::vector<native::WindowId> ids;
    for (const auto& [id, record] : m_windows)
        if (record.registered)
            ids.push_back(id);
    return ids;
}

std::optional<WindowSettings>
WindowModel::update_desired(native::WindowId id, const std::function<void(WindowSettings&)>& change) {
    WindowRecord* record = find(id);
    // An unregistered window counts as gone here, although its record still exists.
    if (!record || !record->registered)
        return std::nullopt;
    // The change is made in place on the stored settings; the caller gets a copy of the result.
    change(record->desired);
    return record->desired;
}

// Answers for an unregistered window too, so its label can still be read while its destruction is
// being handled.
std::optional<std::string> WindowModel::window_label(native::WindowId id) const {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return std::nullopt;
    return it->second.label;
}

std::optional<WindowView> WindowModel::window(native::WindowId id) const {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return std::nullopt;
    return WindowView{it->second.id, it->second.label, it->second.desired, it->second.reported};
}

bool WindowModel::set_document(native::WebViewId id, native::DocumentId document) {
    auto it = m_webviews.find(id);
    if (it == m_webviews.end())
        return false;
    it->second.document = document;
    return true;
}

std::optional<WebViewRecord> WindowModel::webview(native::WebViewId id) const {
    auto it = m_webviews.find(id);
    if (it == m_webviews.end())
        return std::nullopt;
    return it->second;
}

// No check of a registered flag is needed, because unregistering a window erases its web views
// from this map.
std::optional<WebViewRecord> WindowModel::webview_by_label(const std::string& label) const {
    for (const auto& [id, record] : m_webviews)
        if (record.label == label)
            return record;
    return std::nullopt;
}

std::vector<WindowListener> WindowModel::listeners(native::WindowId id) const {
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return {};
    // A copy, so a listener that adds another or removes the window does not disturb a caller
    // looping over the result.
    return it->second.listeners;
}

// For an unknown window the listener is silently dropped.
void WindowModel::add_listener(native::WindowId id, WindowListener listener) {
    auto it = m_windows.find(id);
    if (it != m_windows.end())
        it->second.listeners.push_back(std::move(listener));
}

// An unregistered window still counts until remove_window erases it.
bool WindowModel::empty() const {
    return m_windows.empty();
}

std::size_t WindowModel::webview_count(native::WindowId id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? 0 : it->second.webviews.size();
}

std::vector<native::WebViewId> WindowModel::webviews_of(native::WindowId id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? std::vector<native::WebViewId>{} : it->second.webviews;
}

std::vector<WebViewRecord> WindowModel::all_webviews() const {
    std::vector<WebViewRecord> records;
    records.reserve(m_webviews.size());
    for (const auto& [id, record] : m_webviews)
        records.push_back(record);
    return records;
}

// The pointer stays valid while other windows are added or removed, as map nodes do not move; it
// dangles once this window itself is removed.
WindowRecord* WindowModel::find(native::WindowId id) {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

bool WindowModel::watched(native::WindowId id) const {
    auto it = m_windows.find(id);
    return it != m_windows.end() && it->second.filter;
}

std::vector<WindowEvent> WindowModel::on_geometry(native::WindowId id,
                                                  const native::WindowGeometry& geometry) {
    auto* record = find(id);
    if (!record)
        return {};
    // Recorded in logical units even when no filter exists yet or the filter finds no change in
    // pixels.
    record->reported.geometry = geometry;
    return record->filter ? record->filter->on_geometry(geometry) : std::vector<WindowEvent>{};
}

std::optional<WindowEvent> WindowModel::on_scale(native::WindowId id, double scale_factor,
                                                 const std::optional<native::WindowSnapshot>& snapshot) {
    auto* record = find(id);
    if (!record)
        return std::nullopt;
    if (snapshot)
        record->reported.geometry = snapshot->geometry;
    // Set after the snapshot's geometry is copied, so the reported scale wins over the one in the
    // snapshot.
    record->reported.geometry.scale_factor = scale_factor;
    if (!record->filter)
        return std::nullopt;
    // The size is projected with the snapshot's own scale factor, which is why the snapshot must
    // be read after the change: 800 logical at scale 2 gives 1600 pixels.
    return record->filter->on_scale(scale_factor,
                                    snapshot ? project(snapshot->geometry).inner_size : PhysicalSize{});
}

std::optional<WindowEvent> WindowModel::on_theme(native::WindowId id, native::Theme theme) {
    auto* record = find(id);
    if (!record)
        return std::nullopt;
    record->reported.theme = theme;
    return record->filter ? record->filter->on_theme(theme) : std::nullopt;
}

std::optional<WindowEvent> WindowModel::on_focus(native::WindowId id, bool focused) {
    auto* record = find(id);
    if (!record)
        return std::nullopt;
    // Focus is not compared with its earlier value, so a repeated report makes a repeated event.
    record->reported.focused = focused;
    if (!record->filter)
        return std::nullopt;
    return record->filter->on_focus(focused);
}

std::optional<WindowEvent> WindowModel::on_drag(native::WindowId id, native::DragPhase phase,
                                                std::vector<std::string> paths,
                                                native::LogicalPoint position) {
    auto* record = find(id);
    // Drags leave no trace in the reported facts; before the window is watched they are simply
    // dropped.
    if (!record || !record->filter)
        return std::nullopt;
    return record->filter->on_drag(phase, std::move(paths), position);
}

std::optional<WindowEvent> WindowModel::on_fullscreen_transition(native::WindowId id, bool in_transition) {
    auto* record = find(id);
    if (!record || !record->filter)
        return std::nullopt;
    // Beginning a transition makes no event; only its end can return one.
    if (in_transition) {
        record->filter->begin_fullscreen_transition();
        return std::nullopt;
    }
    return record->filter->end_fullscreen_transition();
}

// State changes are stored for later reads through window and make no event of their own.
void WindowModel::on_state(native::WindowId id, const native::WindowState& state) {
    if (auto* record = find(id))
        record->reported.state = state;
}

} // namespace corvanta::windows
