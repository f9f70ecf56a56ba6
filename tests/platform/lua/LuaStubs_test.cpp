// The IDE stubs: one valid Lua file per registered class, with its surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lua/LuaStubs.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TempDir.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LuaStubsTest, EveryClassGetsAFileThatLuaCompiles) {
    wltest::TempDir dir;
    const std::size_t n = platform::lua::EmitLuaStubs(dir.path() / "stubs");
    EXPECT_EQ(n, platform::scene::TypeRegistry::Instance().classes().size() + 2);

    lua_State* L = luaL_newstate();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "stubs")) {
        const std::string text = Read(entry.path());
        EXPECT_EQ(luaL_loadbuffer(L, text.data(), text.size(), "stub"), 0)
            << entry.path() << ": " << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    lua_close(L);

    const std::string go = Read(dir.path() / "stubs" / "platform.scene.GameObject.lua");
    for (const char* line : {
             "---@class platform.scene.GameObject : platform.scene.Object",
             "---@field activeSelf boolean read-only",
             "---@field layer integer",
             "---@param p1 boolean\nfunction platform.scene.GameObject:SetActive(p1) end",
             "---@return platform.scene.GameObject|nil\nfunction "
             "platform.scene.GameObject.Find(p1)",
         }) {
        EXPECT_NE(go.find(line), std::string::npos) << line << "\n" << go;
    }
    const std::string v3 = Read(dir.path() / "stubs" / "platform.math.Vector3.lua");
    EXPECT_NE(
        v3.find("---@overload fun(p1: number, p2: number, p3: number): platform.math.Vector3"),
        std::string::npos)
        << v3;
    EXPECT_NE(Read(dir.path() / "stubs" / "routine.lua").find("function routine.wait(seconds)"),
              std::string::npos);
}

}  // namespace
