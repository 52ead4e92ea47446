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
    auto answer = main.call<int>([] { return 42; });
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, 42);
}

TEST(MainThread, PostFromAnotherThreadIsQueuedInOrderAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    MainThread main([&] { ++wakes; });
    main.bind_to_current_thread();
    std::vector<int> order;
    std::thread([&] {
        ASSERT_TRUE(main.post([&] { order.push_back(1); }).ok());
        ASSERT_TRUE(main.post([&] { order.push_back(2); }).ok());
    }).join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(wakes.load(), 2);
    main.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainThread, CallFromAWorkerWaitsForTheLoopsAnswer) {
    std::atomic<bool> woken{false};
    MainThread main([&] { woken = true; });
    main.bind_to_current_thread();
    corvanta::Result<int> answer = corvanta::Error::internal("unset");
    std::thread worker([&] { answer = main.call<int>([] { return 7; }); });
    while (!woken)
        std::this_thread::yield();
    main.drain();
    worker.join();
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, 7);
}

TEST(MainThread, AfterTheLoopEndsSendAndReceiveFailWithTheirTexts) {
    std::atomic<bool> woken{false};
    MainThread main([&] { woken = true; });
    main.bind_to_current_thread();

    corvanta::Result<int> pending = corvanta::Error::internal("unset");
    std::thread worker([&] { pending = main.call<int>([] { return 1; }); });
    while (!woken)
        std::this_thread::yield();
    main.close(); // the queued call is dropped unanswered
    worker.join();
    ASSERT_FALSE(pending.ok());
    EXPECT_EQ(pending.error().message, "failed to receive message from webview");

    corvanta::Status late = corvanta::Error::internal("unset");
    std::thread([&] { late = main.post([] {}); }).join();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().message, "failed to send message to the webview");
    EXPECT_EQ(main.post([] {}).error().message, "failed to send message to the webview");
}

} // namespace
