/*
 * Checks that a pool finishes its queue when destroyed and that a worker survives an item that
 * throws.
 */
#include "platform/loop/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/log/CaptureSink.h"

namespace {

using platform::loop::ThreadPool;

TEST(ThreadPool, DestructionRunsEveryQueuedItemBeforeJoining) {
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    {
        // The inner block ends the pool before the checks. The counter, mutex and set live outside
        // it because the items use them by reference until the workers are joined.
        ThreadPool pool(3);
        for (int i = 0; i < 200; ++i) {
            pool.Enqueue([&] {
                done.fetch_add(1);
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
        }
    }
    EXPECT_EQ(done.load(), 200);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "work never runs on the caller";
}

TEST(ThreadPool, AThrowingItemIsLoggedAndTheWorkerGoesOn) {
    platform::log::CaptureSink log;
    // With a single worker, the second item has to run on the thread that met the exception.
    ThreadPool pool(1);
    bool after = false;
    pool.Enqueue([] { throw std::runtime_error("broken item"); });
    pool.Enqueue([&] { after = true; });
    pool.WaitIdle();
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "broken item"));
}

}  // namespace
