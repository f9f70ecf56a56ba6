/*
 * Checks the layer tables and the settings a renderer holds: its sorting layer, its material and
 * its property block. The layer test calls static lookups alone, while the renderer tests first
 * make a player and then add components to new objects. Sorting layer name and ID are read through
 * each other, and a material read through material() replaces the shared one on that renderer. The
 * last test follows the sorting fields from the type registry through Instantiate.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include "platform/loop/Player.h"
#include "platform/render/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using namespace platform::render;
using platform::assets::Material;
using platform::math::Vector4;
using platform::scene::GameObject;

TEST(LayersTest, NamesAndNumbersMapBothWays) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    // Lookup is case sensitive, and a name that is not found gives -1 rather than layer 0.
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // Each known name sets the bit of its layer number, here 1 + 32 = 33, and the unknown name
    // adds nothing.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "nope"}), 1 | (1 << 5));

    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    const int normal = SortingLayer::NameToID("Normal");
    EXPECT_NE(normal, 0);
    EXPECT_EQ(SortingLayer::IDToName(normal), "Normal");
    EXPECT_GT(SortingLayer::GetLayerValueFromID(normal), SortingLayer::GetLayerValueFromID(0));
    // An unknown sorting layer gives the ID of Default, so a result of 0 does not tell whether the
    // name exists.
    EXPECT_EQ(SortingLayer::NameToID("missing"), 0);
    EXPECT_FALSE(SortingLayer::IsValid(999));
}

TEST(RendererTest, SortingLayerNameAndIdAreOneSetting) {
    platform::loop::Player player;
    auto* r = GameObject::Create("r")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerName(), "Default");
    r->set_sortingLayerName("Normal");
    EXPECT_EQ(r->sortingLayerID(), SortingLayer::NameToID("Normal"));
    // An unknown name resets the renderer to Default instead of keeping "Normal".
    r->set_sortingLayerName("no such layer");
    EXPECT_EQ(r->sortingLayerID(), 0);
    r->set_sortingLayerID(1);
    EXPECT_EQ(r->sortingLayerName(), "Normal");
}

TEST(RendererTest, MaterialMakesAnOwnCopyOnceAndLeavesTheSharedOneAlone) {
    platform::loop::Player player;
    Material shared("UI/Default");
    shared.set_name("mat");
    shared.SetFloat("_Alpha", 1);
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    EXPECT_EQ(a->material(), nullptr) << "no material, no copy";
    a->set_sharedMaterial(&shared);
    b->set_sharedMaterial(&shared);

    // The first call copies the shared material and puts the copy in its place, so from here on
    // sharedMaterial() on this renderer returns the copy too.
    Material* own = a->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->material(), own) << "made once";
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(own->name(), "mat (Instance)");
    EXPECT_EQ(own->shaderName(), "UI/Default");
    EXPECT_EQ(own->GetFloat("_Alpha"), 1);
    // Changes to keywords and floats stay in the copy, and the second renderer still points at the
    // shared material.
    own->EnableKeyword("_CLIP_ON");
    own->SetFloat("_Alpha", 0.5f);
    EXPECT_FALSE(shared.IsKeywordEnabled("_CLIP_ON"));
    EXPECT_EQ(shared.GetFloat("_Alpha"), 1);
    EXPECT_EQ(b->sharedMaterial(), &shared);

    a->set_sharedMaterial(&shared);  // assigning again drops the copy
    EXPECT_EQ(a->sharedMaterial(), &shared);
}

TEST(RendererTest, PropertyBlocksAreCopiedInAndOut) {
    platform::loop::Player player;
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    EXPECT_TRUE(block.empty());
    block.SetVector("_ClipRect", {1, 2, 3, 4});
    EXPECT_FALSE(r->HasPropertyBlock()) << "nothing changes before SetPropertyBlock";
    r->SetPropertyBlock(block);
    // A fresh block, so the vector read below can only have come from the renderer.
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetVector("_ClipRect"), (Vector4{1, 2, 3, 4}));
    // Lookup goes by type as well as name: the vector stored under this name is not found as a
    // float.
    EXPECT_FALSE(read.FindFloat("_ClipRect").has_value());
}

TEST(RendererTest, TemplatesAndCopiesCarryTheSortingFields) {
    platform::loop::Player player;
    const auto* info =
        platform::scene::TypeRegistry::Instance().Find("platform.render.SpriteRenderer");
    ASSERT_NE(info, nullptr);
    // The layer is registered by its ID. The name is worked out from it, which is why the copy
    // below can answer with "Normal".
    EXPECT_NE(info->FindField("sortingOrder"), nullptr);
    EXPECT_NE(info->FindField("sortingLayerID"), nullptr);
    auto* original = GameObject::Create("o")->AddComponent<SpriteRenderer>();
    original->sortingOrder = 7;
    original->set_sortingLayerName("Normal");
    const GameObject* copy = platform::scene::Instantiate(*original->gameObject());
    const auto* copied = copy->GetComponent<SpriteRenderer>();
    EXPECT_EQ(copied->sortingOrder, 7);
    EXPECT_EQ(copied->sortingLayerName(), "Normal");
}

}  // namespace
