#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/lua/LuaRef.h"

namespace core::gameutil {

class CTimer;

// One timer of CTimer: a one-shot (expire > 0) or a repeating timer (expire <= 0) on the
// frame clock, in seconds. The caller's handle: while the service runs the timer its
// counters live in the service's dense table (what every update walks); they are copied
// back here when it leaves.
class TimerInfo : public std::enable_shared_from_this<TimerInfo> {
  public:
    std::string name;  // the caller's label

    float expire() const;
    float tick() const;
    float interval() const;
    // Marked for disposal (removed, or a one-shot that fired): it no longer fires.
    bool expired() const { return expiring_.load(std::memory_order_relaxed); }
    // Its Lua references have been released.
    bool disposed() const { return disposed_; }

  private:
    friend class CTimer;
    const CTimer* owner_ = nullptr;
    std::uint32_t slot_ = 0;
    float expire_ = 0.0f;
    float tick_ = 0.0f;
    float interval_ = 0.0f;
    std::atomic<bool> expiring_ = false;
    bool disposed_ = false;

    std::function<void(const std::any&)> sharpfunc;
    std::any param;
    // A Lua timer's function, self table and argument (none: the function gets self alone).
    platform::lua::LuaFunction luaFunc;
    platform::lua::LuaRef luaself;
    platform::lua::LuaRef luaParam;
};

}  // namespace core::gameutil
