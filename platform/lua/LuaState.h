#pragma once

#include <lua.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/Runtime.h"
#include "platform/lua/Value.h"

namespace platform::lua {

// Where require and dofile read script files. The state has one at a time.
class FileSource {
  public:
    virtual ~FileSource() = default;
    // The text of the named script; none when there is no such file. May throw for a
    // file that exists but cannot be read; the error reaches the Lua caller.
    virtual std::optional<std::string> ReadFile(std::string_view name) = 0;
    // The name errors and tracebacks give the script's code (after an "@"): the name
    // itself unless the source knows a better one, such as the file's path.
    virtual std::string ChunkName(std::string_view name) const { return std::string(name); }
};

// The one LuaJIT state: standard libraries with the JIT on, the binding runtime with
// every class of the type registry, and the file-loader hook. Closed on destruction;
// references that outlive it read as nil.
class LuaState {
  public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const { return L_; }
    Runtime& runtime() const { return *runtime_; }

    // require and dofile read through source from now on.
    void SetFileSource(std::shared_ptr<FileSource> source);
    FileSource* fileSource() const { return source_.get(); }

    // Runs code; throws LuaError with the traceback for a compile or run-time error.
    void DoString(std::string_view code, std::string_view chunkName = "=(string)");
    // dofile(name) and require(name) as scripts call them.
    void DoFile(std::string_view name);
    void Require(std::string_view name);

    // The value at a dotted global path such as "PlayerData.SetDay", read without
    // running any metamethod; pushes nil when a part is missing or not a table.
    static void PushPath(lua_State* L, std::string_view dotted);
    // The same for table + "." + name, without building the dotted text.
    static void PushPath(lua_State* L, std::string_view table, std::string_view name);
    LuaRef Get(std::string_view dotted) const;

    // Calls luaopen with name and keeps the module in package.loaded[name].
    void OpenModule(const char* name, lua_CFunction open);
    // Makes name available to require through package.preload.
    void Preload(const char* name, lua_CFunction open);

    // A full garbage collection.
    void Collect();

  private:
    lua_State* L_;
    std::unique_ptr<Runtime> runtime_;
    std::shared_ptr<FileSource> source_;
};

}  // namespace platform::lua
