#pragma once
// The main loop's own queue: work for a later turn of the loop (the command rows that run later),
// and the way another thread reaches the main thread, which owns every window, web view and menu.
// The product starts no thread that posts (its context is built on a thread of its own before the
// loop runs); a test build's load family sends channel values from a worker. A task posted from the
// main thread itself runs inline; from elsewhere it is queued and the loop woken. Calls that want
// an answer block on a one-shot reply; on the main thread they never block.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/result.hpp"

namespace corvanta {

inline constexpr const char* k_send_failed = "failed to send message to the webview";
inline constexpr const char* k_receive_failed = "failed to receive message from webview";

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

    // Runs `fn` on the main thread and returns its answer.
    template <typename T> Result<T> call(std::function<T()> fn);

    // Main thread: runs the queued tasks in order.
    void drain();
    // The loop has ended: queued tasks are dropped (their callers get the receive error) and
    // later posts fail with the send error.
    void close();

  private:
    template <typename T> struct Reply {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<T> value;
        bool dropped = false;
    };

    std::function<void()> m_wake;
    std::thread::id m_main;
    std::mutex m_mutex; // the queue and the closed flag: posts may come from any thread
    std::deque<Task> m_queue;
    bool m_closed = false;
};

template <typename T> Result<T> MainThread::call(std::function<T()> fn) {
    if (is_main_thread())
        return fn();
    auto reply = std::make_shared<Reply<T>>();
    // The guard marks the reply dropped when the task is destroyed without running.
    struct Guard {
        std::shared_ptr<Reply<T>> reply;
        ~Guard() {
            if (!reply)
                return;
            std::lock_guard lock(reply->mutex);
            if (!reply->value)
                reply->dropped = true;
            reply->ready.notify_all();
        }
    };
    auto guard = std::make_shared<Guard>();
    guard->reply = reply;
    auto posted = post_queued([fn = std::move(fn), guard]() mutable {
        T value = fn();
        std::lock_guard lock(guard->reply->mutex);
        guard->reply->value = std::move(value);
    });
    guard.reset();
    if (!posted.ok())
        return posted.take_error();
    std::unique_lock lock(reply->mutex);
    reply->ready.wait(lock, [&] { return reply->value.has_value() || reply->dropped; });
    if (!reply->value)
        return Error::runtime(k_receive_failed);
    return std::move(*reply->value);
}

} // namespace corvanta
