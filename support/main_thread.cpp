/*
 * Carries tasks to the main thread through a deque guarded by a mutex. Queued posting pushes under
 * the lock and then calls the wake function; draining pops and runs one task at a time. Closing
 * sets its flag under the same lock, so a post is either refused or already queued.
 */
#include "support/main_thread.hpp"

namespace corvanta {

Status MainThread::post(Task task) {
    if (is_main_thread()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return Error::runtime(k_send_failed);
        }
        task();
        return {};
    }
    return post_queued(std::move(task));
}

Status MainThread::post_queued(Task task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return Error::runtime(k_send_failed);
        m_queue.push_back(std::move(task));
    }
    m_wake();
    return {};
}

void MainThread::drain() {
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs with the lock released, so a task may itself post or close without deadlocking.
        task();
    }
}

void MainThread::close() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_queue);
    }
    // Destroyed outside the lock: their reply guards wake the waiting callers.
}

} // namespace corvanta
