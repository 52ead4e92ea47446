#pragma once
// The standard-error line for calls dropped for a wrong invoke key, bounded: any frame can send
// such calls as fast as it likes, so after the first few only a count is written, at most once per
// interval. Neither key ever appears in a line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvanta::bridge {

class WrongKeyLog {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kLinesAtOnce = 5;
    static constexpr std::chrono::seconds kInterval{10};

    // One more dropped call: the line to write now, if any. When it returns none, the caller
    // must call flush() once the interval has passed (needs_flush tells when one is due).
    std::optional<std::string> dropped(Clock::time_point now);
    // The summary of what was held back, if anything.
    std::optional<std::string> flush(Clock::time_point now);
    // Whether held-back drops are waiting for a flush nobody has scheduled yet; clears the mark.
    bool take_flush_request();
    Clock::duration until_flush(Clock::time_point now) const;

  private:
    unsigned m_lines = 0;
    std::uint64_t m_held = 0;
    bool m_flush_pending = false;
    bool m_flush_requested = false;
    Clock::time_point m_last_line{};
};

} // namespace corvanta::bridge
