// The IDE stubs: one valid Lua file per registered class, with its surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaStubs.h"
#include "platform/scene/TypeRegistry.h"
#include "support/TempDir.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

// Writes the IDE stubs to a temporary directory, compiles every file with a plain Lua state and
// searches some of them for exact text. This small type is registered as a script class so that
// the stubs include two awkward cases: a method without parameter names and one with a Lua keyword
// as a name. Its functions are never called here; what counts is their signatures.
struct Stubbed {
    static int Unnamed(int, const std::string&) { return 0; }
    static void Keyword(int, int) {}
};

}  // namespace

WL_DECLARE_CLASS(Stubbed, "test.stubs.Stubbed") {
    c.StaticMethod("Unnamed", &Stubbed::Unnamed)
        .StaticMethod("Keyword", &Stubbed::Keyword, {"end", "to"});
}

namespace {

// A file that cannot be opened gives an empty string, so a missing stub shows up below as text
// that was not found.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LuaStubsTest, EveryClassGetsAFileThatLuaCompiles) {
    wltest::TempDir dir;
    const std::size_t n = platform::lua::EmitLuaStubs(dir.path() / "stubs");
    // Two files come on top of the one per registered class; routine.lua, read at the end, belongs
    // to no class.
    EXPECT_EQ(n, platform::scene::TypeRegistry::Instance().classes().size() + 2);

    lua_State* L = luaL_newstate();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "stubs")) {
        const std::string text = Read(entry.path());
        // Loading compiles the text without running it, so the class tables that the stubs mention
        // need not exist in this bare state. Zero means success; on failure the message is on top
        // of the stack, where the output line reads it.
        EXPECT_EQ(luaL_loadbuffer(L, text.data(), text.size(), "stub"), 0)
            << entry.path() << ": " << lua_tostring(L, -1);
        // Drops the compiled chunk or the error message, so the stack does not grow from file to
        // file.
        lua_settop(L, 0);
    }
    lua_close(L);

    // Texts that span several lines also fix the order of the annotations and that they stand
    // directly above their function.
    struct Case {
        const char* stub;
        const char* text;
    } cases[] = {
        {"platform.scene.GameObject",
         "---@class platform.scene.GameObject : platform.scene.Object"},
        {"platform.scene.GameObject", "---@field activeSelf boolean read-only"},
        {"platform.scene.GameObject", "---@field layer integer"},
        // Parameters carry their declared names.
        {"platform.scene.GameObject",
         "---@param active boolean\nfunction platform.scene.GameObject:SetActive(active) end"},
        {"platform.scene.GameObject",
         "---@return platform.scene.GameObject|nil\nfunction platform.scene.GameObject.Find(path)"},
        {"platform.math.Vector3",
         "---@overload fun(x: number, y: number, z: number): platform.math.Vector3"},
        {"platform.math.Vector3", "function platform.math.Vector3.Lerp(a, b, t) end"},
        {"platform.scene.Transform",
         "---@overload fun(self: platform.scene.Transform, parent: platform.scene.Transform|nil, "
         "worldPositionStays: boolean)\n---@param parent platform.scene.Transform|nil\n"
         "function platform.scene.Transform:SetParent(parent) end"},
        // Template fields declared in scene/ are script properties too.
        {"platform.scene.Transform", "---@field localPosition platform.math.Vector3\n"},
        {"platform.scene.RectTransform", "---@field sizeDelta platform.math.Vector2\n"},
        // Without names the parameters are numbered; a Lua keyword gets a trailing _.
        {"test.stubs.Stubbed",
         "---@param p1 integer\n---@param p2 string\n---@return integer\n"
         "function test.stubs.Stubbed.Unnamed(p1, p2) end"},
        {"test.stubs.Stubbed", "function test.stubs.Stubbed.Keyword(end_, to) end"},
    };
    for (const Case& c : cases) {
        // Stub files are named after the full class name, dots included, such as
        // platform.scene.Transform.lua.
        const std::string stub = Read(dir.path() / "stubs" / (std::string(c.stub) + ".lua"));
        EXPECT_NE(stub.find(c.text), std::string::npos) << c.text << "\n" << stub;
    }
    EXPECT_NE(Read(dir.path() / "stubs" / "routine.lua").find("function routine.wait(seconds)"),
              std::string::npos);
}

}  // namespace
