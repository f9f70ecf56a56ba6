/*
 * Repeats a request while its failure is a passing one, doubling the wait: the default policy
 * waits 500 ms and then 1000 ms.
 */
#include "platform/io/HttpRetry.h"

#include <thread>

namespace platform::io {

HttpResult WithRetries(const RetryPolicy& policy, const std::function<HttpResult()>& attempt) {
    auto pause = policy.firstPause;
    // Outside the loop, so one request is made even when attempts is 0.
    HttpResult result = attempt();
    for (int tried = 1; tried < policy.attempts && result.passing(); ++tried) {
        if (policy.pause) {
            policy.pause(pause);
        } else {
            std::this_thread::sleep_for(pause);
        }
        pause *= 2;
        result = attempt();
    }
    return result;
}

}  // namespace platform::io
