#pragma once

#include <chrono>
#include <cstdint>

namespace core::gameutil {

// A monotonic stopwatch read in whole milliseconds. The timer scheduler measures its
// frames and its time budget through this, so tests can drive both by hand.
class IStopwatch {
  public:
    virtual ~IStopwatch() = default;
    // Time accumulated while running, rounded down to whole milliseconds.
    virtual std::int64_t ElapsedMilliseconds() const = 0;
    // Stops and zeroes.
    virtual void Reset() = 0;
    // Starts or resumes accumulating; a running stopwatch stays as it is.
    virtual void Start() = 0;
};

class SteadyStopwatch final : public IStopwatch {
  public:
    std::int64_t ElapsedMilliseconds() const override;
    void Reset() override;
    void Start() override;

  private:
    using Clock = std::chrono::steady_clock;
    Clock::duration accumulated{};
    Clock::time_point startedAt{};
    bool running = false;
};

// Time moves only when told to, and only while the stopwatch runs.
class ManualStopwatch final : public IStopwatch {
  public:
    std::int64_t ElapsedMilliseconds() const override;
    void Reset() override;
    void Start() override;

    void Advance(std::chrono::microseconds by);
    bool IsRunning() const { return running; }

  private:
    std::chrono::microseconds elapsed{};
    bool running = false;
};

}  // namespace core::gameutil
