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
// frame clock, in seconds.
class TimerInfo : public std::enable_shared_from_this<TimerInfo> {
  public:
    // What every pass reads comes first, so a pass touches as little memory as it can.
    float expire = 0.0f;
    float tick = 0.0f;
    float interval = 0.0f;

  private:
    friend class CTimer;
    std::atomic<bool> expiring_ = false;
    bool disposed_ = false;

  public:
    std::function<void()> sharpfunc1;
    std::function<void(const std::any&)> sharpfunc;
    // A Lua timer's function, self table and argument (none: the function gets self alone).
    platform::lua::LuaFunction luaFunc;
    platform::lua::LuaRef luaself;
    platform::lua::LuaRef luaParam;
    std::any param;
    std::string name;  // the caller's label

    // Marked for disposal (removed, or a one-shot that fired): it no longer fires.
    bool expired() const { return expiring_.load(std::memory_order_relaxed); }
    // Its Lua references have been released.
    bool disposed() const { return disposed_; }
};

// One ticker: calls action(typeId, param) once, on the (frameCount + 1)-th update.
class TickerInfo {
  public:
    std::uint32_t typeId = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t refCount = 0;
    std::any param;
    std::function<void(std::uint32_t, const std::any&)> action;

  private:
    friend class CTimer;
    bool fired_ = false;
};

}  // namespace core::gameutil
