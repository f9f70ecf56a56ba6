// Panels end to end: a template published by wl-publish, controller scripts enciphered
// in the installed script tree, Util.ShowUiPanel called from Lua, and clicks delivered
// through the input source and the event system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/manager/ResourceManager.h"
#include "core/manager/UiManager.h"
#include "core/util/EncodeUtil.h"
#include "platform/log/CaptureSink.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenPoint.h"
#include "support/PublishedTree.h"

namespace {

namespace fs = std::filesystem;
using core::manager::GameManager;
using core::manager::ResourceManager;
using core::manager::UiManager;
using platform::scene::GameObject;

// Drives a panel through the whole bridge: each test builds an installed tree, brings up the
// managers and a Lua state over it, then runs short Lua snippets. State is read back mostly as
// text, by evaluating a Lua expression and comparing its tostring. Clicks are queued on the event
// system's input and take effect only when a frame is stepped. The fixture and the scripts share
// Lua globals such as BagPanel and BagPanelCtrl, so a later snippet sees what an earlier one left.
const fs::path kSample = fs::path(WL_SOURCE_DIR) / "samples" / "bridge-demo";

class PanelShowTest : public ::testing::Test {
  protected:
    // The order matters: the paths are reset and the scripts written before the Lua manager
    // exists, and the resource index is loaded before the UI manager is initialized. The tree is a
    // member, so it is already there when this body runs.
    PanelShowTest() {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        LuaConst::ResetPaths();
        InstallScripts();
        auto& gm = GameManager::Instance();
        res = gm.AddManager<ResourceManager>();
        ui = gm.AddManager<UiManager>();
        res->Initialize();
        res->LoadAllResIdx();
        ui->Initialize();
        lua = GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
    }
    // Runs before the members are destroyed, so the managers shut down while the published tree
    // and its player still exist.
    ~PanelShowTest() override {
        GameManager::Instance().Shutdown();
        LuaConst::ResetPaths();
    }

    // The sample's scripts, enciphered where the loader looks for them.
    void InstallScripts() {
        const fs::path from = kSample / "lua";
        const fs::path to = tree.root() / "lua";
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            // The path below the sample's lua folder is kept: lua/a/b in the sample becomes
            // lua/a/b under the tree root, which lets scripts be named by the same relative path.
            const fs::path target = to / fs::relative(entry.path(), from);
            fs::create_directories(target.parent_path());
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the next one is handled.
            std::ofstream(target, std::ios::binary)
                << core::util::EncodeUtil::EncryptLua(text.str());
        }
    }
    void Run(const std::string& code) { lua->lua->DoString(code); }
    // Evaluates an expression and gives its text, so a number compares as "1", a boolean as "true"
    // and a missing value as "nil". The result passes through the global __out, which each call
    // overwrites.
    std::string Lua(const std::string& expr) {
        Run("__out = tostring(" + expr + ")");
        lua_State* L = lua->lua->L();
        lua_getglobal(L, "__out");
        // Copied into a std::string before the pop, because Lua only guarantees the pointer while
        // the value is on the stack.
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    void Step() { tree.player().Step(1.0 / 30); }
    // The scene object a Lua expression gives.
    GameObject* LuaObject(const std::string& expr) {
        Run("__obj = " + expr);
        lua_State* L = lua->lua->L();
        lua_getglobal(L, "__obj");
        const auto v = platform::lua::ReadValue(lua->lua->runtime(), L, -1);
        lua_pop(L, 1);
        const auto* ref = std::get_if<platform::scene::Ref<platform::scene::Object>>(&v);
        // Null both when the expression gives no object reference and when the object is not a
        // GameObject; ClickOn turns that into a failure.
        return ref != nullptr ? dynamic_cast<GameObject*>(ref->get()) : nullptr;
    }
    void ClickOn(const std::string& expr) { ClickOn(LuaObject(expr)); }
    // Queues a click at the object's screen point and steps one frame to deliver it. A failed
    // ASSERT leaves only this helper; the test itself goes on.
    void ClickOn(GameObject* go) {
        ASSERT_NE(go, nullptr);
        const auto point = platform::ui::ScreenPointOf(*go);
        ASSERT_TRUE(point);
        platform::ui::EventSystem::current()->input().Click(*point);
        Step();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    wltest::PublishedTree tree{"../../samples/bridge-demo/res"};
    ResourceManager* res = nullptr;
    UiManager* ui = nullptr;
    LuaRuntime::LuaManager* lua = nullptr;
};

TEST_F(PanelShowTest, ShowingTwiceReusesOneControllerAndOneObjectAndCallsOnCreateEachTime) {
    Run("Util = core.gameutil.Util; Util.ShowUiPanel('bag/BagPanel', ShowDialogData({'first'}))");
    ASSERT_EQ(Lua("BagPanelCtrl.created"), "1");
    EXPECT_EQ(Lua("BagPanelCtrl.lastData"), "first");
    EXPECT_EQ(Lua("BagPanel.title.text"), "Bag #1");
    // The id is kept in a Lua global so that the later comparison happens inside Lua. Hiding the
    // panel next lets the second show prove that it activates the same object again.
    Run("firstId = BagPanel.gameObject:GetInstanceID()");
    Run("BagPanel.gameObject:SetActive(false)");

    Run("Util.ShowUiPanel('bag/BagPanel', ShowDialogData({'second'}))");
    EXPECT_EQ(Lua("BagPanelCtrl.created"), "2");
    EXPECT_EQ(Lua("BagPanelCtrl.lastData"), "second");
    EXPECT_EQ(Lua("BagPanel.gameObject:GetInstanceID() == firstId"), "true");
    EXPECT_EQ(Lua("BagPanel.gameObject.activeSelf"), "true");
    // Still 1 after the second show, while created is 2: the object is reused and only OnCreate
    // runs again.
    EXPECT_EQ(Lua("BagPanel.awakeCount"), "1");
    EXPECT_EQ(ui->allLuaCtrls.size(), 1u);
    EXPECT_TRUE(ui->allLuaCtrls.contains("bag/BagPanelCtrl"));

    // No data record: OnCreate still gets its one-element array, holding nil.
    Run("Util.ShowUiPanel('bag/BagPanel')");
    // The count goes from 2 to 3, and lastData changes from "second" to nil, so OnCreate did run
    // and did not keep the old data.
    EXPECT_EQ(Lua("BagPanelCtrl.created"), "3");
    EXPECT_EQ(Lua("BagPanelCtrl.lastData"), "nil");
}

TEST_F(PanelShowTest, AMissingTemplateIsLoggedAndTheNextShowTriesAgain) {
    platform::log::CaptureSink log;
    Run("core.gameutil.Util.ShowUiPanel('bag/Missing', ShowDialogData())");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "show ui error:show lua win error"));
    // The controller's table exists although its template does not, but its OnCreate has not been
    // called.
    EXPECT_EQ(Lua("MissingCtrl.created"), "0");
    log.Clear();
    Run("core.gameutil.Util.ShowUiPanel('bag/Missing', ShowDialogData())");
    // The log was cleared in between, so this one error belongs to the second show alone.
    EXPECT_EQ(log.Count("show ui error:"), 1u);
    ASSERT_TRUE(ui->allLuaCtrls.contains("bag/MissingCtrl"));
    EXPECT_NE(ui->allLuaCtrls.at("bag/MissingCtrl")->win(), nullptr);
}

TEST_F(PanelShowTest, ClicksOnABoundButtonReachTheControllerAndDestroyLeavesNothingReachable) {
    Run("core.gameutil.Util.ShowUiPanel('bag/BagPanel', ShowDialogData({1}))");
    Run("core.gameutil.Util.ShowUiPanel('bag/BagPanel', ShowDialogData({2}))");
    Step();
    for (int i = 0; i < 3; ++i) {
        ClickOn("BagPanel.useBtn");
    }
    // Two shows and three clicks give 3, not 6: showing the panel again does not bind the button a
    // second time.
    EXPECT_EQ(Lua("BagPanelCtrl.used"), "3");
    EXPECT_EQ(Lua("BagPanelCtrl.usedBy"), "useBtn");
    EXPECT_EQ(Lua("BagPanel.lb.buttonCount"), "3");
    // The other button has no binding.
    ClickOn(LuaObject("BagPanel.gameObject")->transform()->Find("closeBtn")->gameObject());
    EXPECT_EQ(Lua("BagPanelCtrl.used"), "3");

    // Both globals outlive the panel on the Lua side, so the test can touch a reference whose
    // object is gone.
    Run("held = BagPanel.useBtn; panel = BagPanel.gameObject");
    Run("platform.scene.Object.Destroy(panel)");
    // Destroy only marks the object; the frame's destroy stage removes it, so the checks need this
    // step.
    Step();
    EXPECT_EQ(Lua("BagPanel.useBtn"), "nil");
    // Reading a destroyed object raises a Lua error; pcall catches it so that its message can be
    // checked.
    Run("ok, err = pcall(function() return held.name end)");
    EXPECT_EQ(Lua("ok"), "false");
    EXPECT_NE(Lua("err").find("destroyed"), std::string::npos);
}

// The script queues its own click while it runs, so the count is 0 straight after DoFile and 1
// after one frame.
TEST_F(PanelShowTest, TheDemoScriptOpensThePanelAndClicksItsButtonAtItsScreenPosition) {
    lua->DoFile("bag/Demo");
    EXPECT_EQ(Lua("BagPanelCtrl.used"), "0") << "the click waits for the next frame";
    Step();
    EXPECT_EQ(Lua("BagPanelCtrl.used"), "1");
    EXPECT_EQ(Lua("BagPanelCtrl.lastData"), "from the demo");
}

}  // namespace
