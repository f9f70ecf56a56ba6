#include "core/gameutil/CTimer.h"

#include <exception>
#include <string>
#include <utility>

#include "core/manager/GameManager.h"
#include "platform/log/Log.h"
#include "platform/lua/ProtectedCall.h"

namespace core::gameutil {

namespace {

// The registry's handle on the instance: the registry owns what it holds, the instance
// lives for the process.
class CTimerUpdater : public BaseObject {
  public:
    explicit CTimerUpdater(CTimer& timer) : timer_(timer) {}
    void Initialize() override {
        timer_.Initialize();
        isOnUpdate = timer_.isOnUpdate;
    }
    void OnUpdate(float deltaTime) override { timer_.OnUpdate(deltaTime); }
    void OnDispose() override { timer_.OnDispose(); }

  private:
    CTimer& timer_;
};

// Walks the first count entries last to first while visit returns true. An exception out
// of a callback is logged and the walk goes on with the next entry, if goOn() still
// allows it; the try sits outside the loop, so the walk itself pays nothing for it.
template <class Slots, class Visit, class GoOn>
void WalkContained(const char* what, Slots& slots, std::size_t count, Visit&& visit, GoOn&& goOn) {
    std::size_t remaining = count;
    while (remaining > 0) {
        try {
            slots.VisitBackward(remaining, [&](auto& entry) {
                --remaining;
                return visit(entry);
            });
            return;
        } catch (const std::exception& e) {
            platform::log::Error(std::string("CTimer: ") + what + " failed: " + e.what());
        } catch (...) {
            platform::log::Error(std::string("CTimer: ") + what + " failed");
        }
        if (!goOn()) {
            return;
        }
    }
}

constexpr std::uint8_t kSharp = 1;
constexpr std::uint8_t kSharp1 = 2;
constexpr std::uint8_t kLua = 4;

// The flags another thread may set under the lock while a pass reads them without it.
bool Load(bool& flag) {
    return std::atomic_ref<bool>(flag).load(std::memory_order_relaxed);
}
void Store(bool& flag, bool value) {
    std::atomic_ref<bool>(flag).store(value, std::memory_order_relaxed);
}

class PassFlag {
  public:
    explicit PassFlag(bool& flag) : flag_(flag) { flag_ = true; }
    PassFlag(const PassFlag&) = delete;
    PassFlag& operator=(const PassFlag&) = delete;
    ~PassFlag() { flag_ = false; }

  private:
    bool& flag_;
};

}  // namespace

// The traceback handler kept on a Lua state's stack for the Lua timers of one pass, so
// each call pushes only its function and arguments.
class PassHandler {
  public:
    PassHandler() = default;
    PassHandler(const PassHandler&) = delete;
    PassHandler& operator=(const PassHandler&) = delete;
    ~PassHandler() { Release(); }

    int For(lua_State* L) {
        if (L != L_) {
            Release();
            L_ = L;
            top_ = lua_gettop(L);
            platform::lua::PushTracebackHandler(L);
        }
        return top_ + 1;
    }

  private:
    void Release() {
        if (L_ != nullptr) {
            lua_settop(L_, top_);
            L_ = nullptr;
        }
    }
    lua_State* L_ = nullptr;
    int top_ = 0;
};

float TimerInfo::expire() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).expire : expire_;
}
float TimerInfo::tick() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).tick : tick_;
}
float TimerInfo::interval() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).interval : interval_;
}

CTimer::~CTimer() {
    ClearAllTimer();
}

CTimer& CTimer::Create() {
    static CTimer instance;
    auto& registry = manager::GameManager::Instance();
    if (registry.GetExtManager("CTimer") == nullptr) {
        auto updater = std::make_unique<CTimerUpdater>(instance);
        updater->Initialize();
        registry.AddExtManager("CTimer", std::move(updater));
    }
    return instance;
}

void CTimer::OnUpdate(float deltaTime) {
    OnTimer(deltaTime);
    OnTicker(deltaTime);
}

std::shared_ptr<TimerInfo> CTimer::Add(std::shared_ptr<TimerInfo> timer, float expires,
                                       float interval, bool runNow, std::function<void()> call) {
    TimerSlot slot;
    slot.interval = interval;
    slot.expire = expires;
    slot.tick = runNow ? interval : 0.0f;
    slot.calls = static_cast<std::uint8_t>((timer->sharpfunc ? kSharp : 0) | (call ? kSharp1 : 0) |
                                           (timer->luaFunc.alive() ? kLua : 0));
    if (timer->luaFunc.alive()) {
        TimerSlot::LuaCall& lua = slot.lua;
        lua.L = timer->luaFunc.state();
        lua.func = timer->luaFunc.registryNumber();
        lua.self = timer->luaself.registryNumber();
        lua.param = timer->luaParam.alive() ? timer->luaParam.registryNumber() : LUA_NOREF;
        lua.alive = timer->luaFunc.aliveToken();
    }
    slot.call = std::move(call);
    slot.info = timer;
    const std::lock_guard lock(mlock_);
    timer->owner_ = this;
    timer->slot_ = static_cast<std::uint32_t>(timers_.size());
    timers_.push_back(std::move(slot));
    return timer;
}

std::shared_ptr<TimerInfo> CTimer::AddTimer(float expires, float interval,
                                            std::function<void()> func, bool runNow) {
    return Add(std::make_shared<TimerInfo>(), expires, interval, runNow, std::move(func));
}

std::shared_ptr<TimerInfo> CTimer::AddTimer(float expires, float interval,
                                            std::function<void(const std::any&)> func,
                                            std::any param, bool runNow) {
    auto timer = std::make_shared<TimerInfo>();
    timer->sharpfunc = std::move(func);
    timer->param = std::move(param);
    return Add(std::move(timer), expires, interval, runNow);
}

std::shared_ptr<TimerInfo> CTimer::AddLuaTimer(float expires, float interval,
                                               platform::lua::LuaRef self,
                                               platform::lua::LuaFunction func,
                                               platform::lua::LuaRef param, bool runNow) {
    auto timer = std::make_shared<TimerInfo>();
    timer->luaself = std::move(self);
    timer->luaFunc = std::move(func);
    // A nil argument is kept as none, so firing tells the two forms apart without a look
    // into the state.
    if (!param.isNil()) {
        timer->luaParam = std::move(param);
    }
    return Add(std::move(timer), expires, interval, runNow);
}

// Under mlock_. Once only: a one-shot that removes itself in its callback is disposed once.
void CTimer::MarkExpired(TimerSlot& slot) {
    if (Load(slot.expiring)) {
        return;
    }
    Store(slot.expiring, true);
    slot.info->expiring_.store(true, std::memory_order_relaxed);
    ++expiringTimers_;
}

void CTimer::RemoveTimer(const std::shared_ptr<TimerInfo>& timer) {
    if (timer == nullptr) {
        return;
    }
    const std::lock_guard lock(mlock_);
    if (timer->owner_ == this) {
        MarkExpired(timers_[timer->slot_]);
    }
}

void CTimer::CreateTicker(const std::map<std::uint32_t, std::uint32_t>& kv, std::any param,
                          std::function<void(std::uint32_t, const std::any&)> action) {
    const auto shared =
        std::make_shared<const Ticker::Shared>(Ticker::Shared{std::move(param), std::move(action)});
    const std::lock_guard lock(mlock_);
    for (const auto& [typeId, frameCount] : kv) {
        Ticker ticker;
        ticker.typeId = typeId;
        ticker.frameCount = frameCount;
        ticker.shared = shared;
        tickers_.push_back(std::move(ticker));
    }
}

void CTimer::ClearAllTimer() {
    {
        const std::lock_guard lock(mlock_);
        ++clears_;
        // A pass may be walking these: they are marked now and go when it is over.
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            MarkExpired(timers_[i]);
        }
        clearedTimers_ = timers_.size();
        for (std::size_t i = 0; i < tickers_.size(); ++i) {
            Ticker& t = tickers_[i];
            if (!Load(t.fired)) {
                Store(t.fired, true);
                ++firedTickers_;
            }
        }
        clearedTickers_ = tickers_.size();
    }
    if (!timerPassRuns_) {
        SweepTimers();
    }
    if (!tickerPassRuns_) {
        SweepTickers();
    }
}

void CTimer::Detach(TimerSlot& slot) {
    TimerInfo& info = *slot.info;
    info.tick_ = slot.tick;
    info.interval_ = slot.interval;
    info.expire_ = slot.expire;
    info.owner_ = nullptr;
    slot.call = nullptr;
    slot.lua = {};
}

void CTimer::DisposeTimer(TimerInfo& timer) {
    if (timer.disposed_) {
        return;
    }
    timer.disposed_ = true;
    timer.luaself = platform::lua::LuaRef();
    timer.luaFunc = platform::lua::LuaFunction();
}

void CTimer::SweepTimers() {
    std::vector<std::shared_ptr<TimerInfo>> gone;
    {
        const std::lock_guard lock(mlock_);
        if (expiringTimers_ == 0) {
            return;
        }
        gone.reserve(expiringTimers_);
        timers_.Compact(
            [&](TimerSlot& slot) {
                if (!Load(slot.expiring)) {
                    return true;
                }
                Detach(slot);
                gone.push_back(std::move(slot.info));
                return false;
            },
            [](TimerSlot& slot, std::size_t index) {
                slot.info->slot_ = static_cast<std::uint32_t>(index);
            });
        expiringTimers_ = 0;
        clearedTimers_ = 0;
    }
    // Released outside the lock: a reference's release may run Lua code.
    for (auto& timer : gone) {
        DisposeTimer(*timer);
    }
}

void CTimer::SweepTickers() {
    std::vector<std::shared_ptr<const Ticker::Shared>> gone;
    {
        const std::lock_guard lock(mlock_);
        if (firedTickers_ == 0) {
            return;
        }
        gone.reserve(firedTickers_);
        tickers_.Compact(
            [&](Ticker& t) {
                if (!Load(t.fired)) {
                    return true;
                }
                gone.push_back(std::move(t.shared));
                return false;
            },
            [](Ticker&, std::size_t) {});
        firedTickers_ = 0;
        clearedTickers_ = 0;
    }
}

void CTimer::Fire(const TimerSlot& slot, PassHandler& lua) {
    TimerInfo& timer = *slot.info;
    if ((slot.calls & kSharp) != 0) {
        timer.sharpfunc(timer.param);
    }
    if ((slot.calls & kSharp1) != 0) {
        slot.call();
    }
    if ((slot.calls & kLua) != 0) {
        FireLua(slot.lua, lua);
    }
}

// Straight on the state: the references are the handle's, the traceback handler the
// pass's, and an error leaves the handler in place for the next timer.
void CTimer::FireLua(const TimerSlot::LuaCall& call, PassHandler& pass) {
    if (call.alive.expired()) {
        return;
    }
    lua_State* L = call.L;
    const int handler = pass.For(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call.func);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call.self);
    int nargs = 1;
    if (call.param != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, call.param);
        nargs = 2;
    }
    if (lua_pcall(L, nargs, 0, handler) != 0) {
        const char* message = lua_tostring(L, -1);
        platform::log::Error(std::string("CTimer: a Lua timer failed: ") +
                             (message != nullptr ? message : "unknown Lua error"));
        lua_settop(L, handler);
    }
}

void CTimer::OnTimer(float deltaTime) {
    if (timerPassRuns_) {
        return;  // a callback updating the service again: the outer pass goes on
    }
    std::size_t count = 0;
    std::uint64_t clears = 0;
    {
        const std::lock_guard lock(mlock_);
        count = timers_.size();
        clears = clears_;
    }
    {
        // Timers added from here on sit past count: they are seen from the next update.
        const PassFlag pass(timerPassRuns_);
        PassHandler lua;
        // Only a callback (or another thread) clears, so the count is checked after each.
        const auto notCleared = [&] { return clears_.load(std::memory_order_relaxed) == clears; };
        WalkContained(
            "a timer's callback", timers_, count,
            [&](TimerSlot& slot) {
                if (Load(slot.expiring)) {
                    return true;
                }
                slot.tick += deltaTime;
                if (slot.expire > 0.0f) {
                    if (slot.expire > slot.tick) {
                        return true;
                    }
                    const std::lock_guard lock(mlock_);
                    MarkExpired(slot);
                } else if (slot.tick >= slot.interval) {
                    slot.tick = 0.0f;  // the overshoot is dropped
                } else {
                    return true;
                }
                // The common kinds, called here rather than through Fire.
                if (slot.calls == kSharp1) {
                    slot.call();
                } else if (slot.calls == kLua) {
                    FireLua(slot.lua, lua);
                } else {
                    Fire(slot, lua);
                }
                return notCleared();
            },
            notCleared);
    }
    SweepTimers();
}

void CTimer::OnTicker(float) {
    if (tickerPassRuns_) {
        return;
    }
    std::size_t count = 0;
    std::uint64_t clears = 0;
    {
        const std::lock_guard lock(mlock_);
        count = tickers_.size();
        clears = clears_;
    }
    {
        const PassFlag pass(tickerPassRuns_);
        const auto notCleared = [&] { return clears_.load(std::memory_order_relaxed) == clears; };
        WalkContained(
            "a ticker's action", tickers_, count,
            [&](Ticker& ticker) {
                if (Load(ticker.fired)) {
                    return true;
                }
                if (ticker.refCount != ticker.frameCount) {
                    ++ticker.refCount;
                    return true;
                }
                {
                    const std::lock_guard lock(mlock_);
                    Store(ticker.fired, true);
                    ++firedTickers_;
                }
                const auto& shared = *ticker.shared;
                if (shared.action) {
                    shared.action(ticker.typeId, shared.param);
                }
                return notCleared();
            },
            notCleared);
    }
    SweepTickers();
}

std::size_t CTimer::timerCount() const {
    const std::lock_guard lock(mlock_);
    return timers_.size() - clearedTimers_;
}

std::size_t CTimer::tickerCount() const {
    const std::lock_guard lock(mlock_);
    return tickers_.size() - clearedTickers_;
}

}  // namespace core::gameutil
