/*
 * Turns a process end into a wait before the reload. A nonzero wait marks the view as waiting, and
 * further ends get no answer until on_reloaded or forget clears that, so the caller must report
 * its reload.
 */
#include "app/crash_reloads.hpp"

#include <algorithm>

namespace corvanta::app {

namespace {

CrashReloads::Delay delay_for_repeat(unsigned repeat) {
    // 1 s, 2 s, 4 s ...; the cap is reached long before the shift could overflow.
    constexpr unsigned kCapped = 16;
    if (repeat > kCapped)
        return CrashReloads::kMaxDelay;
    // The shift needs a repeat of at least 1, which on_ended ensures; repeat 6 gives 32 s, cut to
    // 30 s.
    return std::min<CrashReloads::Delay>(CrashReloads::kFirstDelay * (1LL << (repeat - 1)),
                                         CrashReloads::kMaxDelay);
}

} // namespace

std::optional<CrashReloads::Delay> CrashReloads::on_ended(native::WebViewId id, Clock::time_point now) {
    View& view = m_views[id];
    if (view.waiting)
        return std::nullopt;
    // False without an earlier reload, so a first end is answered with zero delay.
    bool repeated = view.last_reload && now - *view.last_reload < kSteadyAfter;
    view.repeats = repeated ? view.repeats + 1 : 0;
    if (view.repeats == 0)
        return Delay::zero();
    view.waiting = true;
    return delay_for_repeat(view.repeats);
}

void CrashReloads::on_reloaded(native::WebViewId id, Clock::time_point now) {
    View& view = m_views[id];
    view.waiting = false;
    view.last_reload = now;
}

bool CrashReloads::waiting(native::WebViewId id) const {
    auto it = m_views.find(id);
    return it != m_views.end() && it->second.waiting;
}

} // namespace corvanta::app
