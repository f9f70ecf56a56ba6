/*
 * Checks how Util changes the draw order, layers and clipping of a whole object tree. The fixture
 * builds a small effect with one active and one inactive renderer, and the tests call a helper on
 * its root and then read the values back from the renderers and canvases below. Sorting goes
 * either to the renderers or, for UI, to an overriding Canvas on the object itself, whose order
 * can in turn become the base for the effects beneath it.
 */
#include <gtest/gtest.h>

#include "core/gameutil/Util.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/render/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace {

using core::gameutil::Util;
using platform::assets::Material;
using platform::render::MeshRenderer;
using platform::render::Renderer;
using platform::render::SortingLayer;
using platform::render::SpriteRenderer;
using platform::scene::GameObject;
using platform::ui::Canvas;
using platform::ui::GraphicRaycaster;

// Creates an object and attaches it under parent. The kind is Plain unless the caller asks for
// another.
GameObject* Child(GameObject* parent, const char* name,
                  GameObject::TransformKind kind = GameObject::TransformKind::Plain) {
    GameObject* go = GameObject::Create(name, kind);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// effect -> a (renderer), hidden (inactive) -> b (renderer); c has no renderer.
class UtilSortingTest : public ::testing::Test {
  protected:
    UtilSortingTest() {
        effect = GameObject::Create("effect");
        a = Child(effect, "a")->AddComponent<SpriteRenderer>();
        GameObject* hidden = Child(effect, "hidden");
        b = Child(hidden, "b")->AddComponent<MeshRenderer>();
        c = Child(effect, "c");
        // Only hidden is switched off; b is inactive through its parent, which is the case a
        // search limited to active objects would miss.
        hidden->SetActive(false);
        // Different starting orders, so a helper that reaches only one renderer leaves a visible
        // difference.
        a->sortingOrder = 1;
        b->sortingOrder = 2;
    }
    platform::loop::Player player;
    GameObject* effect;
    Renderer* a;
    Renderer* b;
    GameObject* c;
};

TEST_F(UtilSortingTest, SortingReachesInactiveRenderers) {
    Util::ChangeObjSorting(effect, 40, 3);
    EXPECT_EQ(a->sortingOrder, 40);
    EXPECT_EQ(b->sortingOrder, 40);
    EXPECT_EQ(a->sortingLayerID(), 0) << "the layer argument is not used";

    // The explicit string_view picks the overload that takes a layer name, which unlike the
    // numeric argument above does change the layer.
    Util::ChangeObjSorting(effect, 7, std::string_view("Normal"));
    EXPECT_EQ(b->sortingOrder, 7);
    EXPECT_EQ(b->sortingLayerName(), "Normal");

    // This helper adds to the current order instead of replacing it: 7 + 5 = 12. Layer 0 moves the
    // renderers back to Default.
    Util::ChangeParticSorting(effect, 5, 0);
    EXPECT_EQ(a->sortingOrder, 12);
    EXPECT_EQ(b->sortingOrder, 12);
    EXPECT_EQ(b->sortingLayerName(), "Default");

    // Without isUI the order goes to the renderers and no Canvas is added, even though a raycaster
    // is asked for.
    Util::ChangeObjSorting(effect, 3, /*isUI=*/false, /*isNeedRay=*/true);
    EXPECT_EQ(b->sortingOrder, 3);
    EXPECT_EQ(effect->GetComponent<Canvas>(), nullptr);
}

TEST_F(UtilSortingTest, UiSortingGivesTheObjectAnOverridingCanvas) {
    // c has neither renderer nor canvas, so the helper has to add the Canvas itself, and without
    // isNeedRay it adds no raycaster.
    Util::ChangeObjSorting(c, 25, /*isUI=*/true, /*isNeedRay=*/false);
    const Canvas* canvas = c->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 25);
    EXPECT_EQ(canvas->sortingLayerName, "Normal");
    EXPECT_EQ(canvas->sortingLayerID, SortingLayer::NameToID("Normal"));
    EXPECT_EQ(c->GetComponent<GraphicRaycaster>(), nullptr);

    Util::ChangeObjSorting(c, 26, true, true);
    std::vector<Canvas*> canvases;
    c->GetComponents(canvases);
    EXPECT_EQ(canvases.size(), 1u) << "the canvas is reused";
    EXPECT_EQ(canvases[0]->sortingOrder, 26);
    EXPECT_NE(c->GetComponent<GraphicRaycaster>(), nullptr);

    // Here effect has no Canvas yet. This helper adds both the Canvas and the raycaster without a
    // flag for either.
    Util::ChangeCanvasLayerOrder(effect, "Default", 9);
    EXPECT_EQ(effect->GetComponent<Canvas>()->sortingOrder, 9);
    EXPECT_EQ(effect->GetComponent<Canvas>()->sortingLayerName, "Default");
    EXPECT_NE(effect->GetComponent<GraphicRaycaster>(), nullptr);
}

TEST_F(UtilSortingTest, LayerOrdersComeFromOverridingCanvases) {
    // -1 stands for no order and is returned both when there is no Canvas and when the Canvas does
    // not override sorting.
    EXPECT_EQ(Util::GetLayerOrder(effect), -1) << "no canvas";
    auto* canvas = effect->AddComponent<Canvas>();
    canvas->sortingOrder = 30;
    EXPECT_EQ(Util::GetLayerOrder(effect), -1) << "not overriding";
    EXPECT_EQ(Util::GetLayerOrderInParent(c), -1);
    canvas->overrideSorting = true;
    EXPECT_EQ(Util::GetLayerOrder(effect), 30);
    EXPECT_EQ(Util::GetLayerOrder(c), -1);
    EXPECT_EQ(Util::GetLayerOrderInParent(c), 30);
    // The direct parent, hidden, has no Canvas, so the search goes on up to effect.
    EXPECT_EQ(Util::GetLayerOrderInParent(b->gameObject()), 30) << "from further up";
    EXPECT_EQ(Util::GetLayerOrderInParent(effect), 30) << "a root looks at itself";

    // Its own canvas is skipped: the search starts at the parent.
    auto* own = c->AddComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 99;
    EXPECT_EQ(Util::GetLayerOrderInParent(c), 30);

    // The new order is the panel's order plus the offset: 30 + 2 = 32 for both renderers.
    Util::SetEffectOrderBaseOnPanel(effect, 2);
    EXPECT_EQ(a->sortingOrder, 32);
    EXPECT_EQ(b->sortingOrder, 32);
    // The lookup now gives -1, which must be taken as a missing panel and not as a base; otherwise
    // the renderers would end up at -1 + 5 = 4.
    canvas->overrideSorting = false;
    Util::SetEffectOrderBaseOnPanel(effect, 5);
    EXPECT_EQ(a->sortingOrder, 32) << "no panel order, nothing changes";
}

TEST_F(UtilSortingTest, LayersReachEveryDescendant) {
    Util::ChangeObjLayer(effect, "UI");
    EXPECT_EQ(effect->layer(), 5);
    EXPECT_EQ(b->gameObject()->layer(), 5);
    platform::log::CaptureSink log;
    Util::ChangeObjLayer(effect, "NoSuchLayer");
    EXPECT_EQ(c->layer(), 5) << "an unknown name changes nothing";
    // Layer numbers run from 0 to 31, so 32 is the first one out of range. It is rejected and
    // logged like the unknown name, which makes the two messages counted below.
    Util::ChangeLayers(effect, 32);
    EXPECT_EQ(c->layer(), 5);
    EXPECT_EQ(log.Count("layer"), 2u);
    Util::ChangeLayers(effect, 0);
    EXPECT_EQ(b->gameObject()->layer(), 0);
}

TEST_F(UtilSortingTest, EffectClipUsesTheRectsCornersOnRenderersWithMaterials) {
    // The panel needs a rect because the clip area is taken from its corners.
    GameObject* panel = GameObject::Create("panel", GameObject::TransformKind::Rect);
    auto* rect = panel->rectTransform();
    rect->set_sizeDelta({200, 100});
    rect->set_position({50, 20, 0});
    effect->transform()->SetParent(panel->transform(), false);
    Material shared;
    a->set_sharedMaterial(&shared);
    b->set_sharedMaterial(&shared);
    GameObject* plain = Child(effect, "plain");
    // A renderer without a material, which the clip has to skip instead of failing on it.
    auto* noMaterial = plain->AddComponent<MeshRenderer>();
    // The clip is set on go's own rect: make effect a rect of the same place.
    Util::SetUIEffectClip(panel);

    for (Renderer* r : {a, b}) {
        platform::render::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        // The vector holds the left, bottom, right and top edges. A rect of 200 by 100 centred on
        // (50, 20) runs from 50 - 100 = -50 to 150 across and from 20 - 50 = -30 to 70 upwards.
        EXPECT_EQ(block.GetVector("_ClipRect"), (platform::math::Vector4{-50, -30, 150, 70}));
        EXPECT_TRUE(r->material()->IsKeywordEnabled("_CLIP_ON"));
        EXPECT_NE(r->sharedMaterial(), &shared);
    }
    // The keyword is set on each renderer's own copy of the material, so other users of the shared
    // one are not clipped.
    EXPECT_FALSE(shared.IsKeywordEnabled("_CLIP_ON"));
    EXPECT_FALSE(noMaterial->HasPropertyBlock());

    platform::log::CaptureSink log;
    Util::SetUIEffectClip(nullptr);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "go is null"));
}

}  // namespace
