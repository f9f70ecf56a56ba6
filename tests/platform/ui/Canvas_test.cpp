// Canvases: nested sorting, drawing order against ray casts, and how a root canvas
// fits the screen through its camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/EventSystem.h"
#include "support/UiScene.h"

namespace {

using platform::scene::GameObject;
using platform::ui::Canvas;

// Builds a draw list from the scene as it stands and returns the name of each graphic's object,
// first drawn first. The names are those of the graphics, not of their canvases, so a test can see
// how the graphics of nested canvases interleave.
std::vector<std::string> DrawnNames() {
    std::vector<std::string> names;
    const auto list = platform::ui::CanvasDrawList::Build();
    for (const auto& item : list.items()) {
        names.push_back(item.graphic->gameObject()->name());
    }
    return names;
}

// Anchors at opposite corners with a zero size delta make the rect exactly as large as its
// parent's, whatever size the parent takes.
void Stretch(GameObject* go) {
    auto* rect = go->rectTransform();
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
}

// B stays at order 5 while A and its child vary. With A at 0 and an overriding child at 3, a1 and
// a2 draw at 0, c at 3 and b at 5, so the child is the second canvas drawn and has render order 1.
// Without the override the child's own 10 is ignored: c draws between a1 and a2, and the child
// shares A's render order.
TEST(CanvasTest, ANestedCanvasDrawsInItsParentsOrderUnlessItOverrides) {
    const struct {
        int parentOrder;
        bool childOverrides;
        int childOrder;
        std::vector<std::string> drawn;
        int childRenderOrder;
    } cases[] = {
        {0, false, 10, {"a1", "c", "a2", "b"}, 0},
        {0, true, 10, {"a1", "a2", "b", "c"}, 2},
        {0, true, 3, {"a1", "a2", "c", "b"}, 1},
        {10, false, 0, {"b", "a1", "c", "a2"}, 1},
        {10, true, 0, {"c", "b", "a1", "a2"}, 0},
        {5, true, 5, {"a1", "a2", "c", "b"}, 1},  // ties keep tree order
    };
    for (const auto& c : cases) {
        platform::loop::Player player;
        Canvas* a = wltest::MakeCanvas("A", c.parentOrder);
        wltest::MakeGraphic("a1", a->gameObject());
        Canvas* child =
            wltest::MakeCanvas("child", c.childOrder, a->gameObject(), c.childOverrides);
        Stretch(child->gameObject());
        wltest::MakeGraphic("c", child->gameObject());
        // Created after the nested canvas, so the tree order under A is a1, child, a2. That is
        // what lets a child without an override show up between its parent's graphics.
        wltest::MakeGraphic("a2", a->gameObject());
        Canvas* b = wltest::MakeCanvas("B", 5);
        wltest::MakeGraphic("b", b->gameObject());
        auto* events = GameObject::Create("events")->AddComponent<platform::ui::EventSystem>();
        player.Step(1.0 / 30);
        // Labels a failure with the case's numbers, such as "10 off 0" for a parent at 10 and a
        // child at 0 that does not override.
        const std::string name = std::to_string(c.parentOrder) +
                                 (c.childOverrides ? " on " : " off ") +
                                 std::to_string(c.childOrder);
        EXPECT_EQ(DrawnNames(), c.drawn) << name;
        EXPECT_EQ(child->renderOrder(), c.childRenderOrder) << name;
        // This is the order actually used for sorting. In the case with the parent at 10 and no
        // override it reads 10, although the child's own order is 0.
        EXPECT_EQ(child->renderSortingOrder(), c.childOverrides ? c.childOrder : c.parentOrder)
            << name;
        EXPECT_EQ(child->rootCanvas(), a) << name;
        EXPECT_FALSE(child->isRootCanvas()) << name;
        // What draws last is hit first.
        const auto hits = events->RaycastAll({50, 50});
        // All four graphics cover the point (50, 50), so the ray must report each of them. The
        // check stops the test on a wrong count, because front() and back() on an empty list would
        // be undefined.
        ASSERT_EQ(hits.size(), 4u) << name;
        EXPECT_EQ(hits.front().gameObject->name(), c.drawn.back()) << name;
        EXPECT_EQ(hits.back().gameObject->name(), c.drawn.front()) << name;
    }
}

// The canvas named low has order 0 against 10, so on equal layers it draws first. Giving it either
// the layer name "Normal" or the layer id 1 is enough to move it behind the other in the drawing
// order, which puts it on top and makes it the first hit.
TEST(CanvasTest, TheSortingLayerComesBeforeTheSortingOrder) {
    const struct {
        const char* name;
        const char* layerName;  // of the canvas with the lower order
        int layerID;
        std::vector<std::string> drawn;
    } cases[] = {
        {"both on the default layer", "Default", 0, {"low", "high"}},
        {"named layer alone", "Normal", 0, {"high", "low"}},
        {"layer id", "Default", 1, {"high", "low"}},
    };
    for (const auto& c : cases) {
        platform::loop::Player player;
        Canvas* low = wltest::MakeCanvas("lowCanvas", 0);
        // Only this canvas gets layer values; the other keeps its defaults, so each case changes
        // one side of the comparison.
        low->sortingLayerName = c.layerName;
        low->sortingLayerID = c.layerID;
        wltest::MakeGraphic("low", low->gameObject());
        Canvas* high = wltest::MakeCanvas("highCanvas", 10);
        wltest::MakeGraphic("high", high->gameObject());
        auto* events = GameObject::Create("events")->AddComponent<platform::ui::EventSystem>();
        player.Step(1.0 / 30);
        EXPECT_EQ(DrawnNames(), c.drawn) << c.name;
        const auto hits = events->RaycastAll({50, 50});
        ASSERT_EQ(hits.size(), 2u) << c.name;
        EXPECT_EQ(hits.front().gameObject->name(), c.drawn.back()) << c.name;
    }
}

// Checks the fit from both ends: the rect's size must be the screen divided by the scale factor,
// and its corners, projected back through the camera, must land on the screen's corners. At
// 1280x720 with factor 2 the rect is 640 by 360 units and still spans all 1280 by 720 pixels.
TEST(CanvasTest, ARootCanvasFillsTheScreenAsItsCameraSeesIt) {
    const struct {
        const char* name;
        int width, height;
        bool orthographic;
        float scaleFactor;
    } cases[] = {
        {"overlay-like camera canvas, 1280x720 orthographic", 1280, 720, true, 1},
        {"portrait, perspective", 1080, 1920, false, 1},
        {"scaled by 2", 1280, 720, true, 2},
    };
    for (const auto& c : cases) {
        platform::loop::Player player;
        player.application().screenWidth = c.width;
        player.application().screenHeight = c.height;
        auto* eye = GameObject::Create("camera");
        // The camera is moved off the origin and turned by 30 degrees, so a canvas that ignored
        // its camera's position or rotation would miss the screen's corners.
        eye->transform()->set_localPosition({3, -7, -100});
        eye->transform()->set_localEulerAngles({0, 30, 0});
        auto* camera = eye->AddComponent<platform::render::Camera>();
        camera->orthographic = c.orthographic;
        camera->orthographicSize = 5;
        Canvas* canvas = wltest::MakeCanvas("Canvas", 0);
        canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
        canvas->set_scaleFactor(c.scaleFactor);
        player.Step(1.0 / 30);
        const auto* rect = canvas->gameObject()->rectTransform();
        EXPECT_FLOAT_EQ(rect->rect().width, c.width / c.scaleFactor) << c.name;
        EXPECT_FLOAT_EQ(rect->rect().height, c.height / c.scaleFactor) << c.name;
        const auto corners = rect->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right, so these two points are enough
        // to pin the whole rectangle.
        const auto lo = camera->WorldToScreenPoint(corners[0]);
        const auto hi = camera->WorldToScreenPoint(corners[2]);
        EXPECT_NEAR(lo.x, 0, 0.05) << c.name;
        EXPECT_NEAR(lo.y, 0, 0.05) << c.name;
        EXPECT_NEAR(hi.x, c.width, 0.05) << c.name;
        EXPECT_NEAR(hi.y, c.height, 0.05) << c.name;
        // The z of a screen point is its distance in front of the camera. The test has not set
        // planeDistance yet, so this is the canvas's default.
        EXPECT_NEAR(lo.z, 100, 1e-3) << c.name;
        // A plane distance past the far plane is held at it.
        canvas->planeDistance = 5000;
        // Called directly, so the new distance takes effect without another frame. The upper right
        // corner must still project to the screen's full width, which means the rect has to grow
        // with its distance under the perspective camera.
        canvas->FitToScreen();
        EXPECT_NEAR(camera->WorldToScreenPoint(rect->GetWorldCorners()[2]).x, c.width, 0.05)
            << c.name;
        EXPECT_NEAR(camera->WorldToScreenPoint(rect->GetWorldCorners()[2]).z, camera->farClipPlane,
                    1e-2)
            << c.name;
        // The pixel rect is in screen pixels and does not change with the scale factor: it stays
        // 1280 by 720 in the case scaled by 2.
        const auto px = canvas->pixelRect();
        EXPECT_EQ(px, (platform::math::Rect{0, 0, float(c.width), float(c.height)})) << c.name;
    }
}

// With a factor of 0.5 the rect measures 1280 / 0.5 = 2560 by 720 / 0.5 = 1440 units. The local
// scale of 0.5 shrinks it back, so its world corners lie at (0, 0) and (1280, 720), one world unit
// to a pixel.
TEST(CanvasTest, AnOverlayCanvasIsTheScreenInPixelsOverItsScaleFactor) {
    platform::loop::Player player;
    player.application().screenWidth = 1280;
    player.application().screenHeight = 720;
    Canvas* canvas = wltest::MakeCanvas("Canvas", 0);
    canvas->set_scaleFactor(0.5f);
    Canvas* nested = wltest::MakeCanvas("nested", 0, canvas->gameObject());
    player.Step(1.0 / 30);
    const auto* rect = canvas->gameObject()->rectTransform();
    EXPECT_EQ(rect->rect().size(), (platform::math::Vector2{2560, 1440}));
    EXPECT_EQ(rect->localScale(), (platform::math::Vector3{0.5f, 0.5f, 0.5f}));
    const auto corners = rect->GetWorldCorners();
    EXPECT_EQ(corners[0], (platform::math::Vector3{0, 0, 0}));
    EXPECT_EQ(corners[2], (platform::math::Vector3{1280, 720, 0}));
    EXPECT_FLOAT_EQ(nested->scaleFactor(), 0.5f) << "a nested canvas reads its root's";
    // The setter leaves the old 0.5 in place. The rect's size is the screen divided by this
    // factor, so zero would leave it without a usable size.
    canvas->set_scaleFactor(0);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f) << "a factor that folds the UI is refused";
}

}  // namespace
