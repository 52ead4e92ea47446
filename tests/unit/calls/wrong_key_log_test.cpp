// The bounded wrong-key line: five lines at once, then a count at most once per interval, with
// exactly one flush scheduled for each run of held drops.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calls/wrong_key_log.hpp"

namespace {

using corvanta::calls::WrongKeyLog;
using O = WrongKeyLog::Outcome;
using namespace std::chrono_literals;

struct Step {
    std::chrono::milliseconds at; // since the first drop
    enum { Drop, Flush } action;
    std::optional<O> outcome;                  // of a drop
    std::optional<std::string> line;           // of a flush
    std::chrono::milliseconds until_flush{-1}; // checked when not negative
};

Step drop(std::chrono::milliseconds at, O outcome, std::chrono::milliseconds until_flush = -1ms) {
    return {at, Step::Drop, outcome, std::nullopt, until_flush};
}
Step flush(std::chrono::milliseconds at, std::optional<std::string> line) {
    return {at, Step::Flush, std::nullopt, std::move(line)};
}

void play(const std::vector<Step>& steps) {
    WrongKeyLog log;
    const auto start = WrongKeyLog::Clock::now();
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        const auto now = start + step.at;
        if (step.action == Step::Drop) {
            EXPECT_EQ(log.dropped(now), *step.outcome) << "step " << i;
        } else {
            EXPECT_EQ(log.flush(now), step.line) << "step " << i;
        }
        if (step.until_flush >= 0ms) {
            EXPECT_EQ(log.until_flush(now), step.until_flush) << "step " << i;
        }
    }
}

TEST(WrongKeyLog, FiveLinesThenOneScheduledFlushPerRun) {
    play({
        drop(0ms, O::WriteLine),
        drop(0ms, O::WriteLine),
        drop(1ms, O::WriteLine),
        drop(2ms, O::WriteLine),
        drop(3ms, O::WriteLine, 10'000ms),
        drop(4ms, O::HoldAndScheduleFlush, 9'999ms),
        drop(5ms, O::Hold),
        drop(20'000ms, O::Hold, 0ms), // the flush is late: still held, never a second schedule
        flush(20'001ms, "dropped 3 more calls with an invalid invoke key"),
        flush(20'002ms, std::nullopt),
        drop(25'000ms, O::HoldAndScheduleFlush, 5'001ms), // within an interval of the count
        flush(30'001ms, "dropped 1 more call with an invalid invoke key"),
        drop(40'001ms, O::WriteLine), // an interval after the count, with nothing held
        drop(40'002ms, O::HoldAndScheduleFlush, 9'999ms),
    });
}

} // namespace
