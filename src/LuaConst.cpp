#include "LuaConst.h"

#include <memory>

#include "AppConst.h"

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
        auto p = std::make_unique<LuaPaths>();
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
    Store().reset();
}
