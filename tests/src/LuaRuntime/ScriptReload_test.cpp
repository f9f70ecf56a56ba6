// Scripts run again while the game runs: plain scripts of the development folder, a
// required module replaced in package.loaded, a file run by dofile run again, OnReload
// told the names, and a script that does not compile reported with its file and line
// while its previous version keeps running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/PlainScripts.h"
#include "LuaRuntime/ScriptReload.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "support/LuaCases.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ScriptReloadTest : public ::testing::Test {
  protected:
    ScriptReloadTest() {
        player.application().persistentDataPath = dir.str();
        Write("game/Counter.lua", "return { version = 1 }");
        Write("game/Boot.lua", R"(
            BootVersion = 1
            reloads = ''
            function OnReload(names) reloads = reloads .. table.concat(names, ',') .. ';' end
        )");
        Write("game/Unused.lua", "UnusedRan = true");
        auto* root = platform::scene::GameObject::Create("ProjectRoot");
        root->AddComponent<LuaRuntime::PlainScripts>()->folder = (dir.path() / "lua").string();
        manager = platform::scene::GameObject::Create("luaManager")
                      ->AddComponent<LuaRuntime::LuaManager>();
        manager->lua->DoString(R"(
            Counter = require('game/Counter')
            first = Counter
            dofile('game/Boot')
        )");
    }
    void Write(const std::string& rel, const std::string& text) {
        const fs::path path = dir.path() / "lua" / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
    }
    fs::path File(const std::string& rel) const { return dir.path() / "lua" / rel; }

    platform::loop::Player player;
    wltest::TempDir dir;
    LuaRuntime::LuaManager* manager = nullptr;
};

TEST_F(ScriptReloadTest, ChangedScriptsRunAgainAndTheGameIsTold) {
    const struct {
        const char* file;
        const char* text;
        const char* modules;  // reloaded, comma-separated
        const char* error;    // the start of the first error ("" for none)
        std::vector<wltest::LuaExpressionCase> after;
    } steps[] = {
        {"game/Counter.lua",
         "return { version = 2 }",
         "game/Counter",
         "",
         {{"new", "package.loaded['game/Counter'].version", "2"},
          {"replaced", "package.loaded['game/Counter'] ~= first", "true"},
          {"told", "reloads", "game/Counter;"}}},
        {"game/Boot.lua",
         "BootVersion = 2 function OnReload(n) reloads = reloads .. 'v2:' .. n[1] .. ';' end",
         "game/Boot",
         "",
         {{"boot", "BootVersion", "2"}, {"told", "reloads", "game/Counter;v2:game/Boot;"}}},
        // Does not compile: not run, the previous module stays, nobody is told.
        {"game/Counter.lua",
         "return { version = = 3 }",
         "",
         "/lua/game/Counter.lua:1:",
         {{"kept", "package.loaded['game/Counter'].version", "2"},
          {"told", "reloads", "game/Counter;v2:game/Boot;"}}},
        // Never read: left for the game to load when it wants.
        {"game/Unused.lua",
         "UnusedRan = 'yes'",
         "",
         "",
         {{"unread", "tostring(UnusedRan)", "nil"}}},
        // Fails while it runs: the error with its traceback, the module out of the cache.
        {"game/Counter.lua",
         "error('broken on purpose')",
         "",
         "/lua/game/Counter.lua:1: broken on purpose",
         {{"gone", "tostring(package.loaded['game/Counter'])", "nil"}}},
        // Fixed again: required anew.
        {"game/Counter.lua",
         "return { version = 4 }",
         "game/Counter",
         "",
         {{"back", "package.loaded['game/Counter'].version", "4"},
          {"told", "reloads", "game/Counter;v2:game/Boot;v2:game/Counter;"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.file) + ": " + step.text);
        Write(step.file, step.text);
        const auto result = LuaRuntime::ReloadScripts(*manager, {File(step.file)});
        std::string modules;
        for (const auto& m : result.modules) {
            modules += (modules.empty() ? "" : ",") + m;
        }
        EXPECT_EQ(modules, step.modules);
        if (*step.error == '\0') {
            EXPECT_TRUE(result.errors.empty()) << result.errors.front();
        } else {
            ASSERT_EQ(result.errors.size(), 1u);
            const std::string& error = result.errors.front();
            // "file:line: message", the file a full path an editor opens.
            EXPECT_EQ(error.rfind(dir.str(), 0), 0u) << error;
            EXPECT_NE(error.find(step.error), std::string::npos) << error;
        }
        wltest::ExpectLuaCases(*manager->lua, "", step.after);
    }
}

TEST_F(ScriptReloadTest, PlainScriptsComeFromTheDevelopmentFolderOnly) {
    // A name that climbs out of the folder is none of its scripts.
    Write("../outside.lua", "Outside = true");
    wltest::ExpectLuaCases(*manager->lua, wltest::kResultHelpers,
                           {{"climb", "err(dofile, '../outside')", "cannot open ../outside"},
                            {"ran", "tostring(Outside)", "nil"}});
    EXPECT_EQ(manager->loader->plainFolder(), (dir.path() / "lua").string() + "/");
    EXPECT_EQ(manager->loader->ChunkName("game/Counter"), File("game/Counter.lua").string());
}

// Only the desktop runner can point the runtime at plain scripts: neither a script nor a
// template (data that arrives with the resources) can name the switch.
TEST(PlainScriptsTest, NeitherScriptsNorTemplatesReachTheSwitch) {
    auto& registry = platform::scene::TypeRegistry::Instance();
    EXPECT_EQ(registry.Find(std::type_index(typeid(LuaRuntime::PlainScripts))), nullptr);
    EXPECT_EQ(registry.Find("LuaRuntime.PlainScripts"), nullptr);
    platform::loop::Player player;
    wltest::TempDir dir;
    player.application().persistentDataPath = dir.str();
    auto* manager =
        platform::scene::GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
    EXPECT_TRUE(manager->loader->plainFolder().empty());
    wltest::ExpectLuaCases(*manager->lua, "",
                           {{"class", "tostring(LuaRuntime.PlainScripts)", "nil"},
                            {"manager", "tostring(LuaRuntime.LuaManager ~= nil)", "true"}});
}

}  // namespace
