#pragma once

#include <string>
#include <vector>

namespace LuaRuntime {
class LuaManager;
}

namespace wltest {

// The Lua runtime on its scene object "luaManager", for tests that drive the framework
// from real scripts: Run executes a chunk, Eval the body of a function and gives its
// first result as Lua's tostring writes it ("error: ..." when the body raises).
class ScriptHost {
  public:
    ScriptHost();
    void Run(const std::string& code) const;
    std::string Eval(const std::string& body) const;
    LuaRuntime::LuaManager* manager() const { return manager_; }

  private:
    LuaRuntime::LuaManager* manager_;
};

// One line of a Lua-side table: a function body and what its result reads as.
struct LuaCase {
    std::string body;
    std::string expected;
};

// Evaluates each case in turn and checks its result, naming the body on a mismatch.
void ExpectLua(const ScriptHost& host, const std::vector<LuaCase>& cases);

}  // namespace wltest
