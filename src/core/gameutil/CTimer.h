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

// Timers in seconds and tickers in updates on the frame clock. Unlike TimerManager there
// are no ids: timers are a plain list walked every update, with what has finished removed
// after each pass; tickers wait in a queue ordered by the update they are due in, so an
// update costs only the tickers it fires.
//
// The lists change under mlock; each timer pass walks a snapshot taken under it, newest
// first, without the lock, so callbacks may add (seen from the next update), remove (at
// once) and clear freely. Tickers due in the same update fire newest first too. An error in one
// callback is logged with its traceback and the pass goes on: one faulty timer cannot stop the
// others, the expiry step, or the rest of the frame.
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
    // What only firing a rarer kind, a sweep or a handle reads.
    struct TimerCold {
        float expire = 0.0f;
        float interval = 0.0f;
        std::weak_ptr<const char> luaAlive;  // a Lua timer's state still runs
        std::shared_ptr<TimerInfo> info;
    };
    // What an update reads of every timer, side by side for all of them: a walk over
    // timers that are not due touches nothing else, and firing the common kinds reads
    // nothing more.
    struct TimerSlot {
        float tick = 0.0f;
        float due = 0.0f;  // expire for a one-shot, else interval
        // Which of the timer's callbacks are set, whether it is a one-shot, and whether it
        // is marked for disposal: one byte, so the walk reads it once.
        std::uint8_t state = 0;
        // A Lua timer's references by registry number, so firing does not read the
        // handle; the handle owns them and outlives the slot.
        int luaFunc = LUA_NOREF;
        int luaSelf = LUA_NOREF;
        int luaParam = LUA_NOREF;  // none: the function gets self alone
        lua_State* luaState = nullptr;
        std::function<void()> call;  // a callback without argument
        std::unique_ptr<TimerCold> cold;
    };
    // A ticker; the tickers of one CreateTicker share their argument and action.
    struct Ticker {
        struct Shared {
            std::any param;
            std::function<void(std::uint32_t, const std::any&)> action;
        };
        // The ticker pass it fires in: it counts one per update from the one after its
        // creation and fires when the count has passed its frame count.
        std::uint64_t duePass = 0;
        std::uint64_t order = 0;  // creation order, for the newest first among equals
        std::uint32_t typeId = 0;
        std::shared_ptr<const Shared> shared;
    };
    // The heap order of the ticker queue: true when a fires after b.
    static bool FiresAfter(const Ticker& a, const Ticker& b) {
        return a.duePass != b.duePass ? a.duePass > b.duePass : a.order < b.order;
    }

    std::shared_ptr<TimerInfo> Add(std::shared_ptr<TimerInfo> timer, float expires, float interval,
                                   bool runNow, std::function<void()> call = {});
    void MarkExpired(TimerSlot& slot);
    void Fire(const TimerSlot& slot, std::uint8_t state, PassHandler& lua);
    static void FireLua(const TimerSlot& slot, PassHandler& pass);
    const TimerSlot& SlotOf(const TimerInfo& timer) const { return timers_[timer.slot_]; }
    // Leaves the table: its counters copied back, its Lua references released.
    static void Detach(TimerSlot& slot);
    static void DisposeTimer(TimerInfo& timer);
    // Drops the timers marked expired (and those cleared) once no pass walks them.
    void SweepTimers();

    mutable std::mutex mlock_;
    StableSlots<TimerSlot> timers_;
    std::vector<Ticker> tickers_;     // a heap by FiresAfter
    std::uint64_t tickerPasses_ = 0;  // ticker passes begun
    std::uint64_t tickersMade_ = 0;
    // Timers below this index were dropped by ClearAllTimer during a pass; they go when
    // it ends.
    std::size_t clearedTimers_ = 0;
    std::size_t expiringTimers_ = 0;
    bool timerPassRuns_ = false;
    bool tickerPassRuns_ = false;
    // Counts ClearAllTimer calls: a pass that sees it change ends.
    std::atomic<std::uint64_t> clears_ = 0;
};

}  // namespace core::gameutil
