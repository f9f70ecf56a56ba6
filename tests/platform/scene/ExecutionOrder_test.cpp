// The execution order: per class, lower first, ties in tree order, wherever objects sit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/scene/ExecutionOrder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using platform::scene::ExecutionOrder;
using platform::scene::GameObject;

// The hooks have no way to reach the fixture, so they write through this pointer. It is set only
// while a fixture lives, and the hooks do not check it for null.
std::vector<std::string>* gTrace = nullptr;

// Marks its hooks with its object's name.
class Plain : public platform::scene::Behaviour {
  protected:
    void FixedUpdate() override { gTrace->push_back("fixed:" + gameObject()->name()); }
    void Update() override { gTrace->push_back(gameObject()->name()); }
    void LateUpdate() override { gTrace->push_back("late:" + gameObject()->name()); }
};
class Early : public Plain {};
class Late : public Plain {};
class LaterStill : public Plain {};
class EarlySubclass : public Early {};

// Runs during static initialisation, so the order is known before the first test starts. Plain and
// EarlySubclass are not listed and therefore run at 0.
[[maybe_unused]] const bool declared = ExecutionOrder::Declare({
    {typeid(Early), -10},
    {typeid(Late), 10},
    {typeid(LaterStill), 20},
});

class ExecutionOrderTest : public ::testing::Test {
  protected:
    ExecutionOrderTest() { gTrace = &trace; }
    ~ExecutionOrderTest() override { gTrace = nullptr; }
    template <class T>
    GameObject* Add(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<T>();
        return go;
    }
    std::vector<std::string> Frame() {
        trace.clear();
        player.Step(0.001);  // no fixed step
        return trace;
    }

    // Declared before the player so that it is destroyed after it.
    std::vector<std::string> trace;
    platform::loop::Player player;
};

// Objects are added in a mixed order on purpose. Sorted by class they fall into -10: early; 0:
// plain1, earlySubclass, plain2; 10: late1, late2; 20: laterStill.
TEST_F(ExecutionOrderTest, LowerRunsFirstAndTiesKeepTreeOrder) {
    Add<LaterStill>("laterStill");
    Add<Late>("late1");
    Add<Plain>("plain1");
    Add<Early>("early");
    Add<Late>("late2");
    Add<EarlySubclass>("earlySubclass");  // its own class: at 0
    Add<Plain>("plain2");
    player.Step(0.001);
    const std::vector<std::string> updates = {"early", "plain1", "earlySubclass", "plain2",
                                              "late1", "late2",  "laterStill"};
    std::vector<std::string> expected = updates;
    // All Update calls come before the first LateUpdate, so the same seven names follow once more
    // with the prefix.
    for (const auto& name : updates) {
        expected.push_back("late:" + name);
    }
    EXPECT_EQ(Frame(), expected);

    // FixedUpdate goes by the same order.
    trace.clear();
    player.Step(player.time().fixedDeltaTime);
    std::vector<std::string> fixed;
    for (const auto& line : trace) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. substr(6) then cuts "fixed:" off, leaving "early" from "fixed:early".
        if (line.rfind("fixed:", 0) == 0) {
            fixed.push_back(line.substr(6));
        }
    }
    EXPECT_EQ(fixed, updates);
}

TEST_F(ExecutionOrderTest, MovingAnObjectToThePersistentSceneKeepsTheOrder) {
    GameObject* early = Add<Early>("early");
    Add<Plain>("plain");
    Add<Late>("late");
    player.Step(0.001);
    const auto before = Frame();
    ASSERT_EQ(before.front(), "early");

    // In tree order the persistent scene comes last: the early one would now run last.
    player.world().DontDestroyOnLoad(early);
    GameObject* late = GameObject::Find("late");
    // With both moved, tree order would give plain, early, late, while the class order still puts
    // early first.
    player.world().DontDestroyOnLoad(late);
    EXPECT_EQ(Frame(), before);
}

}  // namespace
