/*
 * Runs the TransformExtensions helpers on a small tree of four objects that the fixture builds
 * afresh for each test. The lookups by path give null when the start or the target is missing.
 * SetLayer and ClearChild are judged by the state they leave in the tree.
 */
#include "Client/Extensions/TransformExtensions.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"

namespace {

using Client::Extensions::TransformExtensions;
using platform::scene::GameObject;

// panel -> (title -> icon [inactive]), (list)
class TransformExtensionsTest : public ::testing::Test {
  protected:
    TransformExtensionsTest() {
        panel = GameObject::Create("panel");
        title = Under(panel, "title");
        icon = Under(title, "icon");
        list = Under(panel, "list");
        // An inactive object in the tree shows that path lookup and SetLayer do not skip such
        // objects.
        icon->SetActive(false);
    }
    static GameObject* Under(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    platform::loop::Player player;
    GameObject* panel;
    GameObject* title;
    GameObject* icon;
    GameObject* list;
};

TEST_F(TransformExtensionsTest, ChildrenAndPeersByPath) {
    EXPECT_EQ(TransformExtensions::GetChild(panel, "title/icon"), icon);
    EXPECT_EQ(TransformExtensions::GetChild(panel, "missing"), nullptr);
    EXPECT_EQ(TransformExtensions::GetChild(nullptr, "title"), nullptr);
    auto* source = icon->AddComponent<platform::audio::AudioSource>();
    EXPECT_EQ(TransformExtensions::GetChild<platform::audio::AudioSource>(panel, "title/icon"),
              source);
    // title exists but has no AudioSource, so a missing component gives null just as a missing
    // child does.
    EXPECT_EQ(
        TransformExtensions::GetChild<platform::audio::AudioSource>(panel->transform(), "title"),
        nullptr);
    EXPECT_EQ(TransformExtensions::GetChild<platform::audio::AudioSource>(
                  static_cast<const platform::scene::Transform*>(nullptr), "title"),
              nullptr);
    EXPECT_EQ(TransformExtensions::GetPeer(title, "list"), list);
    EXPECT_EQ(TransformExtensions::GetPeer(panel, "list"), nullptr) << "a root has no peers";
}

TEST_F(TransformExtensionsTest, SetLayerReachesInactiveDescendants) {
    TransformExtensions::SetLayer(panel->transform(), "UI");
    EXPECT_EQ(icon->layer(), 5);
    EXPECT_EQ(list->layer(), 5);
    platform::log::CaptureSink log;
    // An unknown layer name is reported in the log and leaves the 5 set before in place.
    TransformExtensions::SetLayer(panel, "Nope");
    EXPECT_EQ(panel->layer(), 5);
    EXPECT_TRUE(log.Contains("Nope"));
}

TEST_F(TransformExtensionsTest, ClearChildDestroysAllChildren) {
    TransformExtensions::ClearChild(panel);
    // The children are counted after a frame, so the test does not depend on their being gone the
    // moment ClearChild returns.
    player.Step(0.1);
    EXPECT_EQ(panel->transform()->childCount(), 0);
}

}  // namespace
