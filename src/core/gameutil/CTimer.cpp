#include "core/gameutil/CTimer.h"

#include <exception>
#include <string>
#include <utility>

#include "core/manager/GameManager.h"
#include "platform/log/Log.h"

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

// Runs one callback; an error is logged with its traceback and goes no further.
template <class F>
void Contained(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        platform::log::Error(std::string("CTimer: ") + what + " failed: " + e.what());
    } catch (...) {
        platform::log::Error(std::string("CTimer: ") + what + " failed");
    }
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

CTimer::~CTimer() {
    ClearAllTimer();
    Bury();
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
                                       float interval, bool runNow) {
    timer->interval = interval;
    timer->expire = expires;
    timer->tick = runNow ? interval : 0.0f;
    const std::lock_guard lock(mlock_);
    timers_.push_back(timer);
    return timer;
}

std::shared_ptr<TimerInfo> CTimer::AddTimer(float expires, float interval,
                                            std::function<void()> func, bool runNow) {
    auto timer = std::make_shared<TimerInfo>();
    timer->sharpfunc1 = std::move(func);
    return Add(std::move(timer), expires, interval, runNow);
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

void CTimer::MarkExpired(TimerInfo& timer) {
    const std::lock_guard lock(mlock_);
    // Once only: a one-shot that removes itself in its callback is disposed once.
    if (!timer.expiring_.exchange(true, std::memory_order_relaxed)) {
        expireTimers_.push_back(timer.shared_from_this());
    }
}

void CTimer::RemoveTimer(const std::shared_ptr<TimerInfo>& timer) {
    if (timer != nullptr) {
        MarkExpired(*timer);
    }
}

void CTimer::CreateTicker(const std::map<std::uint32_t, std::uint32_t>& kv, std::any param,
                          std::function<void(std::uint32_t, const std::any&)> action) {
    const std::lock_guard lock(mlock_);
    for (const auto& [typeId, frameCount] : kv) {
        auto ticker = std::make_unique<TickerInfo>();
        ticker->typeId = typeId;
        ticker->frameCount = frameCount;
        ticker->param = param;
        ticker->action = action;
        tickers_.push_back(std::move(ticker));
    }
}

void CTimer::ClearAllTimer() {
    {
        const std::lock_guard lock(mlock_);
        ++clears_;
        // A pass may be walking these: they are let go once it is over.
        for (auto& timer : timers_) {
            droppedTimers_.push_back(std::move(timer));
        }
        for (auto& ticker : tickers_) {
            droppedTickers_.push_back(std::move(ticker));
        }
        for (auto& timer : expireTimers_) {
            droppedTimers_.push_back(std::move(timer));
        }
        timers_.clear();
        tickers_.clear();
        expireTimers_.clear();
        expiredTickers_ = 0;
    }
    Bury();
}

void CTimer::Bury() {
    if (timerPassRuns_ || tickerPassRuns_) {
        return;
    }
    std::vector<std::shared_ptr<TimerInfo>> timers;
    std::vector<std::unique_ptr<TickerInfo>> tickers;
    {
        const std::lock_guard lock(mlock_);
        timers.swap(droppedTimers_);
        tickers.swap(droppedTickers_);
    }
    // Released outside the lock: a reference's release may run Lua code (__gc).
    for (auto& timer : timers) {
        DisposeTimer(*timer);
    }
}

void CTimer::DisposeTimer(TimerInfo& timer) {
    if (timer.disposed_) {
        return;
    }
    timer.disposed_ = true;
    timer.luaself = platform::lua::LuaRef();
    timer.luaFunc = platform::lua::LuaFunction();
}

void CTimer::Fire(TimerInfo& timer) {
    if (timer.sharpfunc) {
        Contained("a timer's callback", [&] { timer.sharpfunc(timer.param); });
    }
    if (timer.sharpfunc1) {
        Contained("a timer's callback", [&] { timer.sharpfunc1(); });
    }
    if (timer.luaFunc.alive()) {
        Contained("a Lua timer", [&] {
            if (!timer.luaParam.alive()) {
                timer.luaFunc.Call(timer.luaself);
            } else {
                timer.luaFunc.Call(timer.luaself, timer.luaParam);
            }
        });
    }
}

void CTimer::OnTimer(float deltaTime) {
    if (timerPassRuns_) {
        return;  // a callback updating the service again: the outer pass goes on
    }
    std::uint64_t clears = 0;
    {
        const std::lock_guard lock(mlock_);
        timerPass_.resize(timers_.size());
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            timerPass_[i] = timers_[i].get();
        }
        clears = clears_;
    }
    {
        const PassFlag pass(timerPassRuns_);
        for (std::size_t i = timerPass_.size(); i-- > 0;) {
            if (clears_ != clears) {
                break;  // cleared by a callback: nothing left to visit
            }
            TimerInfo& timer = *timerPass_[i];
            if (timer.expired()) {
                continue;
            }
            timer.tick += deltaTime;
            if (timer.expire > 0.0f) {
                if (timer.expire <= timer.tick) {
                    MarkExpired(timer);
                    Fire(timer);
                }
            } else if (timer.tick >= timer.interval) {
                timer.tick = 0.0f;  // the overshoot is dropped
                Fire(timer);
            }
        }
    }
    std::vector<std::shared_ptr<TimerInfo>> finished;
    {
        const std::lock_guard lock(mlock_);
        if (!expireTimers_.empty()) {
            std::erase_if(timers_,
                          [](const std::shared_ptr<TimerInfo>& t) { return t->expired(); });
            finished.swap(expireTimers_);
        }
    }
    for (auto& timer : finished) {
        DisposeTimer(*timer);
    }
    Bury();
}

void CTimer::OnTicker(float) {
    if (tickerPassRuns_) {
        return;
    }
    std::uint64_t clears = 0;
    {
        const std::lock_guard lock(mlock_);
        tickerPass_.resize(tickers_.size());
        for (std::size_t i = 0; i < tickers_.size(); ++i) {
            tickerPass_[i] = tickers_[i].get();
        }
        clears = clears_;
    }
    {
        const PassFlag pass(tickerPassRuns_);
        for (std::size_t i = tickerPass_.size(); i-- > 0;) {
            if (clears_ != clears) {
                break;
            }
            TickerInfo& ticker = *tickerPass_[i];
            if (ticker.fired_) {
                continue;
            }
            if (ticker.refCount == ticker.frameCount) {
                {
                    const std::lock_guard lock(mlock_);
                    ticker.fired_ = true;
                    ++expiredTickers_;
                }
                if (ticker.action) {
                    Contained("a ticker's action",
                              [&] { ticker.action(ticker.typeId, ticker.param); });
                }
            } else {
                ++ticker.refCount;
            }
        }
    }
    {
        const std::lock_guard lock(mlock_);
        if (expiredTickers_ != 0) {
            std::erase_if(tickers_, [](const std::unique_ptr<TickerInfo>& t) { return t->fired_; });
            expiredTickers_ = 0;
        }
    }
    Bury();
}

std::size_t CTimer::timerCount() const {
    const std::lock_guard lock(mlock_);
    return timers_.size();
}

std::size_t CTimer::tickerCount() const {
    const std::lock_guard lock(mlock_);
    return tickers_.size();
}

}  // namespace core::gameutil
