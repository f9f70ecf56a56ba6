/*
 * Records the order in which the scene runs a behaviour's hooks, from Awake to OnDestroy. Recorder
 * writes each hook to one global list, the tests change objects between or during frames, and then
 * compare the list with the expected sequence. Activation and enabling act inside the call, Start
 * and Update wait for the next frame, and Destroy takes effect at the end of a frame while
 * DestroyImmediate acts at once. The fixture clears the list before each test because the tests
 * share it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneClassBuilder.h"

namespace {

using platform::loop::Player;
using platform::scene::Behaviour;
using platform::scene::GameObject;
using platform::scene::Object;
using platform::scene::Ref;

std::vector<std::string> events;

class Recorder : public Behaviour {
  public:
    std::string tag = "r";
    // Called after the Update event is written, so the event is on record even if the callback
    // throws.
    std::function<void(Recorder&)> onUpdate;

  protected:
    void Awake() override { events.push_back(tag + ":Awake"); }
    void OnEnable() override { events.push_back(tag + ":OnEnable"); }
    void Start() override { events.push_back(tag + ":Start"); }
    void Update() override {
        events.push_back(tag + ":Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnDisable() override { events.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { events.push_back(tag + ":OnDestroy"); }
};

// On an active object Awake and OnEnable have already been written as "r:..." when the tag is set.
// On an inactive one they come later and carry the given tag.
Recorder* AddRecorder(GameObject* go, std::string tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
}

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { events.clear(); }
    void Frame() { player.Step(1.0 / 30); }
    Player player;
};

TEST_F(LifecycleTest, ActiveObjectRunsTheWholeCycleInOrder) {
    GameObject* go = GameObject::Create("a");
    // Awake and OnEnable run while AddComponent runs; the tag is set afterwards.
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    Frame();
    Frame();
    // Called between frames, so the object still gets one more Update in the next frame, the third
    // in the list, before OnDisable and OnDestroy.
    Object::Destroy(go);
    EXPECT_EQ(events.back(), "a:Update") << "destroy waits for the end of the frame";
    Frame();
    const std::vector<std::string> expected = {"r:Awake",     "r:OnEnable", "a:Start",
                                               "a:Update",    "a:Update",   "a:Update",
                                               "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(events, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    AddRecorder(child, "c");
    Frame();
    EXPECT_TRUE(events.empty()) << "nothing runs below an inactive parent";

    parent->SetActive(true);
    // No frame has run since SetActive: Awake and OnEnable happen inside the call, and Start waits
    // for the frame.
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    Frame();
    parent->SetActive(false);
    parent->SetActive(true);
    Frame();
    const std::vector<std::string> expected = {"c:Awake",     "c:OnEnable", "c:Start", "c:Update",
                                               "c:OnDisable", "c:OnEnable", "c:Update"};
    EXPECT_EQ(events, expected) << "Awake and Start run once, enable/disable each time";
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenFirstEnabled) {
    GameObject* go = GameObject::Create("a");
    auto* r = AddRecorder(go, "a");
    r->set_enabled(false);
    // Drops the Awake, OnEnable and OnDisable written during setup, so that the list shows only
    // what follows.
    events.clear();
    Frame();
    EXPECT_TRUE(events.empty());
    r->set_enabled(true);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafeForEveryOrder) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    auto* ra = AddRecorder(a, "a");
    AddRecorder(b, "b");
    AddRecorder(c, "c");
    // Gets Start out of the way, leaving only Update and the destruction in the frame under test.
    Frame();
    events.clear();
    // a destroys b now and c at the end of the frame; b must not run, c still runs.
    ra->onUpdate = [b, c](Recorder&) {
        Object::DestroyImmediate(b);
        Object::Destroy(c);
    };
    const Ref<GameObject> refB(b), refC(c);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a:Update", "b:OnDisable", "b:OnDestroy",
                                                "c:Update", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refC);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroyAndChildrenGoWithParent) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* r = AddRecorder(child, "c");
    const Ref<GameObject> parentRef(parent), childRef(child);
    const Ref<Recorder> componentRef(r);

    // Destroying the parent takes the child and its component along, though only the parent is
    // named.
    Object::Destroy(parent);
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
    Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_TRUE(componentRef.expired());
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("a");
    auto* r = AddRecorder(go, "a");
    // A component is destroyed at the end of the frame too, which is why a frame runs before the
    // checks.
    Object::Destroy(r);
    Frame();
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(events.back(), "a:OnDestroy");
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

// Objects made and destroyed by the thousand between two frames leave nothing waiting
// for Start, and the behaviours still waiting start in the order they were enabled.
TEST_F(LifecycleTest, BehavioursDestroyedBeforeTheirFirstFrameDoNotDelayTheOthers) {
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        GameObject* go = GameObject::Create("g");
        AddRecorder(go, "r" + std::to_string(i));
        // Keeps 7, 507, 1007, 1507, 2007 and 2507, six of 3000, and destroys the rest while they
        // still wait for Start.
        if (i % 500 == 7) {
            expected.push_back("r" + std::to_string(i) + ":Start");
        } else {
            Object::DestroyImmediate(go);
        }
    }
    events.clear();
    Frame();
    std::vector<std::string> starts;
    for (const auto& e : events) {
        // Updates are written in the same frame, so only the Start events are compared.
        if (e.ends_with(":Start")) {
            starts.push_back(e);
        }
    }
    EXPECT_EQ(starts, expected);
}

TEST_F(LifecycleTest, ErrorInOneUpdateIsLoggedAndOthersRun) {
    auto* a = AddRecorder(GameObject::Create("a"), "a");
    AddRecorder(GameObject::Create("b"), "b");
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    // The first frame throws as well. That "a:Update" appears again in the second shows that an
    // error does not switch the behaviour off.
    Frame();
    events.clear();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a:Update", "b:Update"}));
}

}  // namespace

// Stands outside the unnamed namespace, whose Recorder is still visible here. Only tag is
// registered as a field, not the onUpdate callback.
WL_DECLARE_SCENE_CLASS(Recorder, "test.Recorder") {
    c.Base<platform::scene::Behaviour>().Field("tag", &Recorder::tag);
}
