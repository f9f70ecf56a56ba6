// The boot sequence running the real start-up scripts through the Lua runtime.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/LuaScriptGateway.h"
#include "ProjectRoot.h"
#include "core/util/EncodeUtil.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

using platform::scene::GameObject;

class LuaBootTest : public ::testing::Test {
  protected:
    // The data path is set before ResetPaths so that the script paths resolve inside this test's
    // temporary directory, and all scripts are on disk before the scene that runs them is loaded.
    void SetUp() override {
        player.application().persistentDataPath = dir.str();
        LuaConst::ResetPaths();
        // Each file records itself; the initialisers record their calls.
        Script("Common/define", "order = { 'define' }");
        // The argument count is glued to the recorded name, so an Init called with nothing shows
        // up as "ConfigAsset.Init0" and one passed a single argument would read
        // "ConfigAsset.Init1".
        Script("Core/DBData/ConfigAsset",
               "order[#order + 1] = 'ConfigAsset'; ConfigAsset = {}"
               "function ConfigAsset.Init(...) order[#order + 1] = 'ConfigAsset.Init' .. "
               "select('#', ...) end");
        Script("Core/PanelManager/PanelManager", "order[#order + 1] = 'PanelManager'");
        // SetDay reads a[1] because the day arrives wrapped in an array table, not as a bare
        // number.
        Script("model/Models",
               "order[#order + 1] = 'Models'; Models = {}"
               "function Models.Init(...) order[#order + 1] = 'Models.Init' .. select('#', ...) "
               "end;"
               "PlayerData = { SaveAllDatas = function() order[#order + 1] = 'save' end,"
               "  SetDay = function(a) order[#order + 1] = 'day' .. a[1] end };"
               "AdsData = { SaveOrDelAdsLastTm = function() order[#order + 1] = 'ads' end,"
               "  CheckAndUpdateAdsTime = function() order[#order + 1] = 'check' end }");
        const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
        ASSERT_TRUE(scene);
        platform::scene::LoadScene(*scene);
        root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
        // A fatal failure in SetUp makes gtest skip the test body, so the body can use root
        // without checking it.
        ASSERT_NE(root, nullptr);
        root->scripts = std::make_shared<LuaRuntime::LuaScriptGateway>();
        root->netDayUrl = server.url();
        // The runtime the boot's scripts reach (the root adds its own once wired).
        GameObject::Create("scriptHost")->AddComponent<LuaRuntime::LuaManager>();
    }
    void TearDown() override { LuaConst::ResetPaths(); }

    // Writes one enciphered script under the installed tree. The temporary stream closes at the
    // end of its statement, so the file is complete when this returns.
    void Script(const std::string& name, const std::string& code) {
        const auto path = dir.path() / "wanderlore" / "lua" / (name + ".lua");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << core::util::EncodeUtil::EncryptLua(code);
    }
    // Joins the record inside Lua and reads it back through a global. The text is copied into a
    // std::string before the pop, because Lua guarantees the pointer only while the value is on
    // the stack.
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
    // The served time is 20:30 GMT on the 15th while the test waits for 20240116, so the day
    // passed to Lua is not simply the GMT date.
    const wltest::ServerProcess server{
        {"python3", wltest::SupportFile("date_server.py"), "Mon, 15 Jan 2024 20:30:00 GMT"}};
};

TEST_F(LuaBootTest, RunsTheStartUpFilesInOrderAndReachesLuaOnFocusAndTheNetworkDay) {
    // The update flow finds no network, so the game starts only when asked below, as
    // the no-network panel's retry would: the boot's own steps run, whatever the flow.
    auto& app = player.application();
    const auto reachability = app.internetReachability;
    app.internetReachability = platform::loop::NetworkReachability::NotReachable;
    player.Step(1.0 / 30);
    app.internetReachability = reachability;
    root->OnInitGame(nullptr);
    for (int i = 0; i < 4; ++i) {
        player.Step(1.0 / 30);
    }
    ASSERT_TRUE(root->updateEnd);
    const std::string startup =
        "define ConfigAsset ConfigAsset.Init0 PanelManager Models Models.Init0";
    // Only the start is compared, since the network day may already have been appended by now.
    EXPECT_EQ(Order().substr(0, startup.size()), startup);
    // The network day arrives from the real server in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Order().find("day20240116") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        player.Step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Comparing the whole record also proves that the day was delivered once and that no start-up
    // file ran twice.
    EXPECT_EQ(Order(), startup + " day20240116");
    // Losing and regaining focus must add exactly these three calls, in this order.
    player.SetFocus(false);
    player.SetFocus(true);
    EXPECT_EQ(Order(), startup + " day20240116 save ads check");
}

}  // namespace
