#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "BaseObject.h"
#include "core/gameutil/CTimerInfo.h"
#include "core/gameutil/StableSlots.h"
#include "platform/lua/LuaRef.h"

namespace core::gameutil {

class PassHandler;

// Timers in seconds and tickers in updates on the frame clock, walked every update. Unlike
// TimerManager there are no ids and no queue: plain lists, with what has finished removed
// after each pass.
//
// The lists change under mlock; each pass walks a snapshot taken under it, newest first,
// without the lock, so callbacks may add (seen from the next update), remove (at once) and
// clear freely. An error in one callback is logged with its traceback and the pass goes on:
// one faulty timer cannot stop the others, the expiry step, or the rest of the frame.
class CTimer : public BaseObject {
  public:
    CTimer() = default;
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;
    ~CTimer() override;

    // The process's instance, made on the first call. It is also kept registered with the
    // manager registry's extension objects (as "CTimer", initialised), registered again
    // after a registry shutdown, so the frame's registry update drives it.
    static CTimer& Create();

    void Initialize() override { isOnUpdate = true; }
    // OnTimer, then OnTicker.
    void OnUpdate(float deltaTime) override;
    void OnDispose() override {}

    // expires > 0: a one-shot due when its tick reaches expires; otherwise repeating every
    // interval. runNow starts the tick at interval.
    std::shared_ptr<TimerInfo> AddTimer(float expires, float interval, std::function<void()> func,
                                        bool runNow);
    std::shared_ptr<TimerInfo> AddTimer(float expires, float interval,
                                        std::function<void(const std::any&)> func, std::any param,
                                        bool runNow);
    // func is called as func(self, param), or func(self) when param is nil.
    std::shared_ptr<TimerInfo> AddLuaTimer(float expires, float interval,
                                           platform::lua::LuaRef self,
                                           platform::lua::LuaFunction func,
                                           platform::lua::LuaRef param, bool runNow);
    // Stops the timer at once; it is disposed after the next timer pass. Null is ignored.
    void RemoveTimer(const std::shared_ptr<TimerInfo>& timer);
    // One ticker per entry, in key order, sharing param and action.
    void CreateTicker(const std::map<std::uint32_t, std::uint32_t>& kv, std::any param,
                      std::function<void(std::uint32_t, const std::any&)> action);
    // Drops every timer and ticker; their Lua references are released (at the end of the
    // pass when called from a callback).
    void ClearAllTimer();

    void OnTimer(float deltaTime);
    void OnTicker(float deltaTime);

    std::size_t timerCount() const;
    std::size_t tickerCount() const;

  private:
    friend class TimerInfo;
    // What an update reads of a timer, side by side for all of them.
    struct TimerSlot {
        float tick = 0.0f;
        float interval = 0.0f;
        float expire = 0.0f;
        bool expiring = false;
        std::uint8_t calls = 0;  // which of the timer's callbacks are set
        // A Lua timer's references by registry number, so firing does not read the
        // handle; the handle owns them and outlives the slot.
        struct LuaCall {
            lua_State* L = nullptr;
            int func = LUA_NOREF;
            int self = LUA_NOREF;
            int param = LUA_NOREF;  // none: the function gets self alone
            std::weak_ptr<const char> alive;
        };
        // The common kinds kept beside the counters: a callback without argument, or a
        // Lua timer (a timer is never both).
        std::function<void()> call;
        LuaCall lua;
        std::shared_ptr<TimerInfo> info;
    };
    // A ticker; the tickers of one CreateTicker share their argument and action.
    struct Ticker {
        struct Shared {
            std::any param;
            std::function<void(std::uint32_t, const std::any&)> action;
        };
        std::uint32_t typeId = 0;
        std::uint32_t frameCount = 0;
        std::uint32_t refCount = 0;
        bool fired = false;
        std::shared_ptr<const Shared> shared;
    };

    std::shared_ptr<TimerInfo> Add(std::shared_ptr<TimerInfo> timer, float expires, float interval,
                                   bool runNow, std::function<void()> call = {});
    void MarkExpired(TimerSlot& slot);
    void Fire(const TimerSlot& slot, PassHandler& lua);
    static void FireLua(const TimerSlot::LuaCall& call, PassHandler& pass);
    const TimerSlot& SlotOf(const TimerInfo& timer) const { return timers_[timer.slot_]; }
    // Leaves the table: its counters copied back, its Lua references released.
    static void Detach(TimerSlot& slot);
    static void DisposeTimer(TimerInfo& timer);
    // Drops the timers marked expired (and those cleared) once no pass walks them.
    void SweepTimers();
    void SweepTickers();

    mutable std::mutex mlock_;
    StableSlots<TimerSlot> timers_;
    StableSlots<Ticker> tickers_;
    // Timers below this index were dropped by ClearAllTimer during a pass; they go when
    // it ends. Likewise for tickers.
    std::size_t clearedTimers_ = 0;
    std::size_t clearedTickers_ = 0;
    std::size_t expiringTimers_ = 0;
    std::size_t firedTickers_ = 0;
    bool timerPassRuns_ = false;
    bool tickerPassRuns_ = false;
    // Counts ClearAllTimer calls: a pass that sees it change ends.
    std::atomic<std::uint64_t> clears_ = 0;
};

}  // namespace core::gameutil
