/*
 * Runs queued work on worker threads that share one mutex and two conditions: wake_ signals new
 * work or stopping, idle_ that nothing is queued or running. WorkerLoop takes an item under the
 * lock, runs it unlocked, then locks again to count it finished.
 */
#include "platform/loop/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/Log.h"

namespace platform::loop {

ThreadPool::ThreadPool(std::size_t threads) {
    workers_.reserve(std::max<std::size_t>(threads, 1));
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
        workers_.emplace_back([this] { WorkerLoop(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

ThreadPool& ThreadPool::Default() {
    // Made first so it is torn down last: work items still running at exit may log.
    static log::Logger& logger = log::Logger::Engine();
    (void)logger;
    // With 16 hardware threads this gives 4 workers; an unknown count, reported as 0, gives 2.
    static ThreadPool pool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4));
    return pool;
}

void ThreadPool::Enqueue(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push(std::move(work));
    }
    wake_.notify_one();
}

// Must not be called from a work item of this pool, which would wait for itself to finish.
void ThreadPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPool::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping, and nothing left to run
        }
        auto work = std::move(queue_.front());
        queue_.pop();
        // Counted under the same lock as the pop, so WaitIdle cannot find the queue empty while
        // this item is still uncounted.
        ++running_;
        lock.unlock();
        try {
            work();
        } catch (const std::exception& e) {
            log::Error(std::string("thread pool work item failed: ") + e.what());
        } catch (...) {
            log::Error("thread pool work item failed");
        }
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) {
            idle_.notify_all();
        }
    }
}

}  // namespace platform::loop
