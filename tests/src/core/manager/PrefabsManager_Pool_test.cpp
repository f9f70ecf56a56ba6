/*
 * Loads panels, effects and models through ResourceManager and checks the instances as well as the
 * template pool behind them. A load turns the path into a pool key, fetches the template from its
 * bundle on first use and then copies it for the caller, except for the list item call, which
 * returns the template itself. Effects are found by name in an index, so LoadAllResIdx has to run
 * before them. Bundle reference counts, log messages and callback counts show what happened on the
 * way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/manager/ResourceManager.h"
#include "platform/log/CaptureSink.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "support/PublishedTree.h"

namespace {

using core::manager::ResourceManager;
using platform::log::CaptureSink;
using platform::log::Level;
using platform::math::Vector3;
using platform::scene::GameObject;

class PrefabsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        res.Initialize();
        res.LoadAllResIdx();
    }
    void TearDown() override { res.OnDispose(); }

    // Gives the bundle's reference count, or 0 when it is not loaded, so a test need not tell the
    // two apart. The stem is the lower-case bundle key.
    int Count(const std::string& stem) const {
        const auto& loaded = res.mABMgr->LoadedAssetBundles();
        const auto it = loaded.find(stem);
        return it == loaded.end() ? 0 : it->second.m_ReferencedCount;
    }

    // Declared before res, so the published files exist before the manager is built and remain
    // until it is destroyed.
    wltest::PublishedTree tree;
    ResourceManager res;
};

TEST_F(PrefabsManagerTest, LoadUiTwiceGivesTwoInstancesOfOneTemplate) {
    GameObject* seen = nullptr;
    GameObject* a = res.LoadUi("login/LoginPanel", [&](GameObject* go) { seen = go; });
    GameObject* b = res.LoadUi("login/LoginPanel");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(seen, a);
    EXPECT_EQ(a->name(), "login/LoginPanel");
    EXPECT_TRUE(a->activeInHierarchy());
    // The second load copied the pooled template. That leaves one pool entry and one reference on
    // the bundle for two instances.
    EXPECT_EQ(res.prefabsMgr->prefabPool.size(), 1u);
    EXPECT_EQ(Count("prefabs/panel/login/loginpanel"), 1);
    // The image's sprite came from the atlas the template depends on.
    auto* image = a->GetComponent<platform::ui::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name(), "star");
    EXPECT_NE(a->transform()->Find("ok"), nullptr);
}

TEST_F(PrefabsManagerTest, InstancesSeeAnEmptySpriteOnceItsAtlasIsUnloaded) {
    GameObject* panel = res.LoadUi("login/LoginPanel");
    ASSERT_NE(panel, nullptr);
    auto* image = panel->GetComponent<platform::ui::Image>();
    ASSERT_NE(image->sprite(), nullptr);
    // Only the atlas bundle goes, followed by an update of the manager. The image still exists but
    // its sprite reference now reads as null, while the panel template lives in another bundle and
    // stays valid.
    res.mABMgr->UnloadAssetBundleInternal("atlas/icons/common", false);
    res.OnUpdate(1.0f / 30);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_TRUE(res.prefabsMgr->prefabPool.at("login/LoginPanel").prefab) << "its own bundle stays";
}

// Backslashes become forward slashes before the pool is searched, so the second row adds no entry.
// Case is kept, so Login/LoginPanel gets an entry of its own, although both entries name the same
// bundle.
TEST_F(PrefabsManagerTest, PoolKeysFollowThePathWithForwardSlashesAndKeepItsCase) {
    const struct {
        const char* path;
        std::size_t entries;
    } loads[] = {
        {"login/LoginPanel", 1},
        {"login\\LoginPanel", 1},
        {"Login/LoginPanel", 2},
        {"login/LoginTip", 3},
    };
    for (const auto& l : loads) {
        EXPECT_NE(res.LoadUiInspectItem(l.path), nullptr) << l.path;
        EXPECT_EQ(res.prefabsMgr->prefabPool.size(), l.entries) << l.path;
    }
    EXPECT_EQ(res.prefabsMgr->prefabPool.at("Login/LoginPanel").abName,
              res.prefabsMgr->prefabPool.at("login/LoginPanel").abName);
    // The list item call returns the pooled template and not a copy, so whatever a caller changes
    // on it shows in later copies.
    EXPECT_EQ(res.LoadUiListItem("login/LoginPanel"),
              res.prefabsMgr->prefabPool.at("login/LoginPanel").prefab.get());
}

TEST_F(PrefabsManagerTest, AMissingPanelGivesNothingAndNoEntry) {
    const CaptureSink log;
    int called = 0;
    // On a missing panel the callback is not run at all, so callers have to look at the returned
    // pointer. The failed load leaves no pool entry behind.
    EXPECT_EQ(res.LoadUi("login/Nothing", [&](GameObject*) { ++called; }), nullptr);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(res.prefabsMgr->prefabPool.empty());
    EXPECT_TRUE(log.Contains(Level::Error, "LoadUi: Nothing is not exist"));
}

TEST_F(PrefabsManagerTest, UiEffectsArePlacedUnderTheParent) {
    // A scale of all zeros stands for 1 on every axis. A partly zero scale such as {0, 1, 0} is
    // taken literally, as the third row shows.
    const struct {
        Vector3 scale;
        Vector3 offset;
        Vector3 expectedScale;
    } cases[] = {
        {{0, 0, 0}, {4, 5, 6}, {1, 1, 1}},
        {{2, 2, 2}, {0, 0, 0}, {2, 2, 2}},
        {{0, 1, 0}, {-1, 2, 99}, {0, 1, 0}},
    };
    GameObject* parent = GameObject::Create("parent");
    for (const auto& c : cases) {
        int called = 0;
        GameObject* fx = res.LoadUiEff(
            parent->transform(), "Sparkle", c.scale, [&] { ++called; }, c.offset);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(fx->name(), "glow/sparkle");
        EXPECT_EQ(fx->transform()->parent(), parent->transform());
        const Vector3 p = fx->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.offset.x);
        EXPECT_FLOAT_EQ(p.y, c.offset.y);
        // Under a parent z is fixed at -20 and only x and y come from the offset: the rows pass 6,
        // 0 and 99 for z and all end at -20.
        EXPECT_FLOAT_EQ(p.z, -20);
        const Vector3 s = fx->transform()->localScale();
        EXPECT_FLOAT_EQ(s.x, c.expectedScale.x);
        EXPECT_FLOAT_EQ(s.y, c.expectedScale.y);
        EXPECT_FLOAT_EQ(s.z, c.expectedScale.z);
    }
}

TEST_F(PrefabsManagerTest, UiEffectSortingFollowsTheCanvasAbove) {
    std::vector<platform::render::Renderer*> renderers;
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<platform::ui::Canvas>()->sortingOrder = 10;
    GameObject* inner = GameObject::Create("inner");
    inner->transform()->SetParent(canvasGo->transform());
    GameObject* fx = res.LoadUiEff(inner->transform(), "Sparkle", {1, 1, 1}, {}, {});
    ASSERT_NE(fx, nullptr);
    fx->GetComponentsInChildren(true, renderers);
    ASSERT_EQ(renderers.size(), 2u);
    for (auto* r : renderers) {
        // The canvas is found above the direct parent, and its order 10 gives 11 for both
        // renderers, replacing the 7 and 2 that the template carries.
        EXPECT_EQ(r->sortingOrder, 11);
    }
    fx->ForEachInTree([](GameObject& go) { EXPECT_EQ(go.layer(), 5) << go.name(); });

    renderers.clear();
    // Without a parent the given scale and offset are ignored: the template keeps its scale of 3,
    // its z of 3 and its sorting orders 7 and 2. The layer is still set to 5 throughout the tree.
    GameObject* loose = res.LoadUiEff(nullptr, "Sparkle", {2, 2, 2}, {}, {7, 7, 7});
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_FLOAT_EQ(loose->transform()->localScale().x, 3) << "the template's own scale";
    EXPECT_FLOAT_EQ(loose->transform()->localPosition().z, 3);
    loose->GetComponentsInChildren(true, renderers);
    EXPECT_EQ(renderers[0]->sortingOrder, 7);
    EXPECT_EQ(renderers[1]->sortingOrder, 2);
    loose->ForEachInTree([](GameObject& go) { EXPECT_EQ(go.layer(), 5) << go.name(); });
}

TEST_F(PrefabsManagerTest, EffectsNeedTheirOwnIndex) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* blast = res.Load3dEff(parent->transform(), "Blast", {0, 0, 0}, {}, {1, 2, 3});
    ASSERT_NE(blast, nullptr);
    // A 3D effect keeps the z of its offset and stays on layer 0, unlike a UI effect.
    EXPECT_FLOAT_EQ(blast->transform()->localPosition().z, 3);
    EXPECT_EQ(blast->layer(), 0);

    const CaptureSink log;
    int called = 0;
    // Sparkle is listed only among the UI effects and Blast only among the 3D ones, so both calls
    // miss and neither runs its callback. The two log texts differ only in the name in front.
    EXPECT_EQ(res.Load3dEff(parent->transform(), "Sparkle", {}, [&] { ++called; }, {}), nullptr);
    EXPECT_EQ(res.LoadUiEff(parent->transform(), "Blast", {}, [&] { ++called; }, {}), nullptr);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(log.Contains(Level::Error, "Sparkle 资源找不到ui特效 "));
    EXPECT_TRUE(log.Contains(Level::Error, "Blast 资源找不到ui特效 "));
}

TEST_F(PrefabsManagerTest, ModelsCallBothCallbacksInOrder) {
    std::vector<std::string> calls;
    GameObject* knight = res.LoadModel(
        "Hero", "Knight", [&](GameObject*) { calls.push_back("action"); },
        [&](GameObject*) { calls.push_back("func"); });
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->name(), "Hero/Knight");
    EXPECT_EQ(calls, (std::vector<std::string>{"action", "func"}));
    EXPECT_FLOAT_EQ(knight->transform()->localScale().x, 2);
}

TEST_F(PrefabsManagerTest, UnLoadPrefabDestroysAnInstanceItCannotMatch) {
    platform::scene::Ref<GameObject> renamed = res.LoadUi("login/LoginPanel");
    // Instances carry their pool key as their name, so after renaming, this one no longer leads to
    // an entry. It is destroyed all the same, and the template stays in the pool.
    renamed->set_name("other");
    const CaptureSink log;
    res.prefabsMgr->UnLoadPrefab(renamed.get(), true);
    res.prefabsMgr->UnLoadPrefab(nullptr, true);
    EXPECT_TRUE(log.Contains(Level::Warning, "go is null"));
    tree.player().Step(1.0 / 30);
    EXPECT_FALSE(renamed);
    EXPECT_TRUE(res.prefabsMgr->prefabPool.at("login/LoginPanel").prefab);
}

TEST_F(PrefabsManagerTest, PreloadNamesTheTemplateAndCallsBack) {
    int called = 0;
    res.prefabsMgr->Preload("login/LoginTip", game::util::ResPathType::UiPanel, [&] { ++called; });
    EXPECT_EQ(called, 1);
    ASSERT_TRUE(res.prefabsMgr->prefabPool.contains("login/LoginTip"));
    EXPECT_EQ(res.prefabsMgr->prefabPool.at("login/LoginTip").prefab->name(), "login/LoginTip");
}

}  // namespace
