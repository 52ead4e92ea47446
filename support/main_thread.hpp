#pragma once
// The main loop's own queue: work for a later turn of the loop (the command rows that run later),
// and the way another thread reaches the main thread, which owns every window, web view and menu.
// The product starts no thread that posts (its context is built on a thread of its own before the
// loop runs); a test build's load family sends channel values from a worker. A task posted from the
// main thread itself runs inline; from elsewhere it is queued and the loop woken.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/result.hpp"

namespace corvanta {

inline constexpr const char* k_send_failed = "failed to send message to the webview";

class MainThread {
  public:
    using Task = std::function<void()>;

    // `wake` must be callable from any thread; it makes the loop call drain() soon.
    explicit MainThread(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void bind_to_current_thread() { m_main = std::this_thread::get_id(); }
    bool is_main_thread() const { return std::this_thread::get_id() == m_main; }

    // Inline on the main thread, queued elsewhere.
    Status post(Task task);
    // Always queued, even from the main thread: for requests that need the loop's own turn.
    Status post_queued(Task task);

    // Main thread: runs the queued tasks in order.
    void drain();
    // The loop has ended: queued tasks are dropped and later posts fail with the send error.
    void close();

  private:
    std::function<void()> m_wake;
    std::thread::id m_main;
    std::mutex m_mutex; // the queue and the closed flag: posts may come from any thread
    std::deque<Task> m_queue;
    bool m_closed = false;
};

} // namespace corvanta
