#pragma once
// The standard-error line for calls dropped for a wrong invoke key, bounded: any frame can send
// such calls as fast as it likes, so after the first few only a count is written, at most once per
// interval. Neither key ever appears in a line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace corvanta::calls {

class WrongKeyLog {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kLinesAtOnce = 5;
    static constexpr std::chrono::seconds kInterval{10};
    static constexpr const char* kDroppedLine =
        "dropped a call with an invalid invoke key; the page is not allowed to call native commands";

    enum class Outcome {
        WriteLine,           // write kDroppedLine now
        Hold,                // counted; a flush is already scheduled
        HoldAndScheduleFlush // counted; call flush() once until_flush() has passed
    };

    // One more dropped call.
    Outcome dropped(Clock::time_point now);
    // The summary of what was held back, if anything.
    std::optional<std::string> flush(Clock::time_point now);
    Clock::duration until_flush(Clock::time_point now) const;

  private:
    unsigned m_lines = 0;
    // Drops since the last line; a flush is scheduled exactly while it is not zero.
    std::uint64_t m_held = 0;
    Clock::time_point m_last_line{};
};

} // namespace corvanta::calls
