// The timer service as scripts see it: core.gameutil.CTimer, reached through Create(),
// and the timers it hands out, core.gameutil.TimerInfo.
#include <lua.hpp>

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/gameutil/CTimer.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/Integers.h"

namespace core::gameutil {

// The handle scripts hold on the one service.
struct CTimerHandle {};

// A timer as scripts hold it: the timer itself, shared with the service.
struct SharedTimerInfo {
    // Shared ownership lets a script keep reading a timer after the service has dropped it, since
    // the service copies the counters back into the object first.
    std::shared_ptr<TimerInfo> timer;
};

}  // namespace core::gameutil

namespace {

using core::gameutil::CTimer;
using core::gameutil::CTimerHandle;
using core::gameutil::SharedTimerInfo;
using core::gameutil::TimerInfo;
using platform::lua::LuaFunction;
using platform::lua::LuaRef;
using platform::lua::LuaTable;

// The entries of a Lua table { [typeId] = frameCount }; keys or counts that are not
// whole numbers from 0 to 2^32 - 1 are refused.
std::map<std::uint32_t, std::uint32_t> TickerMap(const LuaTable& kv) {
    lua_State* L = kv.state();
    std::map<std::uint32_t, std::uint32_t> out;
    // The table stays on the stack for the whole walk, so at each step it lies below the key at -2
    // and the value at -1.
    kv.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The raw type is tested because lua_tonumber accepts numeric strings, and converting a
        // string key in place would confuse lua_next.
        const bool fits = lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER;
        const double key = fits ? lua_tonumber(L, -2) : -1.0;
        const double count = fits ? lua_tonumber(L, -1) : -1.0;
        // Only the value goes; lua_next needs the key to find the next entry.
        lua_pop(L, 1);
        constexpr double kMax = 4294967295.0;
        // The range is tested before the casts, since converting a negative or huge double to an
        // integer is undefined; NaN fails the first comparison. A count of 2.5 becomes 2, compares
        // unequal and is refused.
        if (!(key >= 0.0 && key <= kMax &&
              key == static_cast<double>(static_cast<std::uint64_t>(key)) && count >= 0.0 &&
              count <= kMax && count == static_cast<double>(static_cast<std::uint64_t>(count)))) {
            // Key and table are popped before the throw, leaving the stack as it was found.
            lua_pop(L, 2);
            throw platform::lua::BindingError(
                "CreateTicker: kv maps whole numbers (typeId) to whole numbers (frameCount)");
        }
        // The map sorts what lua_next yields in no set order. For { [7] = 2, [3] = 2 }
        // CreateTicker makes 3 and then 7; both fall due in the third ticker pass from then, where
        // 7 fires first as the newer.
        out[static_cast<std::uint32_t>(key)] = static_cast<std::uint32_t>(count);
    }
    // The last lua_next has already popped the key, so only the table is left.
    lua_pop(L, 1);
    return out;
}

SharedTimerInfo AddLua(CTimerHandle&, float expires, float interval, LuaRef self, LuaFunction func,
                       LuaRef param, bool runNow) {
    return SharedTimerInfo{CTimer::Create().AddLuaTimer(expires, interval, std::move(self),
                                                        std::move(func), std::move(param), runNow)};
}

SharedTimerInfo AddPlain(CTimerHandle&, float expires, float interval, std::function<void()> func,
                         bool runNow) {
    return SharedTimerInfo{CTimer::Create().AddTimer(expires, interval, std::move(func), runNow)};
}

void Remove(CTimerHandle&, std::optional<SharedTimerInfo> timer) {
    if (timer.has_value()) {
        CTimer::Create().RemoveTimer(timer->timer);
    }
}

void Tickers(CTimerHandle&, LuaTable kv, LuaRef param, LuaFunction action) {
    // The whole table is checked before any ticker is made, so a bad entry throws with none
    // created.
    const auto entries = TickerMap(kv);
    CTimer::Create().CreateTicker(
        entries, std::any(std::move(param)),
        [action = std::move(action)](std::uint32_t typeId, const std::any& p) {
            // The cast must name exactly the type stored in the std::any above; any other would
            // throw std::bad_any_cast on each firing.
            action.Call(typeId, std::any_cast<const LuaRef&>(p));
        });
}

// Constness of the wrapper does not reach the timer, which is how the name setter can write
// through it. The pointer must not be null.
TimerInfo& T(const SharedTimerInfo& s) {
    return *s.timer;
}

}  // namespace

// The handle is empty: each method goes through CTimer::Create(), which also puts the updater back
// in the registry if it is gone. OnUpdate called from a timer's callback skips the nested timer
// pass but still runs a ticker pass.
WL_DECLARE_CLASS(CTimerHandle, "core.gameutil.CTimer") {
    c.StaticMethod("Create",
                   [] {
                       CTimer::Create();
                       return CTimerHandle{};
                   })
        .StaticProperty("instance",
                        [] {
                            CTimer::Create();
                            return CTimerHandle{};
                        })
        .Method("AddLuaTimer", &AddLua, {"expires", "interval", "self", "func", "param", "runNow"})
        .Method("AddTimer", &AddPlain, {"expires", "interval", "func", "runNow"})
        .Method("RemoveTimer", &Remove, {"timer"})
        .Method("CreateTicker", &Tickers, {"kv", "param", "action"})
        .Method("ClearAllTimer", [](CTimerHandle&) { CTimer::Create().ClearAllTimer(); })
        .Method("OnUpdate",
                [](CTimerHandle&, float deltaTime) { CTimer::Create().OnUpdate(deltaTime); },
                {"deltaTime"})
        .Property("timerCount", [](const CTimerHandle&) { return CTimer::Create().timerCount(); })
        .Property("tickerCount",
                  [](const CTimerHandle&) { return CTimer::Create().tickerCount(); });
}

// Two wrappers are equal when they share one timer, whatever their counters say. Only name has a
// setter; the rest is read from the service's table while the timer runs and from the timer's own
// copies afterwards.
WL_DECLARE_CLASS(SharedTimerInfo, "core.gameutil.TimerInfo") {
    c.ScriptProperty(
         "name", [](const SharedTimerInfo& s) { return T(s).name; },
         [](SharedTimerInfo& s, std::string name) { T(s).name = std::move(name); })
        .Property("expire", [](const SharedTimerInfo& s) { return T(s).expire(); })
        .Property("tick", [](const SharedTimerInfo& s) { return T(s).tick(); })
        .Property("interval", [](const SharedTimerInfo& s) { return T(s).interval(); })
        .Property("expired", [](const SharedTimerInfo& s) { return T(s).expired(); })
        .Property("disposed", [](const SharedTimerInfo& s) { return T(s).disposed(); })
        .Method(
            "__eq",
            [](const SharedTimerInfo& a, const SharedTimerInfo& b) { return a.timer == b.timer; },
            {"other"});
}
