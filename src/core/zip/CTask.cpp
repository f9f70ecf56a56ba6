/*
 * Hands closures to the default thread pool, where a worker runs them; the delayed form sleeps on
 * that worker, so a delay occupies a pool thread for its whole length.
 */
#include "core/zip/CTask.h"

#include <chrono>
#include <thread>

#include "platform/loop/ThreadPool.h"

namespace core::zip {

void CTask::QueueExpression(std::function<void()> expression) {
    platform::loop::ThreadPool::Default().Enqueue(std::move(expression));
}

void CTask::Queue(std::function<void()> doFunc, std::function<void()> okFunc, int delayOrSleep) {
    platform::loop::ThreadPool::Default().Enqueue(
        [doFunc = std::move(doFunc), okFunc = std::move(okFunc), delayOrSleep] {
            if (delayOrSleep > 0) {
                Sleep(delayOrSleep);
            }
            // An empty doFunc is skipped and okFunc still runs; an exception from doFunc leaves
            // the lambda before okFunc.
            if (doFunc) {
                doFunc();
            }
            if (okFunc) {
                okFunc();
            }
        });
}

void CTask::Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace core::zip
