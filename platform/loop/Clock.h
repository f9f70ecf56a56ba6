#pragma once

#include <chrono>

namespace platform::loop {

// Source of real time in seconds. Tests step a virtual one; the runner reads the
// machine's steady clock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Blocks until the clock reads at least the given time (virtual clocks jump).
    virtual void SleepUntil(double seconds) = 0;
};

class SteadyClock final : public Clock {
  public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void SleepUntil(double seconds) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
  public:
    double Now() const override { return now_; }
    void SleepUntil(double seconds) override {
        if (seconds > now_) {
            now_ = seconds;
        }
    }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0;
};

}  // namespace platform::loop
