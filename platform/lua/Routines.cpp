/*
 * Runs script coroutines that wait for time, frames or a condition. OpenRoutines loads the Lua
 * chunk with a logger and a clock, publishes the routine table and keeps the chunk's tick function
 * in the registry. ResumeRoutines fetches tick and calls it, so OpenRoutines has to come first for
 * routines to advance.
 */
#include "platform/lua/Routines.h"

#include <cstring>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/ProtectedCall.h"

namespace platform::lua {
namespace {

// Records in list stay in start order. Stopping or failing only sets e.dead, so indices hold while
// tick walks the list, and tick compacts it afterwards. step(2) in frame 10 sets e.frame to 12 and
// is ready once the count reaches 12; step(0) is raised to 1. tick tests e.dead again after ready,
// because a predicate may stop its own routine. Error level 3 skips wait and its public wrapper
// and blames the script's line.
constexpr const char* kRoutines = R"lua(
local log, now = ...
local routine = {}
local list, entries = {}, setmetatable({}, { __mode = "k" })

local function resume(e, ...)
  local ok, err = coroutine.resume(e.co, ...)
  if not ok then
    e.dead = true
    log(debug.traceback(e.co, "routine error: " .. tostring(err)))
  elseif coroutine.status(e.co) == "dead" then
    e.dead = true
  end
end

function routine.start(f, ...)
  local co = coroutine.create(f)
  local e = { co = co }
  entries[co] = e
  list[#list + 1] = e
  resume(e, ...)
  return co
end

local function wait(kind, value)
  local co = coroutine.running()
  local e = co and entries[co]
  if not e then error("routines wait only inside routine.start", 3) end
  local t, rt, frame = now()
  e.kind = kind
  if kind == "seconds" then e.at = t + value
  elseif kind == "real" then e.at = rt + value
  elseif kind == "frames" then e.frame = frame + value
  else e.test = value end
  coroutine.yield()
end

function routine.wait(s) wait("seconds", tonumber(s) or 0) end
function routine.waitrealtime(s) wait("real", tonumber(s) or 0) end
function routine.step(n) wait("frames", math.max(1, math.floor(tonumber(n) or 1))) end
function routine.waituntil(fn) wait("until", fn) end
function routine.waitfor(op)
  wait("until", function()
    local done = op.isDone
    if type(done) == "function" then done = done(op) end
    return done
  end)
end
function routine.stop(co)
  local e = entries[co]
  if e then e.dead = true end
end
function routine.count()
  local n = 0
  for i = 1, #list do if not list[i].dead then n = n + 1 end end
  return n
end

local function ready(e, t, rt, frame)
  local k = e.kind
  if k == "seconds" then return t >= e.at end
  if k == "real" then return rt >= e.at end
  if k == "frames" then return frame >= e.frame end
  local ok, r = pcall(e.test)
  if not ok then
    e.dead = true
    log(debug.traceback(e.co, "routine wait error: " .. tostring(r)))
    return false
  end
  return r
end

-- Routines started while this runs wait for the next frame.
local function tick()
  local t, rt, frame = now()
  local n = #list
  for i = 1, n do
    local e = list[i]
    if not e.dead and ready(e, t, rt, frame) and not e.dead then resume(e) end
  end
  local j = 0
  for i = 1, #list do
    local e = list[i]
    if not e.dead then j = j + 1; list[j] = e end
  end
  for i = #list, j + 1, -1 do list[i] = nil end
end

return routine, tick
)lua";

// Only its address is used, as the registry key of the tick function.
const char kTickKey = 0;

int LogRoutineError(lua_State* L) {
    log::Error(luaL_checkstring(L, 1));
    return 0;
}

// The clock the chunk calls: scaled time, unscaled time and frame count, in the order its "t, rt,
// frame" expects.
int Now(lua_State* L) {
    const auto* player = loop::Player::CurrentOrNull();
    // Without a current player the clock reads a default Time instead of failing.
    const loop::Time t = player != nullptr ? player->time() : loop::Time{};
    lua_pushnumber(L, t.time);
    lua_pushnumber(L, t.unscaledTime);
    lua_pushnumber(L, static_cast<lua_Number>(t.frameCount));
    return 3;
}

}  // namespace

void OpenRoutines(LuaState& state) {
    lua_State* L = state.L();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, kRoutines, std::strlen(kRoutines), "=routine") != 0) {
        throw LuaError(lua_tostring(L, -1));
    }
    lua_pushcfunction(L, &LogRoutineError);
    lua_pushcfunction(L, &Now);
    // Passes the logger and the clock; the routine table and, above it, tick come back.
    ProtectedCall(L, 2, 2);
    lua_pushlightuserdata(L, const_cast<char*>(&kTickKey));
    // Puts the key beneath tick, as lua_rawset wants it. Storing pops both and leaves the routine
    // table on top.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "routine");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    // The routine table lies below package and loaded, hence -3. The entry in loaded lets require
    // find it without a search.
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "routine");
    lua_settop(L, top);
}

void ResumeRoutines(LuaState& state) {
    lua_State* L = state.L();
    const int top = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kTickKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Before OpenRoutines has run the registry holds nil here, and the call does nothing.
    if (lua_isfunction(L, -1)) {
        // Errors raised inside routines are caught and logged by the chunk, so a LuaError from
        // here means tick itself failed.
        ProtectedCall(L, 0, 0);
    }
    lua_settop(L, top);
}

}  // namespace platform::lua
