// One frame of the booting client, stage by stage, with the framework's own work inside
// the Update pass: the same documented order before the boot and after it, when the
// root object has moved to the persistent scene.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LuaRuntime/LuaManager.h"
#include "ProjectRoot.h"
#include "core/gameutil/TimerManager.h"
#include "core/manager/GameManager.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "platform/tween/Tweening.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ScreenPoint.h"
#include "support/CurrentRelease.h"
#include "support/RecordingScripts.h"

namespace {

using platform::loop::FrameStage;
using platform::scene::GameObject;

std::vector<std::string>* gTrace = nullptr;

void Mark(const std::string& what) {
    if (gTrace != nullptr) {
        gTrace->push_back(what);
    }
}

// What one frame does, in the documented order; "boot" marks the work there is only
// once the boot has built the registry and the Lua state, "quit" what a quit request
// adds.
struct Step {
    const char* mark;
    const char* when = "always";
};
const Step kOneFrame[] = {
    {"click"},  // the input queued before the frame
    {"[Input]"},
    {"Start"},
    {"[Start]"},
    {"FixedUpdate"},
    {"lua FixedUpdate", "boot"},
    {"[FixedUpdate]"},
    {"manager registry", "boot"},  // ProjectRoot: the registry, then the timers
    {"timers"},
    {"Update"},  // a component at the default order
    {"lua Update", "boot"},
    {"tweens"},
    {"[Update]"},
    {"routine"},
    {"[Routines]"},
    {"LateUpdate"},
    {"lua routine", "boot"},
    {"lua LateUpdate", "boot"},
    {"[LateUpdate]"},
    {"[Canvas]"},
    {"[Render]"},
    {"end-of-frame routine"},
    {"[EndOfFrame]"},
    {"OnDestroy"},
    {"[Destroy]"},
    {"OnApplicationQuit", "quit"},
    {"[Quit]", "quit"},
};

std::vector<std::string> Documented(bool booted, bool quitting) {
    std::vector<std::string> out;
    for (const Step& s : kOneFrame) {
        const std::string when = s.when;
        if (when == "always" || (when == "boot" && booted) || (when == "quit" && quitting)) {
            out.emplace_back(s.mark);
        }
    }
    return out;
}

// A component at the default execution order.
class Probe : public platform::scene::Behaviour {
  protected:
    void FixedUpdate() override { Mark("FixedUpdate"); }
    void Update() override { Mark("Update"); }
    void LateUpdate() override { Mark("LateUpdate"); }
    void OnApplicationQuit() override { Mark("OnApplicationQuit"); }
};
class Starter : public platform::scene::Behaviour {
  protected:
    void Start() override { Mark("Start"); }
};
class Doomed : public platform::scene::Behaviour {
  protected:
    void OnDestroy() override { Mark("OnDestroy"); }
};
class ClickProbe : public platform::scene::Behaviour, public platform::ui::IPointerClickHandler {
  public:
    void OnPointerClick(platform::ui::PointerEventData&) override { Mark("click"); }
};

class RegistryProbe : public BaseObject {
  public:
    void Initialize() override {}
    void OnUpdate(float) override { Mark("manager registry"); }
    void OnDispose() override {}
};

platform::loop::Routine EveryFrame() {
    for (;;) {
        co_await platform::loop::NextFrame();
        Mark("routine");
        co_await platform::loop::WaitForEndOfFrame();
        Mark("end-of-frame routine");
    }
}

int LuaMark(lua_State* L) {
    Mark(luaL_checkstring(L, 1));
    return 0;
}

class FrameOrderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::log::Logger::Engine().SetDiagnostic(true);
        const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
        ASSERT_TRUE(scene);
        platform::scene::LoadScene(*scene);
        root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
        ASSERT_NE(root, nullptr);
        root->scripts = std::make_shared<wltest::RecordingScripts>();
        root->netDayUrl = "http://127.0.0.1:9/";  // nothing listens on the discard port

        // Objects of the active scene, after the root in tree order until it moves.
        auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
        player.StartRoutine(probe, EveryFrame());
        button = GameObject::Create("button", GameObject::TransformKind::Rect);
        button->transform()->SetParent(GameObject::Find("Canvas")->transform(), false);
        button->rectTransform()->set_sizeDelta({80, 40});
        button->AddComponent<platform::ui::Image>();
        button->AddComponent<ClickProbe>();
        auto registryProbe = std::make_unique<RegistryProbe>();
        registryProbe->isOnUpdate = true;
        core::manager::GameManager::Instance().AddExtManager("FrameOrderProbe",
                                                             std::move(registryProbe));
        for (const FrameStage stage : platform::loop::kFrameStages) {
            stageMarks.push_back(player.OnStage(stage, [stage] {
                Mark("[" + std::string(platform::loop::StageName(stage)) + "]");
            }));
        }
        player.Step(0.001);  // the root starts the update flow
    }
    void TearDown() override {
        gTrace = nullptr;
        platform::log::Logger::Engine().SetDiagnostic(false);
    }

    // Sets up what one frame should show, runs it with one fixed step (the step left
    // over from earlier frames is shorter than one), and returns what it did.
    std::vector<std::string> RecordFrame(bool quit) {
        GameObject::Create("fresh")->AddComponent<Starter>();
        auto* doomed = GameObject::Create("doomed");
        doomed->AddComponent<Doomed>();
        platform::scene::Object::Destroy(doomed);
        core::gameutil::TimerManager::CallNextFrame([] { Mark("timers"); });
        platform::tween::Tweening::To([](float) {}, 0.0f, 1.0f, 1000.0f).OnUpdate([] {
            Mark("tweens");
        });
        const auto point = platform::ui::ScreenPointOf(*button);
        EXPECT_TRUE(point);
        platform::ui::EventSystem::current()->input().Click(
            point.value_or(platform::math::Vector2{}));
        if (quit) {
            player.Quit();
        }
        std::vector<std::string> trace;
        gTrace = &trace;
        player.Step(player.time().fixedDeltaTime);
        gTrace = nullptr;
        platform::tween::Tweening::KillAll();
        return trace;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(1.0 / 30);
        }
    }
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    platform::log::CaptureSink log;
    platform::loop::Player player;
    wltest::CurrentRelease release{&player};
    std::vector<platform::loop::StageHook> stageMarks;
    ProjectRoot* root = nullptr;
    GameObject* button = nullptr;
};

TEST_F(FrameOrderTest, OneFrameKeepsTheDocumentedOrderBeforeAndAfterTheRootMoves) {
    const auto before = RecordFrame(/*quit=*/false);
    ASSERT_EQ(root->gameMgr, nullptr) << "the frame must run before the boot";
    ASSERT_EQ(root->gameObject()->scene(), &player.world().activeScene());
    EXPECT_EQ(before, Documented(/*booted=*/false, /*quitting=*/false));

    ASSERT_TRUE(FramesUntil([&] { return root->updateEnd; }));
    ASSERT_EQ(root->gameObject()->scene(), &player.world().dontDestroyOnLoadScene());
    auto* lua = LuaRuntime::LuaManager::Instance();
    ASSERT_NE(lua, nullptr);
    lua_State* L = lua->lua->L();
    lua_pushcfunction(L, &LuaMark);
    lua_setglobal(L, "mark");
    lua->lua->DoString(R"(
        function FixedUpdate() mark('lua FixedUpdate') end
        function Update() mark('lua Update') end
        function LateUpdate() mark('lua LateUpdate') end
        routine.start(function() while true do routine.step(); mark('lua routine') end end)
    )");
    Frames(1);

    EXPECT_EQ(RecordFrame(/*quit=*/true), Documented(/*booted=*/true, /*quitting=*/true));
}

}  // namespace
