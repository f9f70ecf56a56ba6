#pragma once

#include <chrono>
#include <functional>

#include "platform/io/HttpClient.h"

namespace platform::io {

struct RetryPolicy {
    int attempts = 3;
    // Waited after the first failure and doubled after each further one.
    std::chrono::milliseconds firstPause{500};
    // How to wait; sleeps the calling thread when empty.
    std::function<void(std::chrono::milliseconds)> pause;
};

// Runs attempt until it succeeds, fails for a reason that is not passing
// (HttpResult::passing), or has been tried policy.attempts times; returns the last result.
HttpResult WithRetries(const RetryPolicy& policy, const std::function<HttpResult()>& attempt);

}  // namespace platform::io
