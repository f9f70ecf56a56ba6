#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/scene/Ref.h"

namespace platform::loop {

// What a suspended routine waits for before it goes on.
struct WaitCondition {
    enum class Kind { NextFrame, Frames, Seconds, RealSeconds, Until, EndOfFrame };
    Kind kind = Kind::NextFrame;
    int frames = 1;
    double seconds = 0;
    std::function<bool()> until;
};

// A frame-stepped routine, written as a C++ coroutine:
//
//   Routine Blink(Image& image) {
//       for (;;) { image.set_enabled(!image.enabled()); co_await WaitForSeconds(0.5); }
//   }
//
// It runs at once up to its first wait when started, then on from the frame in which
// its wait is over, until it returns. An exception ends it and is logged.
class Routine {
  public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;  // a routine awaiting this one

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Awaitables for routines. Each records its wait in the promise and suspends.
struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(condition); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() {
    return {{WaitCondition::Kind::NextFrame, 1, 0, {}}};
}
inline WaitAwaiter WaitFrames(int frames) {
    return {{WaitCondition::Kind::Frames, frames < 1 ? 1 : frames, 0, {}}};
}
// Game time, scaled by the time scale.
inline WaitAwaiter WaitForSeconds(double seconds) {
    return {{WaitCondition::Kind::Seconds, 0, seconds, {}}};
}
inline WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {{WaitCondition::Kind::RealSeconds, 0, seconds, {}}};
}
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitCondition::Kind::Until, 0, 0, std::move(condition)}};
}
inline WaitAwaiter WaitForEndOfFrame() {
    return {{WaitCondition::Kind::EndOfFrame, 0, 0, {}}};
}

// Something that finishes later, such as a web request: a routine waits on it with
// co_await WaitFor(request).
class PendingOperation {
  public:
    virtual ~PendingOperation() = default;
    virtual bool isDone() const = 0;
};
inline WaitAwaiter WaitFor(const std::shared_ptr<const PendingOperation>& op) {
    return WaitUntil([op] { return op == nullptr || op->isDone(); });
}

// Refers to a started routine; tells whether it still runs and can stop it.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
    bool running() const { return running_ && *running_; }
    void Stop() const {
        if (running_) {
            *running_ = false;
        }
    }

  private:
    std::shared_ptr<bool> running_;
};

}  // namespace platform::loop
