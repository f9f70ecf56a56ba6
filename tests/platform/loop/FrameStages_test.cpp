// The player's frame stages: their order, the stage callbacks and their hooks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::loop::FrameStage;
using platform::loop::kFrameStages;
using platform::loop::Player;
using platform::loop::StageHook;
using platform::scene::GameObject;

// Steps a Player and compares what ran, in order, with an expected list. Probes, a routine and
// stage callbacks all append to one trace through Mark, which writes to the vector gTrace points
// at, so gTrace must be set before anything marks. The fixture sets and clears it around each of
// its tests, and the test without the fixture does so by hand. StageHook objects own the callback
// registrations; the tests reset, move or outlive them to see when a callback stops.
std::vector<std::string>* gTrace = nullptr;

void Mark(const std::string& what) {
    gTrace->push_back(what);
}

// Marks each of its own hooks.
class Probe : public platform::scene::Behaviour {
  protected:
    void Start() override { Mark("Start"); }
    void FixedUpdate() override { Mark("FixedUpdate"); }
    void Update() override { Mark("Update"); }
    void LateUpdate() override { Mark("LateUpdate"); }
    void OnDestroy() override { Mark("OnDestroy"); }
    void OnApplicationQuit() override { Mark("OnApplicationQuit"); }
};

// Both marks fall into one frame: the first wait ends in the Routines stage, the second at the end
// of that same frame.
platform::loop::Routine Resumes() {
    co_await platform::loop::NextFrame();
    Mark("routine");
    co_await platform::loop::WaitForEndOfFrame();
    Mark("end-of-frame routine");
}

class FrameStagesTest : public ::testing::Test {
  protected:
    FrameStagesTest() { gTrace = &trace; }
    ~FrameStagesTest() override { gTrace = nullptr; }

    // A marker after every stage's own work.
    std::vector<StageHook> MarkEveryStage() {
        std::vector<StageHook> hooks;
        for (const FrameStage stage : kFrameStages) {
            // stage is captured by value because the callback runs long after this loop variable
            // is gone.
            hooks.push_back(player.OnStage(stage, [stage] {
                Mark("[" + std::string(platform::loop::StageName(stage)) + "]");
            }));
        }
        // The caller must keep the returned hooks, since destroying one removes its callback.
        return hooks;
    }

    std::vector<std::string> trace;
    Player player;
};

TEST_F(FrameStagesTest, OneFrameRunsEveryStageInOrderEachAfterItsOwnWork) {
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    GameObject::Create("doomed")->AddComponent<Probe>();
    player.Step(0.001);  // both have started; too short for a fixed step
    // Destroy only takes effect in the frame's Destroy stage, so this probe still gets its fixed,
    // normal and late updates in the next step.
    platform::scene::Object::Destroy(GameObject::Find("doomed"));
    GameObject::Create("fresh")->AddComponent<Probe>();
    player.StartRoutine(probe, Resumes());
    const auto hooks = MarkEveryStage();
    // Quit is only a request here: the next step still runs in full and tells the behaviours in
    // its last stage.
    player.Quit();
    // Drops what the first step recorded, including the Start of the two older probes.
    trace.clear();
    // Two fixed steps of 0.02 s fit in the 0.041 s gone by.
    player.Step(0.04);
    // Three marks in a row come from probe, doomed and fresh; OnApplicationQuit has only two
    // because doomed is gone by then. The FixedUpdate callback runs once per fixed step, so it
    // appears twice.
    const std::vector<std::string> expected = {
        "[Input]",
        "Start",  // the fresh probe
        "[Start]",
        "FixedUpdate",
        "FixedUpdate",
        "FixedUpdate",
        "[FixedUpdate]",
        "FixedUpdate",
        "FixedUpdate",
        "FixedUpdate",
        "[FixedUpdate]",
        "Update",
        "Update",
        "Update",
        "[Update]",
        "routine",
        "[Routines]",
        "LateUpdate",
        "LateUpdate",
        "LateUpdate",
        "[LateUpdate]",
        "[Canvas]",
        "[Render]",
        "end-of-frame routine",
        "[EndOfFrame]",
        "OnDestroy",
        "[Destroy]",
        "OnApplicationQuit",
        "OnApplicationQuit",
        "[Quit]",
    };
    EXPECT_EQ(trace, expected);

    // Quit is told once; a stage without work still has its callbacks.
    trace.clear();
    // About 0.001 s was left over, so some 0.002 s have gone by, less than the 0.02 s of a fixed
    // step. Neither FixedUpdate nor its callback appears.
    player.Step(0.001);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"[Input]", "[Start]", "Update", "Update", "[Update]",
                                        "[Routines]", "LateUpdate", "LateUpdate", "[LateUpdate]",
                                        "[Canvas]", "[Render]", "[EndOfFrame]", "[Destroy]"}));
}

TEST_F(FrameStagesTest, CallbacksRunInRegistrationOrderWhileTheirHookLives) {
    std::optional<StageHook> second;
    StageHook first = player.OnStage(FrameStage::Render, [] { Mark("first"); });
    second = player.OnStage(FrameStage::Render, [] { Mark("second"); });
    StageHook third = player.OnStage(FrameStage::Render, [] { Mark("third"); });
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "third"}));

    trace.clear();
    // Emptying the optional destroys its hook, so this covers removal by the destructor, while the
    // next line covers removal by an explicit Reset.
    second.reset();
    first.Reset();
    EXPECT_FALSE(first.registered());
    EXPECT_TRUE(third.registered());
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"third"}));

    // A moved hook keeps the registration; the moved-from one holds none.
    trace.clear();
    StageHook moved = std::move(third);
    EXPECT_FALSE(third.registered());
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"third"}));
    // Assigning an empty hook releases the registration that moved held until then.
    moved = StageHook();
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"third"}));
}

TEST_F(FrameStagesTest, ACallbackChangingTheStageWhileItRunsTakesEffectSafely) {
    // Declared before the callback is registered because the lambda refers to all three, and they
    // are filled in before or during the step.
    StageHook self;
    StageHook later;
    StageHook added;
    StageHook other = player.OnStage(FrameStage::Update, [] { Mark("other"); });
    // The lambda goes on using its captures after self.Reset(), so the player has to keep the
    // callable alive until it returns.
    self = player.OnStage(FrameStage::Update, [&] {
        Mark("self");
        self.Reset();   // gone from the next frame on, while it still runs now
        later.Reset();  // gone already in this stage
        added = player.OnStage(FrameStage::Update, [] { Mark("added"); });
    });
    later = player.OnStage(FrameStage::Update, [] { Mark("later"); });
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"other", "self"}))
        << "a callback added during its stage waits for the next frame";
    trace.clear();
    // By now self and later are both unregistered, which leaves other and the callback added
    // during the previous frame.
    player.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"other", "added"}));
}

TEST_F(FrameStagesTest, AThrowingCallbackIsLoggedWithItsStageAndTheFrameGoesOn) {
    // Must exist before the step so that the error logged during it is captured.
    platform::log::CaptureSink log;
    // The hooks are kept in named variables; a discarded return value would unregister its
    // callback at once.
    const auto broken =
        player.OnStage(FrameStage::Canvas, [] { throw std::runtime_error("layout broke"); });
    const auto after = player.OnStage(FrameStage::Canvas, [] { Mark("after"); });
    const auto render = player.OnStage(FrameStage::Render, [] { Mark("render"); });
    player.Step(0.1);
    // The exception ends only the callback that threw: the next one in the same stage and the
    // later Render stage still run.
    EXPECT_EQ(trace, (std::vector<std::string>{"after", "render"}));
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "Canvas stage: layout broke"));
}

TEST(FrameStageHookTest, AHookMayOutliveItsPlayer) {
    std::vector<std::string> trace;
    gTrace = &trace;
    StageHook hook;
    {
        // The inner scope destroys the player before the hook, which the fixture's own player,
        // living longer than a test's local hooks, could not show.
        Player player;
        hook = player.OnStage(FrameStage::Input, [] { Mark("input"); });
        player.Step(0.1);
    }
    EXPECT_FALSE(hook.registered());
    // Reset on a hook whose player is gone has nothing left to unregister and must do nothing.
    hook.Reset();
    EXPECT_EQ(trace, (std::vector<std::string>{"input"}));
    // trace is local to this test, so the global pointer must not keep referring to it.
    gTrace = nullptr;
}

}  // namespace
