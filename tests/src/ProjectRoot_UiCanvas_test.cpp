// The first scene's canvas and its UI camera agree on the screen, whatever its size; the
// canvas scales to its 1920x1080 reference, matching width and height half each.
#include <gtest/gtest.h>

#include <cmath>

#include "ProjectRoot.h"
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenPoint.h"
#include "support/FirstSceneObjects.h"

namespace {

using platform::scene::GameObject;

TEST(ProjectRootUiCanvasTest, TheUiCameraSeesTheCanvasExactlyOverTheScreen) {
    const struct { int width, height; } cases[] = {{1280, 720}, {1080, 2340}, {1920, 1080}};
    for (const auto& c : cases) {
        platform::loop::Player player;
        player.application().screenWidth = c.width;
        player.application().screenHeight = c.height;
        wltest::LoadFirstSceneObjects();
        ProjectRoot::ConnectUiCanvas();
        auto* canvas = GameObject::Find("Canvas")->GetComponent<platform::ui::Canvas>();
        const platform::render::Camera* camera = core::gameutil::Util::GetUiCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(canvas->eventCamera(), camera) << c.width << "x" << c.height;

        // The panel root stretches over the canvas, in reference units; the camera shows it
        // corner to corner.
        player.Step(1.0 / 30);
        const double scale = std::sqrt(c.width * c.height / (1920.0 * 1080.0));
        EXPECT_NEAR(canvas->scaleFactor(), scale, 1e-4) << c.width << "x" << c.height;
        const auto* panelRoot = GameObject::Find("Canvas/panelRoot")->rectTransform();
        EXPECT_NEAR(panelRoot->rect().width, c.width / scale, 0.05);
        EXPECT_NEAR(panelRoot->rect().height, c.height / scale, 0.05);
        const auto corners = panelRoot->GetWorldCorners();
        const auto lo = camera->WorldToScreenPoint(corners[0]);
        const auto hi = camera->WorldToScreenPoint(corners[2]);
        EXPECT_NEAR(lo.x, 0, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(lo.y, 0, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(hi.x, c.width, 0.05) << c.width << "x" << c.height;
        EXPECT_NEAR(hi.y, c.height, 0.05) << c.width << "x" << c.height;

        // A finger at the panel root's centre is at the screen's centre.
        const auto centre = platform::ui::ScreenPointOf(*panelRoot->gameObject());
        ASSERT_TRUE(centre);
        EXPECT_NEAR(centre->x, c.width / 2.0, 0.05);
        EXPECT_NEAR(centre->y, c.height / 2.0, 0.05);

        // A screen that changes is followed in the next frame.
        player.application().screenWidth = c.height;
        player.application().screenHeight = c.width;
        player.Step(1.0 / 30);
        EXPECT_NEAR(panelRoot->rect().width, c.height / canvas->scaleFactor(), 0.05);
        EXPECT_NEAR(camera->WorldToScreenPoint(panelRoot->GetWorldCorners()[2]).x, c.height, 0.05);
    }
}

}  // namespace
