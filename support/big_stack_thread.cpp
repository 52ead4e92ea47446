/*
 * Creates a pthread with the requested stack size, joins it, and turns an escaped exception into a
 * flag in a job record both threads use.
 */
#include "support/big_stack_thread.hpp"

#include <cstring>
#include <pthread.h>

#include "support/thread_name.hpp"

namespace corvanta {
namespace {

struct ThreadJob {
    const std::function<void()>* work;
    std::string name;
    bool panicked = false;
};

void* thread_main(void* arg) {
    auto* job = static_cast<ThreadJob*>(arg);
    name_current_thread(job->name);
    // An exception leaving a thread's start function would end the whole process.
    try {
        (*job->work)();
    } catch (...) {
        job->panicked = true;
    }
    return nullptr;
}

} // namespace

Result<ThreadEnd> run_on_thread(const std::string& name, std::size_t stack_size,
                                const std::function<void()>& work) {
    // Lives on this stack and only points at the work; the join below keeps both alive until the
    // thread is done.
    ThreadJob job{&work, name};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A refused size skips creation, and its returned code, not errno, becomes the message.
    int rc = pthread_attr_setstacksize(&attr, stack_size);
    pthread_t thread{};
    if (rc == 0)
        rc = pthread_create(&thread, &attr, thread_main, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return Error::platform(std::strerror(rc));
    pthread_join(thread, nullptr);
    return job.panicked ? ThreadEnd::Panicked : ThreadEnd::Finished;
}

} // namespace corvanta
