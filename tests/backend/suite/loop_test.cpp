// The loop: run until stopped, tasks scheduled for later, and wake() from another thread.

#include <atomic>
#include <thread>

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

TEST_F(BackendTest, ScheduledTasksRunOnTheLoopInTheOrderOfTheirTimes) {
    std::vector<std::string> ran;
    auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration late_after{};
    backend->schedule(150ms, [&] {
        ran.push_back("late");
        late_after = std::chrono::steady_clock::now() - started;
    });
    backend->schedule(0ms, [&] { ran.push_back("now"); });
    backend->schedule(20ms, [&] { ran.push_back("soon"); });
    EXPECT_TRUE(ran.empty()) << "a task never runs inside schedule()";
    ASSERT_TRUE(run_until([&] { return ran.size() == 3; }, 5s));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "soon", "late"}));
    EXPECT_GE(late_after, 150ms);
}

TEST_F(BackendTest, StopEndsTheLoopAndItRunsAgain) {
    int turns = 0;
    for (int i = 0; i < 3; ++i) {
        backend->schedule(0ms, [&] {
            ++turns;
            backend->stop();
        });
        backend->run();
    }
    EXPECT_EQ(turns, 3);
}

// From another thread, many times at once: the loop hears of it, never inside the call, and
// several wakes before the loop turns count as one.
TEST_F(BackendTest, WakeFromAnotherThreadIsReportedOnTheLoop) {
    std::thread other([&] {
        for (int i = 0; i < 1000; ++i)
            backend->wake();
    });
    other.join();
    EXPECT_EQ(recorder.woken, 0);
    ASSERT_TRUE(run_until([&] { return recorder.woken > 0; }, 5s));
    run_for(100ms);
    EXPECT_LE(recorder.woken, 2) << "wakes before the loop turned are one";
    // A wake while the loop waits with nothing else to do.
    int before = recorder.woken;
    std::thread later([&] {
        std::this_thread::sleep_for(100ms);
        backend->wake();
    });
    bool heard = run_until([&] { return recorder.woken > before; }, 5s);
    later.join();
    EXPECT_TRUE(heard);
}

} // namespace
} // namespace corvanta::native::conformance
