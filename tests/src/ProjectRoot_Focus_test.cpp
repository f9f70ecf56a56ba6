// Focus reaches the registered managers through the boot's focus handler: keys held when
// focus went stop counting, whatever state the update flow is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProjectRoot.h"
#include "core/manager/GameManager.h"
#include "core/manager/HandlerManager.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/InputSource.h"

namespace {

using core::manager::GameManager;
using core::manager::HandlerManager;

class ProjectRootFocusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = platform::scene::GameObject::Create("ProjectRoot")->AddComponent<ProjectRoot>();
        root->gameMgr = &GameManager::Instance();
        handlers = GameManager::Instance().AddManager<HandlerManager>();
        handlers->SetInput(&in);
        handlers->Initialize();
        handlers->isRunning = true;
    }
    void TearDown() override { GameManager::Instance().Shutdown(); }

    void Hold(const std::vector<std::string>& keys) {
        for (const auto& k : keys) {
            in.KeyDown(k);
        }
        in.BeginFrame();
        while (!in.empty()) {
            in.Take();
        }
        GameManager::Instance().OnUpdate(0.02f);
    }

    platform::loop::Player player;
    platform::ui::InputSource in;
    ProjectRoot* root = nullptr;
    HandlerManager* handlers = nullptr;
};

TEST_F(ProjectRootFocusTest, FocusLossResetsTheHeldKeysAndFocusGainKeepsThem) {
    for (const bool updateEnd : {false, true}) {
        root->updateEnd = updateEnd;
        // Lost while W and A are down: nothing counts, now or in the next frame.
        in.ReleaseAllKeys();
        Hold({"W", "A"});
        ASSERT_EQ(handlers->clickCount, 2);
        player.SetFocus(false);
        EXPECT_EQ(handlers->clickCount, 0) << updateEnd;
        EXPECT_TRUE(handlers->isPresseUp) << updateEnd;
        EXPECT_FALSE(handlers->Direction().has_value()) << updateEnd;
        EXPECT_FALSE(in.GetKey("W")) << updateEnd;
        Hold({});
        EXPECT_EQ(handlers->clickCount, 0) << updateEnd;
        // Gained while they are down: they keep counting.
        Hold({"W", "A"});
        player.SetFocus(true);
        EXPECT_EQ(handlers->clickCount, 2) << updateEnd;
        EXPECT_TRUE(in.GetKey("W")) << updateEnd;
    }
}

}  // namespace
