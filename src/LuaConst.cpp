/*
 * Holds ten Lua folder paths in one set that is built on first use and shared by C++ and scripts.
 * Each accessor goes through Get and returns a reference into that set, so an assigned folder is
 * seen by every later reader. ResetPaths discards the set, and the next access derives it from the
 * device roots again.
 */
#include "LuaConst.h"

#include <memory>

#include "AppConst.h"
#include "platform/lua/ClassBuilder.h"

namespace {

struct LuaPaths {
    std::string luaDir, luaViewDir, luaCtrlDir;
    std::string streamingLuaDir, streamingLuaViewDir, streamingLuaCtrlDir;
    std::string appLuaDir, appLuaViewDir, appLuaCtrlDir;
    std::string zbsDir = "Android/mobdebug/";
};

std::unique_ptr<LuaPaths>& Store() {
    static std::unique_ptr<LuaPaths> paths;
    return paths;
}

LuaPaths& Get() {
    auto& store = Store();
    if (!store) {
        const auto [appData, packaged, writable] = CurrentDeviceRoots();
        // Filled completely before it moves into the store, so an exception on the way leaves the
        // store empty and the next access starts over.
        auto p = std::make_unique<LuaPaths>();
        // Every folder ends in a slash: with appData "/data/app" this gives "/data/app/lua/", and
        // a file name can be appended directly.
        p->luaDir = appData + "/lua/";
        p->luaViewDir = appData + "/lua/view/";
        p->luaCtrlDir = appData + "/lua/ctrl/";
        p->streamingLuaDir = packaged + "/wanderlore/lua/";
        p->streamingLuaViewDir = packaged + "/wanderlore/lua/view/";
        p->streamingLuaCtrlDir = packaged + "/wanderlore/lua/ctrl/";
        p->appLuaDir = writable + "/wanderlore/lua/";
        p->appLuaViewDir = writable + "/wanderlore/lua/view/";
        p->appLuaCtrlDir = writable + "/wanderlore/lua/ctrl/";
        store = std::move(p);
    }
    return *store;
}

}  // namespace

std::string& LuaConst::luaDir() {
    return Get().luaDir;
}
std::string& LuaConst::luaViewDir() {
    return Get().luaViewDir;
}
std::string& LuaConst::luaCtrlDir() {
    return Get().luaCtrlDir;
}
std::string& LuaConst::streamingLuaDir() {
    return Get().streamingLuaDir;
}
std::string& LuaConst::streamingLuaViewDir() {
    return Get().streamingLuaViewDir;
}
std::string& LuaConst::streamingLuaCtrlDir() {
    return Get().streamingLuaCtrlDir;
}
std::string& LuaConst::appLuaDir() {
    return Get().appLuaDir;
}
std::string& LuaConst::appLuaViewDir() {
    return Get().appLuaViewDir;
}
std::string& LuaConst::appLuaCtrlDir() {
    return Get().appLuaCtrlDir;
}
std::string& LuaConst::zbsDir() {
    return Get().zbsDir;
}
void LuaConst::ResetPaths() {
    // References obtained from the accessors before this call are invalid afterwards, and folders
    // assigned by scripts are lost.
    Store().reset();
}

// Makes one script property per accessor, named after it. The setter assigns through the returned
// reference, so it changes the stored path itself.
#define WL_LUA_FOLDER(name)                      \
    StaticProperty(                              \
        #name, +[] { return LuaConst::name(); }, \
        +[](std::string folder) { LuaConst::name() = std::move(folder); })

WL_DECLARE_CLASS(LuaConst, "LuaConst") {
    c.WL_LUA_FOLDER(luaDir)
        .WL_LUA_FOLDER(luaViewDir)
        .WL_LUA_FOLDER(luaCtrlDir)
        .WL_LUA_FOLDER(streamingLuaDir)
        .WL_LUA_FOLDER(streamingLuaViewDir)
        .WL_LUA_FOLDER(streamingLuaCtrlDir)
        .WL_LUA_FOLDER(appLuaDir)
        .WL_LUA_FOLDER(appLuaViewDir)
        .WL_LUA_FOLDER(appLuaCtrlDir)
        .WL_LUA_FOLDER(zbsDir)
        .StaticField("openLuaSocket", &LuaConst::openLuaSocket)
        .StaticField("openLuaDebugger", &LuaConst::openLuaDebugger)
        .StaticMethod("GetLuaResDir", &LuaConst::GetLuaResDir);
}
