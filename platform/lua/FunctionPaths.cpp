#include "platform/lua/FunctionPaths.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/lua/Runtime.h"

namespace platform::lua {
const char FunctionPaths::kMissing = 0;

namespace {

// Makes the callers of one path: maker(names of the tables, function name, path as
// text) gives the caller with no argument and the one with one argument. They take
// fixed arguments, not "...", as only such functions are compiled by the JIT. A missing
// function is reported, then answered with the mark. The globals, rawget and type are
// taken once, so scripts replacing them change nothing.
constexpr const char* kMaker = R"lua(
local G, missing, report = ...
local rawget, type = rawget, type
return function(path, name, text)
  local n = #path
  local function find()
    local t = G
    for i = 1, n do
      t = rawget(t, path[i])
      if type(t) ~= "table" then return nil end
    end
    return rawget(t, name)
  end
  if n == 1 then
    -- The common case, without the loop.
    local first = path[1]
    find = function()
      local t = rawget(G, first)
      if type(t) ~= "table" then return nil end
      return rawget(t, name)
    end
  end
  return function()
    local f = find()
    if f == nil then report(text, name) return missing end
    return f()
  end, function(a)
    local f = find()
    if f == nil then report(text, name) return missing end
    return f(a)
  end
end
)lua";

// The report function's upvalue: the paths it reports for, null once they are gone.
struct ReportBox {
    FunctionPaths* paths;
};

}  // namespace

FunctionPaths::FunctionPaths(lua_State* L, MissingReport onMissing)
    : L_(L), onMissing_(std::move(onMissing)) {
    if (luaL_loadbuffer(L, kMaker, std::strlen(kMaker), "=function paths") != 0) {
        throw std::logic_error(lua_tostring(L, -1));
    }
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(&kMissing));
    new (lua_newuserdata(L, sizeof(ReportBox))) ReportBox{this};
    lua_pushvalue(L, -1);
    box_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcclosure(L, &Report, 1);
    lua_call(L, 3, 1);
    maker_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

FunctionPaths::~FunctionPaths() {
    for (const Entry& e : entries_) {
        Release(e);
    }
    // A caller kept somewhere by a script reports to nobody from now on.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, box_);
    static_cast<ReportBox*>(lua_touserdata(L_, -1))->paths = nullptr;
    lua_pop(L_, 1);
    luaL_unref(L_, LUA_REGISTRYINDEX, box_);
    luaL_unref(L_, LUA_REGISTRYINDEX, maker_);
}

int FunctionPaths::Report(lua_State* L) {
    const auto* box = static_cast<const ReportBox*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (box->paths != nullptr && box->paths->onMissing_) {
        std::size_t tableLen = 0;
        std::size_t funcLen = 0;
        const char* table = lua_tolstring(L, 1, &tableLen);
        const char* func = lua_tolstring(L, 2, &funcLen);
        return Guarded(L, [&] {
            box->paths->onMissing_(std::string_view(table, tableLen),
                                   std::string_view(func, funcLen));
            return 0;
        });
    }
    return 0;
}

FunctionPaths::Callers FunctionPaths::MakeCallers(std::string_view table, std::string_view func) {
    lua_State* L = L_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, maker_);
    lua_newtable(L);
    int n = 0;
    for (std::size_t start = 0; !table.empty();) {
        const std::size_t dot = table.find('.', start);
        const std::string_view part = table.substr(start, dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawseti(L, -2, ++n);
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    lua_pushlstring(L, func.data(), func.size());
    lua_pushlstring(L, table.data(), table.size());
    lua_call(L, 3, 2);
    Callers callers;
    callers.withArgument = luaL_ref(L, LUA_REGISTRYINDEX);
    callers.withoutArgument = luaL_ref(L, LUA_REGISTRYINDEX);
    return callers;
}

const FunctionPaths::Entry& FunctionPaths::FindAgain(std::string_view table,
                                                     std::string_view func) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (SameText(e.table, table) && SameText(e.func, func)) {
            e.tableData = table.data();
            e.funcData = func.data();
            last_ = i;
            return e;
        }
    }
    Entry fresh{table.data(), func.data(), std::string(table), std::string(func),
                MakeCallers(table, func)};
    if (entries_.size() < kCapacity) {
        entries_.push_back(std::move(fresh));
        last_ = entries_.size() - 1;
        return entries_.back();
    }
    Entry& victim = entries_[next_];
    Release(victim);
    victim = std::move(fresh);
    last_ = next_;
    next_ = (next_ + 1) % kCapacity;
    return victim;
}

void FunctionPaths::Release(const Entry& e) {
    luaL_unref(L_, LUA_REGISTRYINDEX, e.callers.withoutArgument);
    luaL_unref(L_, LUA_REGISTRYINDEX, e.callers.withArgument);
}

}  // namespace platform::lua
