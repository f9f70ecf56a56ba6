/*
 * Owns the Lua state and routes file loading through the FileSource given to SetFileSource.
 * dofile, loadfile and require are replaced or redirected to C hooks, which find their LuaState
 * again through a registry entry and share LoadThroughSource. DoFile and Require run those same
 * hooks from C++ under ProtectedCall, while DoString compiles the text it is given. PushPath and
 * Get read dotted names raw from the globals, leaving one value whether or not the path exists.
 */
#include "platform/lua/LuaState.h"

#include <exception>
#include <stdexcept>

#include "platform/lua/LuaError.h"
#include "platform/lua/ProtectedCall.h"

namespace platform::lua {
namespace {

// Its address is the registry key; the value is not read.
const char kStateKey = 0;

// The LuaState that owns L. Coroutines share the registry, so this works from any thread of the
// state; the constructor must have stored the entry first.
LuaState& StateOf(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kStateKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *state;
}

// Reads the named file through the state's source and pushes it compiled. Returns
// false with a message pushed when it is missing or unreadable. The C++ work is done
// before anything can raise a Lua error.
bool LoadThroughSource(lua_State* L, const char* name, bool& missing) {
    missing = false;
    std::optional<std::string> text;
    bool failed = false;
    try {
        FileSource* source = StateOf(L).fileSource();
        if (source != nullptr) {
            text = source->ReadFile(name);
        }
    } catch (const std::exception& e) {
        lua_pushfstring(L, "cannot read %s: %s", name, e.what());
        failed = true;
    }
    if (failed) {
        return false;
    }
    // Also taken when no source is set, so until SetFileSource is called each file counts as
    // missing.
    if (!text) {
        missing = true;
        lua_pushfstring(L, "cannot open %s", name);
        return false;
    }
    std::string chunk;
    try {
        FileSource* source = StateOf(L).fileSource();
        // The leading @ tells Lua that the chunk name is a file name, so messages show it as
        // path:line. If ChunkName throws, the requested name serves instead.
        chunk = "@" + (source != nullptr ? source->ChunkName(name) : std::string(name));
    } catch (const std::exception&) {
        chunk = std::string("@") + name;
    }
    // On a syntax error Lua's own message is on the stack and missing stays false, so require
    // stops with that message instead of searching on.
    if (luaL_loadbuffer(L, text->data(), text->size(), chunk.c_str()) != 0) {
        return false;
    }
    return true;
}

// dofile(name): runs the file and returns its results; errors go to the caller.
int DoFileHook(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // Drops extra arguments so that slot 1 holds the name and the results start at slot 2. A file
    // returning two values leaves a top of 3, and 3 - 1 = 2 results are returned.
    lua_settop(L, 1);
    bool missing = false;
    // Scoped so that no C++ object is alive when Lua raises.
    const bool loaded = LoadThroughSource(L, name, missing);
    if (!loaded) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// loadfile(name): the compiled chunk, or nil and the message.
int LoadFileHook(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    bool missing = false;
    if (LoadThroughSource(L, name, missing)) {
        return 1;
    }
    lua_pushnil(L);
    // Puts nil below the message, giving the order nil, message.
    lua_insert(L, -2);
    return 2;
}

// The searcher require uses after package.preload: a missing file lets require go on
// and report every searcher; an unreadable one is an error at once.
int SourceSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    bool missing = false;
    if (LoadThroughSource(L, name, missing)) {
        return 1;
    }
    if (missing) {
        // The "cannot open" text gives way to a line in the form require joins into its own error;
        // a string result means not found.
        lua_pop(L, 1);
        lua_pushfstring(L, "\n\tno file '%s' in the script folders", name);
        return 1;
    }
    return lua_error(L);
}

void CheckStatus(lua_State* L, int status) {
    if (status != 0) {
        // Copied before the pop, since Lua may free the string once it leaves the stack.
        std::string msg = lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown Lua error";
        lua_pop(L, 1);
        throw LuaError(msg);
    }
}

void InstallLoaderHook(lua_State* L) {
    lua_pushcfunction(L, &DoFileHook);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LoadFileHook);
    lua_setglobal(L, "loadfile");
    // package.loaders becomes { preload, ours }: no plain-file or C-library search.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    const int n = static_cast<int>(lua_objlen(L, -1));
    // Clears from the end down to slot 2 and keeps slot 1, the preload searcher. With four
    // loaders, 4, 3 and 2 are emptied, then slot 2 takes SourceSearcher.
    for (int i = n; i >= 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pushcfunction(L, &SourceSearcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

}  // namespace

LuaState::LuaState() : L_(luaL_newstate()) {
    if (L_ == nullptr) {
        throw std::runtime_error("cannot create a Lua state");
    }
    // The libraries come first: InstallLoaderHook overwrites their dofile and loadfile and edits
    // the package table they create.
    luaL_openlibs(L_);
    luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    lua_pushlightuserdata(L_, const_cast<char*>(&kStateKey));
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    InstallLoaderHook(L_);
    runtime_ = std::make_unique<Runtime>(L_);
    runtime_->RegisterAll();
}

LuaState::~LuaState() {
    // References see the state as gone before the finalizers run.
    runtime_->Expire();
    // Members are destroyed after this body, so runtime_ still exists while lua_close runs the
    // finalizers.
    lua_close(L_);
}

void LuaState::SetFileSource(std::shared_ptr<FileSource> source) {
    source_ = std::move(source);
}

void LuaState::DoString(std::string_view code, std::string_view chunkName) {
    const int top = lua_gettop(L_);
    // A string_view need not end in a zero byte, which the C string taken by luaL_loadbuffer must.
    const std::string name(chunkName);
    CheckStatus(L_, luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()));
    ProtectedCall(L_, 0, 0);
    lua_settop(L_, top);
}

void LuaState::DoFile(std::string_view name) {
    const int top = lua_gettop(L_);
    // The hook is called directly rather than through the global dofile, so a script that
    // reassigns that name does not change this. Its lua_error is raised inside the protected call.
    lua_pushcfunction(L_, &DoFileHook);
    lua_pushlstring(L_, name.data(), name.size());
    ProtectedCall(L_, 1, 0);
    lua_settop(L_, top);
}

// As in a script, a module already in package.loaded is not run again.
void LuaState::Require(std::string_view name) {
    const int top = lua_gettop(L_);
    lua_getglobal(L_, "require");
    lua_pushlstring(L_, name.data(), name.size());
    ProtectedCall(L_, 1, 0);
    lua_settop(L_, top);
}

void LuaState::PushPath(lua_State* L, std::string_view dotted) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dotted.find('.', start);
        const std::string_view part =
            dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start);
        // For "a.b.c" the top of the stack is in turn the globals, a, b and c. If b is not a table
        // the walk ends here, with nil in its place.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Removes the table just read, so one value stays on the stack at each step.
        lua_remove(L, -2);
        if (dot == std::string_view::npos) {
            return;
        }
        start = dot + 1;
    }
}

void LuaState::PushPath(lua_State* L, std::string_view table, std::string_view name) {
    // A name without dots needs a single read from the globals, so the walk is skipped.
    if (table.find('.') != std::string_view::npos) {
        PushPath(L, table);
    } else {
        lua_pushlstring(L, table.data(), table.size());
        lua_rawget(L, LUA_GLOBALSINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

LuaRef LuaState::Get(std::string_view dotted) const {
    PushPath(L_, dotted);
    // For a path that does not exist this references nil, so Get returns a nil reference rather
    // than throwing.
    LuaRef ref(*runtime_, L_, -1);
    lua_pop(L_, 1);
    return ref;
}

void LuaState::OpenModule(const char* name, lua_CFunction open) {
    const int top = lua_gettop(L_);
    lua_pushcfunction(L_, open);
    // The opener gets the module name as its argument, as require would pass it.
    lua_pushstring(L_, name);
    ProtectedCall(L_, 1, 1);
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "loaded");
    // The module lies below package and loaded, hence -3. Storing it in package.loaded makes a
    // later require return it without searching.
    lua_pushvalue(L_, -3);
    lua_setfield(L_, -2, name);
    lua_settop(L_, top);
}

void LuaState::Preload(const char* name, lua_CFunction open) {
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    // Only registered here: open runs when a script first requires the name, through the preload
    // searcher that InstallLoaderHook keeps.
    lua_pushcfunction(L_, open);
    lua_setfield(L_, -2, name);
    lua_pop(L_, 2);
}

void LuaState::Collect() {
    lua_gc(L_, LUA_GCCOLLECT, 0);
}

}  // namespace platform::lua
