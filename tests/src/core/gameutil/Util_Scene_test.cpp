/*
 * Exercises the Util helpers that work on live scene objects: null tests, child lookup by path,
 * cloning, finding or replacing components, and clearing children. The tests share a fixture that
 * owns a Player. Destruction only takes effect at the end of a frame, so tests that destroy
 * something step the player once before they check that it is gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/gameutil/Util.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Player.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Graphics.h"

namespace {

using core::gameutil::Util;
using platform::audio::AudioSource;
using platform::scene::GameObject;
using platform::scene::Object;
using platform::scene::Ref;

class UtilSceneTest : public ::testing::Test {
  protected:
    // Advances the player by one step of a thirtieth of a second, which carries out the
    // destructions requested since the last one.
    void Frame() { player.Step(1.0 / 30); }
    platform::loop::Player player;
};

TEST_F(UtilSceneTest, CheckNullSeesNoneAndDestroyedObjects) {
    GameObject* go = GameObject::Create("go");
    // The Ref is taken while the object is alive, so it can still be asked about the object after
    // the destruction, when the raw pointer must no longer be used.
    const Ref<GameObject> ref(go);
    EXPECT_TRUE(Util::CheckNull(nullptr));
    EXPECT_FALSE(Util::CheckNull(ref));
    Object::Destroy(go);
    EXPECT_FALSE(Util::CheckNull(ref)) << "still there until the end of the frame";
    Frame();
    EXPECT_TRUE(Util::CheckNull(ref));
}

TEST_F(UtilSceneTest, GetChildFindsPathsAndRaisesForMissingOnes) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    // Inactive on purpose: the lookup below has to find objects that are switched off.
    b->SetActive(false);
    EXPECT_EQ(Util::GetChild(root->transform(), "a/b"), b);
    EXPECT_THROW(Util::GetChild(root->transform(), "a/c"), std::runtime_error);
    EXPECT_THROW(Util::GetChild(nullptr, "a"), std::runtime_error);
}

TEST_F(UtilSceneTest, CloneKeepsTheNameAndResetsThePlacement) {
    GameObject* original = GameObject::Create("hero");
    // Position, rotation and scale all start away from their defaults, so a reset that missed one
    // of them would show in the copy.
    original->transform()->set_localPosition({1, 2, 3});
    original->transform()->set_localEulerAngles({0, 45, 0});
    original->transform()->set_localScale({2, 2, 2});
    original->AddComponent<AudioSource>()->loop = true;
    GameObject* copy = Util::CloneObjAndSetDefaultTransform(original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name(), "hero");
    EXPECT_EQ(copy->transform()->localPosition(), platform::math::Vector3::zero());
    EXPECT_EQ(copy->transform()->localRotation(), platform::math::Quaternion::identity());
    EXPECT_EQ(copy->transform()->localScale(), platform::math::Vector3::one());
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->loop);
    EXPECT_EQ(original->transform()->localPosition(), (platform::math::Vector3{1, 2, 3}));
    EXPECT_EQ(Util::CloneObjAndSetDefaultTransform(nullptr), nullptr);
}

TEST_F(UtilSceneTest, GetOrCreateAddsOnlyWhenMissing) {
    GameObject* go = GameObject::Create("go");
    auto* first = Util::GetOrCreate<AudioSource>(go);
    EXPECT_EQ(Util::GetOrCreate<AudioSource>(go), first);
    const auto* info = platform::scene::TypeRegistry::Instance().Find("platform.audio.AudioSource");
    ASSERT_NE(info, nullptr);
    // The overload that takes a registered type must find the component that the template added,
    // not add a second one.
    EXPECT_EQ(Util::GetOrCreate(go, *info), first);

    // A component may stand in for its GameObject; the search then runs on the object that owns
    // it.
    auto* image = go->AddComponent<platform::ui::Image>();
    EXPECT_EQ(Util::GetOrCreate<AudioSource>(image), first) << "on the image's object";
    EXPECT_EQ(Util::GetOrCreate<AudioSource>(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(UtilSceneTest, ReplacingComponentsDestroysTheOldOnesAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("go");
    const auto* info = platform::scene::TypeRegistry::Instance().Find("platform.audio.AudioSource");
    const Ref<AudioSource> old(go->AddComponent<AudioSource>());
    // With false the existing component is handed back; with true a new one is returned at once,
    // while the old one lives on until the frame ends.
    EXPECT_EQ(Util::GetOrAddComponent(*info, go, false), old.get());
    auto* fresh = Util::GetOrAddComponent(*info, go, true);
    EXPECT_NE(fresh, old.get());
    Frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(go->GetComponent<AudioSource>(), fresh);

    // The object now holds two sources, fresh and this one. Add must remove both and leave only
    // the one it returns.
    go->AddComponent<AudioSource>();
    auto* only = Util::Add<AudioSource>(go->transform());
    Frame();
    std::vector<AudioSource*> sources;
    go->GetComponents(sources);
    EXPECT_EQ(sources, std::vector<AudioSource*>{only});
    EXPECT_EQ(Util::Add<AudioSource>(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(UtilSceneTest, ClearChildrenDestroysEveryChild) {
    GameObject* root = GameObject::Create("root");
    for (const char* name : {"a", "b", "c"}) {
        GameObject::Create(name)->transform()->SetParent(root->transform());
    }
    Util::ClearChildren(root->transform());
    Util::ClearChildren(nullptr);
    Frame();
    EXPECT_EQ(root->transform()->childCount(), 0);
}

}  // namespace
