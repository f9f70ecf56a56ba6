/*
 * Keeps one static table of Lua functions per event name and runs them when Messenger calls back.
 * The broadcasting methods do not touch the table themselves: they pass the event to Messenger,
 * whose luaCallback leads into Dispatch. AddListener installs that callback and Cleanup takes it
 * away. The table has no lock, so its users must share one thread.
 */
#include "core/messenger/LuaMessenger.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "Messenger.h"
#include "platform/lua/ClassBuilder.h"

namespace core::messenger {

namespace {
using platform::lua::Args;
using platform::lua::LuaFunction;
using platform::lua::Value;

// The first result of a listener read as an array: a table's elements, another value as
// an array of one, nothing as none.
Args FirstResultAsArray(const LuaFunction& fn, const Args& args) {
    lua_State* L = fn.state();
    // Taken before the call, so restoring to it drops whatever the listener left on the stack.
    const int top = lua_gettop(L);
    fn.CallKeep(1, args);
    struct Restore {
        lua_State* L;
        int top;
        ~Restore() { lua_settop(L, top); }
    } restore{L, top};
    auto& rt = *fn.runtime();
    if (lua_istable(L, -1)) {
        // The returned array is built before restore's destructor runs, so the table is still on
        // the stack while it is read.
        return platform::lua::ReadArray(rt, L, -1);
    }
    if (lua_isnil(L, -1)) {
        return {};
    }
    // A false lands here, not in the nil case, and so counts as an answer.
    return {platform::lua::ReadValue(rt, L, -1)};
}
}  // namespace

std::unordered_map<std::string, std::vector<LuaFunction>>& LuaMessenger::luaEventFunTable() {
    // Built on first use, so a caller running during static initialization still finds a
    // constructed table.
    static std::unordered_map<std::string, std::vector<LuaFunction>> table;
    return table;
}

void LuaMessenger::AddListener(const std::string& eventType, LuaFunction handler) {
    auto& list = luaEventFunTable()[eventType];
    // A function already listed for this event is not added again, so it runs once per broadcast.
    if (std::find(list.begin(), list.end(), handler) == list.end()) {
        list.push_back(std::move(handler));
    }
    // Set on every add, not just the first, because Cleanup resets it to null.
    Messenger::luaCallback = &LuaMessenger::Dispatch;
}

void LuaMessenger::RemoveListener(const std::string& eventType, const LuaFunction& handler) {
    auto& table = luaEventFunTable();
    const auto it = table.find(eventType);
    if (it == table.end()) {
        return;
    }
    const auto at = std::find(it->second.begin(), it->second.end(), handler);
    if (at != it->second.end()) {
        // The list stays under its name even when this empties it; Dispatch and ListenerCount
        // treat an empty list like a missing one.
        it->second.erase(at);
    }
}

std::optional<Value> LuaMessenger::Dispatch(const std::string& eventType, const Args& args) {
    std::optional<Value> result;
    // Index by index, looking the list up again each step: listeners may add or remove
    // listeners (or clear everything) while they run.
    for (std::size_t i = 0;; ++i) {
        auto& table = luaEventFunTable();
        const auto it = table.find(eventType);
        if (it == table.end() || i >= it->second.size()) {
            break;
        }
        // A copy, because a listener that removes itself or adds another can erase or move the
        // list's entry during its own call.
        const LuaFunction fn = it->second[i];
        const Args answer = FirstResultAsArray(fn, args);
        if (!answer.empty()) {
            // The last listener with an answer wins: answers of 1, nil and {5, 6} give 5. A nil or
            // an empty table leaves the earlier result in place.
            result = answer.front();
        }
    }
    return result;
}

std::size_t LuaMessenger::ListenerCount(const std::string& eventType) {
    const auto& table = luaEventFunTable();
    const auto it = table.find(eventType);
    return it == table.end() ? 0 : it->second.size();
}

void LuaMessenger::Broadcast(const std::string& eventType, const Args& args) {
    Messenger::LuaBroadcast(eventType, args);
}

void LuaMessenger::BroadcastInt(const std::string& eventType, bool isUint, Args args) {
    const double lo = isUint ? 0.0 : static_cast<double>(std::numeric_limits<std::int32_t>::min());
    const double hi = isUint ? static_cast<double>(std::numeric_limits<std::uint32_t>::max())
                             : static_cast<double>(std::numeric_limits<std::int32_t>::max());
    for (auto& v : args) {
        // Lua numbers are doubles; integral ones arrive here already as integers and are
        // held to the same range.
        const auto n = platform::lua::AsNumber(v);
        if (!n) {
            continue;
        }
        // nearbyint follows the thread's rounding mode, so it is set for this call and then put
        // back. 2.5 becomes 2, 3.5 becomes 4, and -0.5 becomes a negative zero, which passes the
        // unsigned check as 0.
        const int saved = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double rounded = std::nearbyint(*n);
        std::fesetround(saved);
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too. The check follows the rounding: as unsigned, 4294967295.4 passes as 4294967295,
        // while 4294967295.5 rounds to 4294967296 and throws.
        if (!(rounded >= lo && rounded <= hi)) {
            throw std::overflow_error("Value was either too large or too small for " +
                                      std::string(isUint ? "a UInt32." : "an Int32."));
        }
        v = static_cast<std::int64_t>(rounded);
    }
    Messenger::LuaBroadcast(eventType, args);
}

std::optional<Value> LuaMessenger::RequireValue(const std::string& eventType, const Args& args) {
    return Messenger::LuaRequireValue(eventType, args);
}

void LuaMessenger::Cleanup() {
    // The static table would otherwise hold its functions until the process ends. A listener may
    // call this: Dispatch then finds no list at its next step and stops.
    luaEventFunTable().clear();
    Messenger::luaCallback = nullptr;
}

}  // namespace core::messenger

WL_DECLARE_CLASS(core::messenger::LuaMessenger, "core.messenger.LuaMessenger") {
    using core::messenger::LuaMessenger;
    c.StaticMethod<&LuaMessenger::AddListener>("AddListener", {"eventType", "handler"})
        .StaticMethod<&LuaMessenger::RemoveListener>("RemoveListener", {"eventType", "handler"})
        .StaticMethod<&LuaMessenger::Broadcast>("Broadcast", {"eventType", "args"})
        .StaticMethod<&LuaMessenger::BroadcastInt>("BroadcastInt", {"eventType", "isUint", "args"})
        .StaticMethod<&LuaMessenger::RequireValue>("RequireValue", {"eventType", "args"})
        .StaticMethod<&LuaMessenger::Cleanup>("Cleanup");
}
