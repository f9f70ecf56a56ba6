#include "core/gameutil/CTimer.h"

#include <algorithm>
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

// Logs the exception being handled as the failure of what.
void LogFailure(const char* what) {
    try {
        throw;
    } catch (const std::exception& e) {
        platform::log::Error(std::string("CTimer: ") + what + " failed: " + e.what());
    } catch (...) {
        platform::log::Error(std::string("CTimer: ") + what + " failed");
    }
}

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
        } catch (...) {
            LogFailure(what);
        }
        if (!goOn()) {
            return;
        }
    }
}

// A timer slot's state bits.
constexpr std::uint8_t kSharp = 1;   // a callback with the timer's argument
constexpr std::uint8_t kSharp1 = 2;  // a callback without argument
constexpr std::uint8_t kLua = 4;     // a Lua function
constexpr std::uint8_t kOneShot = 8;
constexpr std::uint8_t kExpiring = 16;

// The state another thread may change under the lock while a pass reads it without it.
std::uint8_t Load(std::uint8_t& state) {
    return std::atomic_ref<std::uint8_t>(state).load(std::memory_order_relaxed);
}
void Store(std::uint8_t& state, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(state).store(value, std::memory_order_relaxed);
}

// Marks a pass as running for its scope, under the lock: a sweep asked for by another
// thread must see it, and a callback updating the service again must not start a second.
class PassFlag {
  public:
    PassFlag(std::mutex& lock, bool& flag) : lock_(lock), flag_(flag) {
        const std::lock_guard guard(lock_);
        entered_ = !flag_;
        flag_ = true;
    }
    PassFlag(const PassFlag&) = delete;
    PassFlag& operator=(const PassFlag&) = delete;
    ~PassFlag() {
        if (entered_) {
            const std::lock_guard guard(lock_);
            flag_ = false;
        }
    }
    // False for a nested pass: the outer one goes on.
    bool entered() const { return entered_; }

  private:
    std::mutex& lock_;
    bool& flag_;
    bool entered_ = false;
};

// Out of the firing path, so that path keeps a small frame.
[[gnu::noinline, gnu::cold]] void LogLuaError(lua_State* L, int handler) {
    const char* message = lua_tostring(L, -1);
    platform::log::Error(std::string("CTimer: a Lua timer failed: ") +
                         (message != nullptr ? message : "unknown Lua error"));
    lua_settop(L, handler);
}

}  // namespace

// The traceback handler kept on a Lua state's stack for the Lua timers of one pass, so
// each call pushes only its function and arguments. It keeps the state's life token: a
// callback may close the state, and nothing is touched on it after that.
class PassHandler {
  public:
    PassHandler() = default;
    PassHandler(const PassHandler&) = delete;
    PassHandler& operator=(const PassHandler&) = delete;
    ~PassHandler() { Release(); }

    // The handler's index on L, or 0 when L is closed. alive() gives L's life token; it is
    // asked for only when the state changes, so the common case reads nothing more.
    template <class Alive>
    int For(lua_State* L, Alive&& alive) {
        if (L != L_) [[unlikely]] {
            return Switch(L, alive());
        }
        if (alive_.expired()) [[unlikely]] {
            L_ = nullptr;
            return 0;
        }
        return top_ + 1;
    }

  private:
    [[gnu::noinline]] int Switch(lua_State* L, const std::weak_ptr<const char>& alive) {
        Release();
        if (alive.expired()) {
            return 0;
        }
        L_ = L;
        alive_ = alive;
        top_ = lua_gettop(L);
        platform::lua::PushTracebackHandler(L);
        return top_ + 1;
    }

    void Release() {
        if (L_ != nullptr && !alive_.expired()) {
            lua_settop(L_, top_);
        }
        L_ = nullptr;
    }
    lua_State* L_ = nullptr;
    std::weak_ptr<const char> alive_;
    int top_ = 0;
};

float TimerInfo::expire() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).cold->expire : expire_;
}
float TimerInfo::tick() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).tick : tick_;
}
float TimerInfo::interval() const {
    return owner_ != nullptr ? owner_->SlotOf(*this).cold->interval : interval_;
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
    slot.cold = std::make_unique<TimerCold>();
    TimerCold& cold = *slot.cold;
    cold.interval = interval;
    cold.expire = expires;
    const bool oneShot = expires > 0.0f;
    slot.due = oneShot ? expires : interval;
    slot.tick = runNow ? interval : 0.0f;
    slot.state =
        static_cast<std::uint8_t>((timer->sharpfunc ? kSharp : 0) | (call ? kSharp1 : 0) |
                                  (timer->luaFunc.alive() ? kLua : 0) | (oneShot ? kOneShot : 0));
    if (timer->luaFunc.alive()) {
        slot.luaState = timer->luaFunc.state();
        slot.luaFunc = timer->luaFunc.registryNumber();
        slot.luaSelf = timer->luaself.registryNumber();
        slot.luaParam = timer->luaParam.alive() ? timer->luaParam.registryNumber() : LUA_NOREF;
        cold.luaAlive = timer->luaFunc.aliveToken();
    }
    slot.call = std::move(call);
    cold.info = timer;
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
    const std::uint8_t state = Load(slot.state);
    if ((state & kExpiring) != 0) {
        return;
    }
    Store(slot.state, static_cast<std::uint8_t>(state | kExpiring));
    slot.cold->info->expiring_.store(true, std::memory_order_relaxed);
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
        // Made during a pass or between passes, it is first counted by the next pass.
        ticker.duePass = tickerPasses_ + 1 + frameCount;
        ticker.order = tickersMade_++;
        ticker.typeId = typeId;
        ticker.shared = shared;
        tickers_.push_back(std::move(ticker));
        std::push_heap(tickers_.begin(), tickers_.end(), &FiresAfter);
    }
}

void CTimer::ClearAllTimer() {
    std::vector<Ticker> tickers;
    {
        const std::lock_guard lock(mlock_);
        ++clears_;
        // A pass may be walking these: they are marked now and go when it is over.
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            MarkExpired(timers_[i]);
        }
        clearedTimers_ = timers_.size();
        tickers.swap(tickers_);
    }
    SweepTimers();
    // The tickers' arguments are released here, outside the lock.
}

void CTimer::Detach(TimerSlot& slot) {
    TimerInfo& info = *slot.cold->info;
    info.tick_ = slot.tick;
    info.interval_ = slot.cold->interval;
    info.expire_ = slot.cold->expire;
    info.owner_ = nullptr;
    slot.call = nullptr;
    slot.luaState = nullptr;
    slot.cold->luaAlive.reset();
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
        if (timerPassRuns_ || expiringTimers_ == 0) {
            return;  // a running pass sweeps when it ends
        }
        gone.reserve(expiringTimers_);
        timers_.Compact(
            [&](TimerSlot& slot) {
                if ((Load(slot.state) & kExpiring) == 0) {
                    return true;
                }
                Detach(slot);
                gone.push_back(std::move(slot.cold->info));
                return false;
            },
            [](TimerSlot& slot, std::size_t index) {
                slot.cold->info->slot_ = static_cast<std::uint32_t>(index);
            });
        expiringTimers_ = 0;
        clearedTimers_ = 0;
    }
    // Released outside the lock: a reference's release may run Lua code.
    for (auto& timer : gone) {
        DisposeTimer(*timer);
    }
}

// Straight on the state: the references are the handle's, the traceback handler the
// pass's, and an error leaves the handler in place for the next timer.
[[gnu::always_inline]] inline void CTimer::FireLua(const TimerSlot& slot, PassHandler& pass) {
    lua_State* L = slot.luaState;
    const int handler =
        pass.For(L, [&slot]() -> const std::weak_ptr<const char>& { return slot.cold->luaAlive; });
    if (handler == 0) {
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.luaFunc);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.luaSelf);
    int nargs = 1;
    if (slot.luaParam != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot.luaParam);
        nargs = 2;
    }
    if (lua_pcall(L, nargs, 0, handler) != 0) [[unlikely]] {
        LogLuaError(L, handler);
    }
}

void CTimer::Fire(const TimerSlot& slot, std::uint8_t state, PassHandler& lua) {
    TimerInfo& timer = *slot.cold->info;
    if ((state & kSharp) != 0) {
        timer.sharpfunc(timer.param);
    }
    if ((state & kSharp1) != 0) {
        slot.call();
    }
    if ((state & kLua) != 0) {
        FireLua(slot, lua);
    }
}

void CTimer::OnTimer(float deltaTime) {
    {
        const PassFlag pass(mlock_, timerPassRuns_);
        if (!pass.entered()) {
            return;
        }
        std::size_t count = 0;
        std::uint64_t clears = 0;
        {
            const std::lock_guard lock(mlock_);
            count = timers_.size();
            clears = clears_;
        }
        // Timers added from here on sit past count: they are seen from the next update.
        PassHandler lua;
        // After a callback throws, the walk goes on unless that callback cleared the lists.
        const auto notCleared = [&] { return clears_.load(std::memory_order_relaxed) == clears; };
        WalkContained(
            "a timer's callback", timers_, count,
            [&](TimerSlot& slot) {
                const std::uint8_t state = Load(slot.state);
                if ((state & kExpiring) != 0) {
                    return true;
                }
                slot.tick += deltaTime;
                if (!(slot.tick >= slot.due)) {
                    return true;
                }
                // A clear from a callback marks every timer of the pass expiring, so the
                // walk fires none of them after it. The overshoot of a repeating timer is
                // dropped. The common kinds are called here rather than through Fire.
                if (state == kLua) {
                    slot.tick = 0.0f;
                    FireLua(slot, lua);
                } else if (state == kSharp1) {
                    slot.tick = 0.0f;
                    slot.call();
                } else {
                    if ((state & kOneShot) != 0) {
                        const std::lock_guard lock(mlock_);
                        MarkExpired(slot);
                    } else {
                        slot.tick = 0.0f;
                    }
                    Fire(slot, state, lua);
                }
                return true;
            },
            notCleared);
    }
    SweepTimers();
}

void CTimer::OnTicker(float) {
    const PassFlag pass(mlock_, tickerPassRuns_);
    if (!pass.entered()) {
        return;
    }
    std::uint64_t clears = 0;
    std::uint64_t now = 0;
    {
        const std::lock_guard lock(mlock_);
        now = ++tickerPasses_;
        clears = clears_;
    }
    // One due ticker at a time, taken under the lock: its action may make or clear
    // tickers, and a throw loses none of the others.
    while (clears_.load(std::memory_order_relaxed) == clears) {
        Ticker ticker;
        {
            const std::lock_guard lock(mlock_);
            if (tickers_.empty() || tickers_.front().duePass > now) {
                return;
            }
            std::pop_heap(tickers_.begin(), tickers_.end(), &FiresAfter);
            ticker = std::move(tickers_.back());
            tickers_.pop_back();
        }
        const auto& shared = *ticker.shared;
        if (!shared.action) {
            continue;
        }
        try {
            shared.action(ticker.typeId, shared.param);
        } catch (...) {
            LogFailure("a ticker's action");
        }
    }
}

std::size_t CTimer::timerCount() const {
    const std::lock_guard lock(mlock_);
    return timers_.size() - clearedTimers_;
}

std::size_t CTimer::tickerCount() const {
    const std::lock_guard lock(mlock_);
    return tickers_.size();
}

}  // namespace core::gameutil
