#pragma once

#include <functional>

namespace core::zip {

// Work items on the engine's thread pool.
class CTask {
  public:
    static void QueueExpression(std::function<void()> expression);
    // On a worker: sleeps delayOrSleep milliseconds when positive, runs doFunc, then
    // okFunc when given, on that same worker (not on the main thread).
    static void Queue(std::function<void()> doFunc, std::function<void()> okFunc = {},
                      int delayOrSleep = 0);
    static void Sleep(int milliseconds);
};

}  // namespace core::zip
