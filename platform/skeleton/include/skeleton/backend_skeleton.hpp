#pragma once
// The part of a backend that does not depend on the platform, written once for every backend: the
// line to the core, the records of its windows and web views, wake-ups coalesced, the loop's
// start and stop, and the custom-scheme requests that are answered, failed or cancelled exactly
// once. A backend derives from it and supplies the platform's half of each job through the hooks.
// Main thread only, except wake().

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "native/backend.hpp"

namespace corvanta::native::skeleton {

// WindowRecord and WebViewRecord carry `id`, `view`/`window` (their native object) and, for a
// web view, the `window` it is in. OpenRequest is the platform's handle on an open request.
template <class WindowRecord, class WebViewRecord, class OpenRequest> class BackendSkeleton : public Backend {
  public:
    void run() final {
        // A stop asked for before the loop started (a failed start-up) means it does not start.
        if (std::exchange(m_stop_requested, false))
            return;
        m_running = true;
        run_loop();
        m_running = false;
        m_stop_requested = false;
    }

    void stop() final {
        m_stop_requested = true;
        if (m_running)
            quit_loop();
    }

    // Coalesced: one queued wake-up serves any number of wakes made before it runs. Always
    // queued, even on the main thread, so the listener is never re-entered from its own call.
    void wake() final {
        if (!m_wake_pending.exchange(true))
            queue_wake();
    }

    void finish_scheme_request(RequestId id, SchemeResponse response) final {
        if (std::optional<OpenRequest> open = take_request(id))
            answer_request(*open, std::move(response));
    }

    void fail_scheme_request(RequestId id) final {
        if (std::optional<OpenRequest> open = take_request(id))
            refuse_request(*open);
    }

    void read_scheme_body(RequestId id, std::size_t cap) final {
        auto it = m_requests.find(id);
        if (it == m_requests.end())
            return; // its end was reported already
        // A second read of the same body has nothing left: it fails, on a later turn.
        if (std::exchange(it->second.body_taken, true)) {
            schedule(std::chrono::milliseconds(0), [this, id] {
                report_scheme_body(id, SchemeBody{SchemeBody::Outcome::Failed, {}});
            });
            return;
        }
        start_body_read(id, it->second.platform, cap);
    }

    // Entry points for the platform's callbacks. After detach() nothing is reported: a callback
    // queued before the end may still run while the end waits for the engine.
    void report(Fact fact) {
        if (m_listener && !m_detached)
            m_listener->on_fact(std::move(fact));
    }
    Verdict ask(const Ask& question) { return m_listener->on_ask(question); }
    PermissionQuestion question(const PermissionRequest& r) { return m_listener->permission_question(r); }
    std::optional<SaveQuestion> save_question(const SaveRequest& r) { return m_listener->save_question(r); }
    const ProcessSpec& process_spec() const { return m_spec; }

    WindowRecord* window_by_id(WindowId id) { return find(m_windows, id); }
    WebViewRecord* webview_by_id(WebViewId id) { return find(m_webviews, id); }
    template <class Native> WindowRecord* window_by_native(const Native* window) {
        for (auto& [id, record] : m_windows)
            if (record->window == window)
                return record.get();
        return nullptr;
    }
    template <class Native> WebViewRecord* webview_by_view(const Native* view) {
        for (auto& [id, record] : m_webviews)
            if (record->view == view)
                return record.get();
        return nullptr;
    }

    // The window's geometry as measured now, when it differs from what was last reported: the
    // platforms report the same move or resize through more than one signal.
    void report_geometry(WindowRecord& record) {
        WindowGeometry geometry = measure_window(record);
        if (record.last_geometry == geometry)
            return;
        record.last_geometry = geometry;
        report(fact::WindowGeometryChanged{record.id, geometry});
    }

    void report_theme_to_all(Theme theme) {
        for (WindowId id : window_ids())
            report(fact::ThemeChanged{id, theme});
    }

    // A body read ended (read, too large or failed); nothing when the request ended first.
    void report_scheme_body(RequestId id, SchemeBody body) {
        auto it = m_requests.find(id);
        if (it == m_requests.end())
            return;
        stop_body_read(it->second.platform);
        report(fact::SchemeBodyRead{id, std::move(body)});
    }

    DownloadId next_download_id() { return m_next_download++; }

  protected:
    BackendSkeleton() = default;

    void attach(Listener& listener, const ProcessSpec& spec) {
        m_listener = &listener;
        m_spec = spec;
    }
    // The end: the core hears nothing more.
    void detach() { m_detached = true; }
    bool detached() const { return m_detached; }
    // The core stopped the loop, and the loop has not returned yet.
    bool stop_requested() const { return m_stop_requested; }

    // Runs the platform's loop until quit_loop().
    virtual void run_loop() = 0;
    virtual void quit_loop() = 0;
    // Makes the loop call woken() soon, on the main thread, never inside this call.
    virtual void queue_wake() = 0;
    void woken() {
        m_wake_pending.store(false);
        report(fact::Woken{});
    }

    // The platform's half of a request: answering it, failing it, and reading its body (a request
    // without one reads as empty) until report_scheme_body(), which stop_body_read() then ends.
    // stop_body_read() also stops a read in progress when the request ends first.
    virtual void answer_request(OpenRequest&, SchemeResponse) = 0;
    virtual void refuse_request(OpenRequest&) = 0;
    virtual void start_body_read(RequestId, OpenRequest&, std::size_t cap) = 0;
    virtual void stop_body_read(OpenRequest&) = 0;

    // A request's head arrived from `webview`: it is open until answered, failed or cancelled.
    void open_request(SchemeRequest head, OpenRequest platform) {
        head.id = m_next_request++;
        m_requests.emplace(head.id, Open{head.webview, false, std::move(platform)});
        report(fact::SchemeRequested{std::move(head)});
    }

    // The engine gave up on the requests that `gone` picks: each is reported cancelled, once.
    template <class Pick> void cancel_requests(Pick gone) {
        std::vector<RequestId> ids;
        for (auto& [id, open] : m_requests)
            if (gone(open.webview, open.platform))
                ids.push_back(id);
        for (RequestId id : ids) {
            take_request(id);
            report(fact::RequestCancelled{id});
        }
    }
    void cancel_requests_of(WebViewId webview) {
        cancel_requests([webview](WebViewId of, const OpenRequest&) { return of == webview; });
    }

    // Forgets every open request without answering or reporting: the backend is closing.
    void drop_requests() {
        for (auto& [id, open] : m_requests)
            stop_body_read(open.platform);
        m_requests.clear();
    }

    std::vector<WindowId> window_ids() const {
        std::vector<WindowId> ids;
        for (auto& [id, record] : m_windows)
            ids.push_back(id);
        return ids;
    }

    // The web views in `window`, in creation order; a list, so that forgetting them is safe.
    std::vector<WebViewRecord*> webviews_in(WindowId window) {
        std::vector<WebViewRecord*> found;
        for (auto& [id, record] : m_webviews)
            if (record->window == window)
                found.push_back(record.get());
        return found;
    }

    std::map<WindowId, std::unique_ptr<WindowRecord>> m_windows;
    std::map<WebViewId, std::unique_ptr<WebViewRecord>> m_webviews;

  private:
    struct Open {
        WebViewId webview = 0;
        bool body_taken = false;
        OpenRequest platform;
    };

    template <class Map>
    static auto find(Map& map, typename Map::key_type id) -> decltype(map.begin()->second.get()) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second.get();
    }

    // Answer once: the request leaves the table before the engine hears anything.
    std::optional<OpenRequest> take_request(RequestId id) {
        auto it = m_requests.find(id);
        if (it == m_requests.end())
            return std::nullopt; // answered already, or its web view is gone
        OpenRequest platform = std::move(it->second.platform);
        m_requests.erase(it);
        stop_body_read(platform);
        return platform;
    }

    Listener* m_listener = nullptr;
    ProcessSpec m_spec;
    bool m_detached = false;
    bool m_running = false;
    bool m_stop_requested = false;
    std::atomic<bool> m_wake_pending{false};
    std::map<RequestId, Open> m_requests;
    RequestId m_next_request = 1;
    DownloadId m_next_download = 1;
};

} // namespace corvanta::native::skeleton
