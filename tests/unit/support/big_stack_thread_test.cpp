/*
 * Checks running a piece of work on a separate thread with a chosen name and stack size, and how
 * its end is reported. The work records what it sees of its own thread in the caller's variables,
 * which are read after the call returns.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <stdexcept>
#include <string>

#include "support/big_stack_thread.hpp"

namespace {

TEST(BigStackThread, RunsTheWorkOnANamedThreadWithTheRequestedStack) {
    std::size_t stack = 0;
    char name[32] = {};
    auto end = corvanta::run_on_thread("generated nuvet context creation", 8 * 1024 * 1024, [&] {
#ifdef __APPLE__
        stack = pthread_get_stacksize_np(pthread_self());
#else
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
#endif
        pthread_getname_np(pthread_self(), name, sizeof name);
    });
    ASSERT_TRUE(end.ok());
    EXPECT_EQ(*end, corvanta::ThreadEnd::Finished);
    // At least, not exactly: the system may round the requested size up.
    EXPECT_GE(stack, 8u * 1024 * 1024);
    // Linux keeps the first 15 bytes of a name, macOS more.
    EXPECT_EQ(std::string(name).substr(0, 15), "generated nuvet");
}

TEST(BigStackThread, AnEscapingFailureIsReportedAsAPanic) {
    // An exception that left a thread's entry function would end the process, so it has to be
    // turned into a result instead.
    auto end = corvanta::run_on_thread("t", 1 << 20, [] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(end.ok());
    EXPECT_EQ(*end, corvanta::ThreadEnd::Panicked);
}

TEST(BigStackThread, AnImpossibleStackIsAThreadCreationError) {
    // One byte is below the smallest stack a thread may have, so the work never starts.
    auto end = corvanta::run_on_thread("t", 1, [] {});
    EXPECT_FALSE(end.ok());
}

} // namespace
