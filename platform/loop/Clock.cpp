/*
 * Sleeps the calling thread until the steady clock reaches a deadline, returning at once if it has
 * passed.
 */
#include "platform/loop/Clock.h"

#include <thread>

namespace platform::loop {

void SteadyClock::SleepUntil(double seconds) {
    const double wait = seconds - Now();
    if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

}  // namespace platform::loop
