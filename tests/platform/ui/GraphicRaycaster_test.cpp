// The canvas's ray caster: what it hits, reversed graphics, and its place in the event
// system's casts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"
#include "support/UiScene.h"

namespace {

using platform::scene::GameObject;
using platform::ui::GraphicRaycaster;

// Both routes to a hit are checked against one list: the event system's RaycastAll, and Raycast on
// the caster followed by SortResults. The vectors are compared whole, so order counts as well as
// names. The graphic made last is hit first, which is why keeping reversed graphics gives back
// before front.
TEST(GraphicRaycasterTest, ReversedGraphicsAreSkippedOnlyWhenAskedAndADisabledCasterHitsNothing) {
    const struct {
        const char* name;
        bool ignoreReversed;
        bool casterEnabled;
        std::vector<std::string> hits;
    } cases[] = {
        {"ignoring reversed", true, true, {"front"}},
        {"keeping reversed", false, true, {"back", "front"}},
        {"disabled caster", true, false, {}},
    };
    for (const auto& c : cases) {
        // The player lives for one pass of the loop, and a case builds its own canvas, caster and
        // event system; a graphic left from an earlier case would lengthen the exact lists.
        platform::loop::Player player;
        auto* canvas = wltest::MakeCanvas("Canvas", 0);
        auto* caster = canvas->gameObject()->AddComponent<GraphicRaycaster>();
        auto* events = GameObject::Create("events")->AddComponent<platform::ui::EventSystem>();
        wltest::MakeGraphic("front", canvas->gameObject());
        auto* back = wltest::MakeGraphic("back", canvas->gameObject());
        // Half a turn about y makes the graphic face away while it stays under the pointer, as the
        // second case shows by hitting it.
        back->transform()->set_localEulerAngles({0, 180, 0});
        caster->ignoreReversedGraphics = c.ignoreReversed;
        caster->set_enabled(c.casterEnabled);
        player.Step(1.0 / 30);

        std::vector<std::string> viaEvents;
        for (const auto& h : events->RaycastAll({50, 50})) {
            viaEvents.push_back(h.gameObject->name());
        }
        EXPECT_EQ(viaEvents, c.hits) << c.name;

        platform::ui::PointerEventData data;
        data.position = {50, 50};
        std::vector<platform::ui::RaycastResult> direct;
        caster->Raycast(data, direct);
        // SortResults puts the caster's hits in the order RaycastAll reports, which lets one
        // expected list serve both.
        GraphicRaycaster::SortResults(direct);
        std::vector<std::string> viaCaster;
        for (const auto& h : direct) {
            viaCaster.push_back(h.gameObject->name());
        }
        EXPECT_EQ(viaCaster, c.hits) << c.name;
    }
}

// The canvas with the highest sorting order, 50, is hit last because render mode counts before
// sorting order; sorting order then decides between the overlays, 3 before -5.
TEST(GraphicRaycasterTest, OverlayCanvasesAreHitBeforeCameraCanvasesThenBySorting) {
    platform::loop::Player player;
    auto* events = GameObject::Create("events")->AddComponent<platform::ui::EventSystem>();
    // Pixel canvases (camera mode without a camera) sort below every overlay canvas.
    auto* high = wltest::MakeCanvas("high", 50);
    high->renderMode = platform::ui::Canvas::RenderMode::ScreenSpaceCamera;
    wltest::MakeGraphic("onHigh", high->gameObject());
    auto* overlayLow = wltest::MakeCanvas("overlayLow", -5);
    wltest::MakeGraphic("onOverlayLow", overlayLow->gameObject());
    auto* overlayHigh = wltest::MakeCanvas("overlayHigh", 3);
    wltest::MakeGraphic("onOverlayHigh", overlayHigh->gameObject());
    player.Step(1.0 / 30);
    std::vector<std::string> names;
    for (const auto& h : events->RaycastAll({50, 50})) {
        names.push_back(h.gameObject->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"onOverlayHigh", "onOverlayLow", "onHigh"}));
    // Render order runs opposite to hit order: the canvas with 0 is hit last.
    EXPECT_EQ(high->renderOrder(), 0);
    EXPECT_EQ(overlayLow->renderOrder(), 1);
    EXPECT_EQ(overlayHigh->renderOrder(), 2);
}

}  // namespace
