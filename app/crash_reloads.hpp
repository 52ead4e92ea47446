#pragma once
// When a web view whose content process ended is loaded again. A page that takes its process down
// as it loads would otherwise be reloaded in a tight loop, each round starting a new process: an
// end soon after the previous reload counts as a repeat, and repeats wait twice as long each time,
// up to a cap. A page that stayed up for a while starts over with an immediate reload.
// Pure bookkeeping per web view: the caller brings the time and carries out the reload.

#include <chrono>
#include <map>
#include <optional>

#include "native/units.hpp"

namespace corvanta::app {

class CrashReloads {
  public:
    using Clock = std::chrono::steady_clock;
    using Delay = std::chrono::milliseconds;

    // Up this long after its reload, a page was not brought down by loading.
    static constexpr Delay kSteadyAfter{5000};
    static constexpr Delay kFirstDelay{1000};
    static constexpr Delay kMaxDelay{30000};

    // The web view's process ended at `now`: the wait before its reload, or none when a reload is
    // already waiting (the view has no process until then, so this is a late duplicate).
    std::optional<Delay> on_ended(native::WebViewId id, Clock::time_point now);
    // The reload was issued at `now`.
    void on_reloaded(native::WebViewId id, Clock::time_point now);
    // The web view is gone.
    void forget(native::WebViewId id) { m_views.erase(id); }

    bool waiting(native::WebViewId id) const;
    std::size_t tracked() const { return m_views.size(); }

  private:
    struct View {
        std::optional<Clock::time_point> last_reload;
        unsigned repeats = 0;
        bool waiting = false;
    };
    std::map<native::WebViewId, View> m_views;
};

} // namespace corvanta::app
