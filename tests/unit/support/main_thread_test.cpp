/*
 * Checks handing tasks to the main thread. An object is bound to the thread that counts as main; a
 * post from there runs at once, while one from another thread is queued, calls the wake callback
 * and waits for `drain`. After `close` both kinds of post fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/main_thread.hpp"

namespace {

using corvanta::MainThread;

TEST(MainThread, PostFromTheMainThreadRunsInline) {
    int wakes = 0;
    MainThread main([&] { ++wakes; });
    main.bind_to_current_thread();
    int ran = 0;
    ASSERT_TRUE(main.post([&] { ++ran; }).ok());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(wakes, 0);
}

TEST(MainThread, PostFromAnotherThreadIsQueuedInOrderAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    MainThread main([&] { ++wakes; });
    main.bind_to_current_thread();
    std::vector<int> order;
    std::thread([&] {
        ASSERT_TRUE(main.post([&] { order.push_back(1); }).ok());
        // The thread is joined before `order` is read, so both posts are complete and the vector
        // needs no lock.
        ASSERT_TRUE(main.post([&] { order.push_back(2); }).ok());
    }).join();
    EXPECT_TRUE(order.empty());
    // Each queued post calls the wake callback; merging wakes is left to whoever receives them.
    EXPECT_EQ(wakes.load(), 2);
    main.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainThread, AfterTheLoopEndsQueuedTasksAreDroppedAndPostsFailWithTheirText) {
    MainThread main([] {});
    main.bind_to_current_thread();

    bool ran = false;
    std::thread([&] { ASSERT_TRUE(main.post([&] { ran = true; }).ok()); }).join();
    main.close(); // the queued task is dropped unrun
    main.drain();
    EXPECT_FALSE(ran);

    // Starts as a failure with another text, so the message checked below must come from `post`.
    corvanta::Status late = corvanta::Error::internal("unset");
    std::thread([&] { late = main.post([] {}); }).join();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().message, "failed to send message to the webview");
    // Once closed, the main thread gets the error too instead of running the task inline.
    EXPECT_EQ(main.post([] {}).error().message, "failed to send message to the webview");
}

} // namespace
