/*
 * Limits log lines for dropped calls: dropped() either returns a line or counts the call as held,
 * and flush() later reports the count.
 */
#include "bridge/wrong_key_log.hpp"

namespace corvanta::bridge {

namespace {
constexpr const char* kLine =
    "dropped a call with an invalid invoke key; the page is not allowed to call native commands";
}

std::optional<std::string> WrongKeyLog::dropped(Clock::time_point now) {
    if (m_lines < kLinesAtOnce) {
        ++m_lines;
        m_last_line = now;
        return std::string(kLine);
    }
    // Applies after the first five lines, which are never granted anew. While calls are held, even
    // a late one joins the count, so the summary stays complete.
    if (m_held == 0 && now - m_last_line >= kInterval) {
        m_last_line = now;
        return std::string(kLine);
    }
    ++m_held;
    // A burst requests a single flush; the next request can come only after flush() has cleared
    // the pending mark.
    if (!m_flush_pending) {
        m_flush_pending = true;
        m_flush_requested = true;
    }
    return std::nullopt;
}

std::optional<std::string> WrongKeyLog::flush(Clock::time_point now) {
    m_flush_pending = false;
    if (m_held == 0)
        return std::nullopt;
    std::string line = "dropped " + std::to_string(m_held) + " more call" + (m_held == 1 ? "" : "s") +
                       " with an invalid invoke key";
    m_held = 0;
    m_last_line = now;
    return line;
}

bool WrongKeyLog::take_flush_request() {
    bool requested = m_flush_requested;
    m_flush_requested = false;
    return requested;
}

WrongKeyLog::Clock::duration WrongKeyLog::until_flush(Clock::time_point now) const {
    // With the last line written 3 seconds ago, 7 seconds remain.
    auto due = m_last_line + kInterval;
    return due > now ? due - now : Clock::duration::zero();
}

} // namespace corvanta::bridge
