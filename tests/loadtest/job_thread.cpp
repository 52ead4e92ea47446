/*
 * Runs posted jobs one at a time on a worker thread, which sleeps on a condition variable while
 * the queue is empty and ends when asked to stop.
 */
#include "tests/loadtest/job_thread.hpp"

namespace corvanta::loadtest {

JobThread::JobThread() : m_thread([this](std::stop_token stopping) { run(stopping); }) {}

JobThread::~JobThread() {
    m_thread.request_stop();
    m_thread.join();
}

void JobThread::post(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

void JobThread::run(std::stop_token stopping) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_ready.wait(lock, stopping, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called without the lock, so post() doesn't wait for a long job.
        job(stopping);
    }
}

} // namespace corvanta::loadtest
