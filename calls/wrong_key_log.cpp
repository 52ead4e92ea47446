/*
 * Sorts each dropped call into written or counted, and turns the count into one line on flush; the
 * caller supplies the time and does the writing and scheduling.
 */
#include "calls/wrong_key_log.hpp"

namespace corvanta::calls {

WrongKeyLog::Outcome WrongKeyLog::dropped(Clock::time_point now) {
    // m_lines is never reset, so these immediate lines are granted once per object, not once per
    // interval.
    if (m_lines < kLinesAtOnce) {
        ++m_lines;
        m_last_line = now;
        return Outcome::WriteLine;
    }
    if (m_held == 0 && now - m_last_line >= kInterval) {
        m_last_line = now;
        return Outcome::WriteLine;
    }
    // The first drop held since the last line asks for the one flush that reports them all.
    return ++m_held == 1 ? Outcome::HoldAndScheduleFlush : Outcome::Hold;
}

std::optional<std::string> WrongKeyLog::flush(Clock::time_point now) {
    if (m_held == 0)
        return std::nullopt;
    std::string line = "dropped " + std::to_string(m_held) + " more call" + (m_held == 1 ? "" : "s") +
                       " with an invalid invoke key";
    m_held = 0;
    m_last_line = now;
    return line;
}

WrongKeyLog::Clock::duration WrongKeyLog::until_flush(Clock::time_point now) const {
    auto due = m_last_line + kInterval;
    return due > now ? due - now : Clock::duration::zero();
}

} // namespace corvanta::calls
