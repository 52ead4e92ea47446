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

// What schedule() promises beyond order: each task runs once, on the loop (never inside the
// call), and no sooner than its delay after its own call, also when several fall due at once.
TEST_F(BackendTest, ScheduledTasksRunOnceTheirDelayHasPassed) {
    using Clock = std::chrono::steady_clock;
    struct Task {
        std::chrono::milliseconds delay;
        Clock::time_point scheduled;
        std::vector<Clock::duration> waited; // one per run
    };
    std::vector<Task> tasks;
    for (int ms : {60, 0, 30, 0, 5})
        tasks.push_back({std::chrono::milliseconds(ms), {}, {}});
    std::size_t ran = 0;
    for (Task& task : tasks) {
        task.scheduled = Clock::now();
        backend->schedule(task.delay, [&] {
            task.waited.push_back(Clock::now() - task.scheduled);
            ++ran;
        });
    }
    EXPECT_EQ(ran, 0u) << "a task ran inside schedule()";
    ASSERT_TRUE(run_until([&] { return ran == tasks.size(); }, 5s));
    run_for(100ms);
    // A loop may read its clock in whole microseconds: up to one below `scheduled`.
    const auto rounding = std::chrono::microseconds(1);
    for (const Task& task : tasks) {
        ASSERT_EQ(task.waited.size(), 1u) << task.delay.count() << " ms";
        EXPECT_GE(task.waited[0] + rounding, task.delay) << task.delay.count() << " ms";
    }
}

// The end: what is still open goes without a fact reaching the core, not even one queued before
// (a wake-up, a scheduled task, a page's request in flight), and a second shut-down changes nothing.
TEST_F(BackendTest, ShutDownClosesEverythingWithoutReportingIt) {
    recorder.serve("pending", {.fetches = {{.path = "slow", .body_bytes = 1}}});
    open("pending");
    ASSERT_TRUE(run_until([&] { return !recorder.ipc_requests.empty(); }));
    bool ran = false;
    backend->schedule(0ms, [&] { ran = true; });
    backend->wake();
    const int facts = recorder.facts;
    backend->shut_down();
    EXPECT_EQ(recorder.facts, facts);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(backend->window_snapshot(k_window).has_value());
    backend->shut_down();
    EXPECT_EQ(recorder.facts, facts);
    backend.reset();
    EXPECT_EQ(recorder.facts, facts) << "reported on the way out";
}

} // namespace
} // namespace corvanta::native::conformance
