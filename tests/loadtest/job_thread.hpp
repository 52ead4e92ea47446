#pragma once
// One worker thread running posted jobs in order. Destruction asks the running job to stop (it
// polls `stopping`), drops the jobs still queued and joins.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace corvanta::loadtest {

class JobThread {
  public:
    using Job = std::function<void(std::stop_token stopping)>;

    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(Job job);

  private:
    void run(std::stop_token stopping);

    std::mutex m_mutex;
    std::condition_variable_any m_ready;
    std::deque<Job> m_jobs;
    std::jthread m_thread; // last: starts once the queue exists, stops before it goes
};

} // namespace corvanta::loadtest
