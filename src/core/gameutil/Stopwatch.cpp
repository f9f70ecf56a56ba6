/*
 * Measures running time at the clock's own resolution and cuts it to whole milliseconds only when
 * read, either from the steady clock or from steps fed in by hand.
 */
#include "core/gameutil/Stopwatch.h"

namespace core::gameutil {

namespace {
std::int64_t WholeMilliseconds(std::chrono::nanoseconds d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}
}  // namespace

std::int64_t SteadyStopwatch::ElapsedMilliseconds() const {
    const auto total = running ? accumulated + (Clock::now() - startedAt) : accumulated;
    return WholeMilliseconds(total);
}

void SteadyStopwatch::Reset() {
    accumulated = {};
    running = false;
}

void SteadyStopwatch::Start() {
    // Taking a new startedAt while running would lose the time since the first Start.
    if (!running) {
        startedAt = Clock::now();
        running = true;
    }
}

std::int64_t ManualStopwatch::ElapsedMilliseconds() const {
    return WholeMilliseconds(elapsed);
}

void ManualStopwatch::Reset() {
    elapsed = {};
    running = false;
}

void ManualStopwatch::Start() {
    running = true;
}

void ManualStopwatch::Advance(std::chrono::microseconds by) {
    // Fractions add up: two advances of 600 us read as 0 ms, then 1 ms.
    if (running) {
        elapsed += by;
    }
}

}  // namespace core::gameutil
