#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform::loop {

// A small fixed set of worker threads taking work items from one queue in order.
// Destruction lets the queued items finish, then joins the workers. A work item that
// throws is logged and the worker goes on with the next one.
class ThreadPool {
  public:
    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool the engine offers to game code; created on first use.
    static ThreadPool& Default();

    void Enqueue(std::function<void()> work);
    // Blocks until the queue is empty and no work item is running.
    void WaitIdle();
    std::size_t size() const { return workers_.size(); }

  private:
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::queue<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace platform::loop
