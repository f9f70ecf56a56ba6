/*
 * Steps the player loop by hand and checks in which frame a routine resumes and what ends it. A
 * routine is a coroutine started on a Behaviour through StartRoutine; it reports into a Trace or
 * counter that the test owns and passes by reference, so that object must outlive it. The tests
 * compare these after a known number of steps. The last test uses no routine and checks the focus
 * and quit messages a Behaviour hears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::loop::Player;
using platform::loop::Routine;
using platform::scene::Behaviour;
using platform::scene::GameObject;

class Host : public Behaviour {};

struct Trace {
    std::vector<std::string> steps;
    // Steps are stored as "name@frame". The search is anchored at position 0 and includes the "@",
    // so a longer step name can't match by its beginning. For "begin@1" the number starts at index
    // 5 + 1; a step not reached gives -1.
    long frameOf(const std::string& step) const {
        for (const auto& s : steps) {
            if (s.rfind(step + "@", 0) == 0) {
                return std::stol(s.substr(step.size() + 1));
            }
        }
        return -1;
    }
};

Routine Script(Trace& t, bool& flag) {
    auto mark = [&t](const char* what) {
        t.steps.push_back(std::string(what) + "@" +
                          std::to_string(Player::Current().time().frameCount));
    };
    mark("begin");
    co_await platform::loop::NextFrame();
    mark("nextFrame");
    co_await platform::loop::WaitFrames(2);
    mark("twoFrames");
    co_await platform::loop::WaitForSeconds(0.5);
    mark("halfSecond");
    co_await platform::loop::WaitUntil([&flag] { return flag; });
    mark("flag");
    co_await platform::loop::WaitForEndOfFrame();
    mark("endOfFrame");
}

TEST(RoutineTest, WaitsForFramesSecondsConditionsAndTheEndOfFrame) {
    Player player;  // steps of 1/8 s add up exactly
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Trace trace;
    bool flag = false;
    player.Step(0.125);  // frame 1
    const auto handle = host->StartRoutine(Script(trace, flag));
    EXPECT_EQ(trace.frameOf("begin"), 1) << "runs at once up to its first wait";
    // Frames 2 to 13. Half a second from frame 4 is four steps of 0.125, hence frame 8; the flag
    // is still false at frame 13, so that wait stays open.
    for (int i = 0; i < 12; ++i) {
        player.Step(0.125);
    }
    EXPECT_EQ(trace.frameOf("nextFrame"), 2);
    EXPECT_EQ(trace.frameOf("twoFrames"), 4);
    EXPECT_EQ(trace.frameOf("halfSecond"), 8);
    EXPECT_EQ(trace.frameOf("flag"), -1);
    EXPECT_TRUE(handle.running());
    // The waiting lambda reads this variable by reference, so frame 14 passes both the condition
    // and the end-of-frame wait.
    flag = true;
    player.Step(0.125);
    EXPECT_EQ(trace.frameOf("flag"), 14);
    EXPECT_EQ(trace.frameOf("endOfFrame"), 14);
    player.Step(0.125);
    EXPECT_FALSE(handle.running());
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await platform::loop::NextFrame();
    }
}

TEST(RoutineTest, StopsWithItsOwnerAndOnRequest) {
    Player player;
    GameObject* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int ticks = 0;
    host->StartRoutine(Forever(ticks));
    player.Step(0.1);
    EXPECT_EQ(ticks, 2);
    go->SetActive(false);
    player.Step(0.1);
    go->SetActive(true);
    player.Step(0.1);
    EXPECT_EQ(ticks, 2) << "deactivating the owner stops its routines for good";

    int other = 0;
    const auto handle = host->StartRoutine(Forever(other));
    handle.Stop();
    player.Step(0.1);
    EXPECT_EQ(other, 1);

    int last = 0;
    host->StartRoutine(Forever(last));
    platform::scene::Object::Destroy(go);
    player.Step(0.1);
    player.Step(0.1);
    // The start gives one tick; the bound leaves room for one more in the frame of the
    // destruction, but not for two.
    EXPECT_LE(last, 2);
}

Routine Failing(int& reached) {
    co_await platform::loop::NextFrame();
    throw std::runtime_error("step failed");
    ++reached;  // never reached
}

TEST(RoutineTest, AnErrorEndsOnlyThatRoutine) {
    Player player;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int reached = 0;
    int ticks = 0;
    const auto failing = host->StartRoutine(Failing(reached));
    host->StartRoutine(Forever(ticks));
    player.Step(0.1);
    player.Step(0.1);
    EXPECT_FALSE(failing.running());
    EXPECT_EQ(reached, 0);
    // One tick at the start and one per step: the other routine also ran on in the frame of the
    // error.
    EXPECT_EQ(ticks, 3);
}

TEST(PlayerTest, FocusReachesBehavioursAndQuitIsSentOnce) {
    struct Listener : Behaviour {
        std::vector<std::string> heard;
        void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { heard.push_back("quit"); }
    };
    Player player;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    player.SetFocus(false);
    player.SetFocus(false);
    player.SetFocus(true);
    player.Quit();
    EXPECT_EQ(player.Run(), 0) << "a quit before the run ends it at once";
    player.Step(0.1);
    player.Step(0.1);
    // The exact list shows that the repeated SetFocus(false) was heard once and that the steps
    // after Run sent no second quit.
    EXPECT_EQ(l->heard, (std::vector<std::string>{"blur", "focus", "quit"}));
}

}  // namespace
