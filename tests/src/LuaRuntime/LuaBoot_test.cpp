// The boot sequence running the real start-up scripts through the Lua runtime.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/LuaScriptGateway.h"
#include "ProjectRoot.h"
#include "core/util/EncodeUtil.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "support/TempDir.h"

namespace {

using platform::scene::GameObject;

class LuaBootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        player.application().persistentDataPath = dir.str();
        LuaConst::ResetPaths();
        // Each file records itself; the initialisers record their calls.
        Script("Common/define", "order = { 'define' }");
        Script("Core/DBData/ConfigAsset",
               "order[#order + 1] = 'ConfigAsset'; ConfigAsset = {}"
               "function ConfigAsset.Init(...) order[#order + 1] = 'ConfigAsset.Init' .. "
               "select('#', ...) end");
        Script("Core/PanelManager/PanelManager", "order[#order + 1] = 'PanelManager'");
        Script("model/Models",
               "order[#order + 1] = 'Models'; Models = {}"
               "function Models.Init(...) order[#order + 1] = 'Models.Init' .. select('#', ...) "
               "end;"
               "PlayerData = { SaveAllDatas = function() order[#order + 1] = 'save' end };"
               "AdsData = { SaveOrDelAdsLastTm = function() order[#order + 1] = 'ads' end,"
               "  CheckAndUpdateAdsTime = function() order[#order + 1] = 'check' end }");
        const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
        ASSERT_TRUE(scene);
        platform::scene::LoadScene(*scene);
        root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
        ASSERT_NE(root, nullptr);
        root->scripts = std::make_shared<LuaRuntime::LuaScriptGateway>();
        root->netDayUrl = "http://127.0.0.1:9/";  // nothing listens on the discard port
        // The runtime the boot's scripts reach (the root adds its own once wired).
        GameObject::Create("scriptHost")->AddComponent<LuaRuntime::LuaManager>();
    }
    void TearDown() override {
        LuaConst::ResetPaths();
        // The root switched the engine log off; later tests in this process want it.
        platform::log::Logger::Engine().SetEnabled(true);
    }

    void Script(const std::string& name, const std::string& code) {
        const auto path = dir.path() / "wanderlore" / "lua" / (name + ".lua");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << core::util::EncodeUtil::EncryptLua(code);
    }
    std::string Order() {
        auto* manager = LuaRuntime::LuaManager::Instance();
        manager->lua->DoString("__order = table.concat(order, ' ')");
        lua_State* L = manager->lua->L();
        lua_getglobal(L, "__order");
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }

    platform::loop::Player player;
    wltest::TempDir dir;
    ProjectRoot* root = nullptr;
};

TEST_F(LuaBootTest, RunsTheFourStartUpFilesInOrderAndReachesLuaOnFocus) {
    for (int i = 0; i < 5; ++i) {
        player.Step(1.0 / 30);
    }
    ASSERT_TRUE(root->updateEnd);
    EXPECT_EQ(Order(), "define ConfigAsset ConfigAsset.Init0 PanelManager Models Models.Init0");
    player.SetFocus(false);
    player.SetFocus(true);
    EXPECT_EQ(Order(),
              "define ConfigAsset ConfigAsset.Init0 PanelManager Models Models.Init0 save ads "
              "check");
}

}  // namespace
