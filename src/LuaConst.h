#pragma once

#include <string>

// Folders of the Lua script tree, built once from the device's roots; scripts may
// change them. The three app folders are where the Lua runtime looks for scripts.
class LuaConst {
  public:
    static std::string& luaDir();
    static std::string& luaViewDir();
    static std::string& luaCtrlDir();
    static std::string& streamingLuaDir();
    static std::string& streamingLuaViewDir();
    static std::string& streamingLuaCtrlDir();
    static std::string& appLuaDir();
    static std::string& appLuaViewDir();
    static std::string& appLuaCtrlDir();

    // Script debugger settings; offered to scripts, not read by the framework.
    static std::string& zbsDir();
    static inline bool openLuaSocket = true;
    static inline bool openLuaDebugger = false;
    static std::string GetLuaResDir() { return "Android"; }

    static void ResetPaths();
};
