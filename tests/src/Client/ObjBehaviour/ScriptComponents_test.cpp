// The smaller script-bridge components with a real Lua runtime: the event forwarder, the
// animator watcher and the per-moment patch.
#include <gtest/gtest.h>

#include <string>

#include "Client/ObjBehaviour/CLuaAnimator.h"
#include "Client/ObjBehaviour/CLuaComponent.h"
#include "Client/ObjBehaviour/LuaBehaviourPatch.h"
#include "LuaConst.h"
#include "LuaRuntime/LuaManager.h"
#include "platform/loop/Player.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "support/TempDir.h"

namespace {

using platform::scene::GameObject;

// Fixture that gives each test its own player, temp directory and script manager. The player is
// declared first, so it exists before the constructor body uses it and is destroyed last. The data
// path has to be set before ResetPaths and the manager's creation, so that both see the temp
// directory. The manager pointer is a plain observer: nothing here deletes it.
class ScriptComponentsTest : public ::testing::Test {
  protected:
    ScriptComponentsTest() {
        player.application().persistentDataPath = dir.str();
        LuaConst::ResetPaths();
        manager = GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
    }
    ~ScriptComponentsTest() override { LuaConst::ResetPaths(); }
    void Run(const std::string& code) { manager->lua->DoString(code); }
    // Evaluates a Lua expression by storing its tostring result in the global __out and reading
    // that back. Numbers therefore arrive as text, so a count of 1 compares equal to "1". The text
    // is copied into a std::string before the pop, because Lua keeps the pointer valid only while
    // the value is on the stack.
    std::string Lua(const std::string& expr) {
        Run("__out = tostring(" + expr + ")");
        lua_State* L = manager->lua->L();
        lua_getglobal(L, "__out");
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    // Makes a C++ object reachable from scripts under a global name. lua_setglobal pops what Push
    // left, so the stack ends as it began.
    template <class T>
    void Expose(const char* name, T* object) {
        platform::lua::StackOf<T*>::Push(manager->lua->runtime(), manager->lua->L(), object);
        lua_setglobal(manager->lua->L(), name);
    }

    platform::loop::Player player;
    wltest::TempDir dir;
    LuaRuntime::LuaManager* manager = nullptr;
};

TEST_F(ScriptComponentsTest, CLuaComponentTellsTheScriptRegistryEveryMomentByName) {
    Run(R"(
        events = ''
        AddComponent = { Hero = function(args) events = events .. 'add ' .. args[1].name .. ';' end }
        CallTableFunc = { Hero = function(args) events = events .. args[2] .. ';' end }
    )");
    // Both switches matter: the named component stays silent without autoCallLuaEvent, and an
    // empty componentName stays silent even with it.
    const struct {
        const char* componentName;
        bool autoCall;
        const char* events;
    } cases[] = {{"Hero", true, "add hero;Awake;OnEnable;Start;OnDisable;OnDestroy;"},
                 {"Hero", false, ""},
                 {"", true, ""}};
    for (const auto& c : cases) {
        Run("events = ''");
        // The object stays detached while its fields are filled in, so the name and the flag are
        // already set when Attach brings the first moments.
        auto detached = GameObject::CreateDetached("hero");
        auto* component = detached->AddComponent<Client::ObjBehaviour::CLuaComponent>();
        component->componentName = c.componentName;
        component->autoCallLuaEvent = c.autoCall;
        GameObject* go = GameObject::Attach(std::move(detached), nullptr);
        player.Step(1.0 / 30);
        platform::scene::Object::Destroy(go);
        // Destroy is followed by one more step, which lets OnDisable and OnDestroy arrive before
        // the events are compared.
        player.Step(1.0 / 30);
        EXPECT_EQ(Lua("events"), c.events) << c.componentName << c.autoCall;
    }
}

TEST_F(ScriptComponentsTest, CLuaAnimatorCallsBackOnceWhenTheStateReachesItsEnd) {
    GameObject* go = GameObject::Create("actor");
    auto* animator = go->AddComponent<platform::render::Animator>();
    animator->stateNames = {"attack"};
    // The clip lasts 0.5 s and each step is 0.05 s, so the end is due within the first loop of ten
    // steps.
    animator->stateLengths = {0.5f};
    auto* watcher = go->AddComponent<Client::ObjBehaviour::CLuaAnimator>();
    Expose("watcher", watcher);
    Run(R"(
        ends = 0
        owner = { tag = 'me' }
        watcher:Initialize(owner, function(t, g) ends = ends + 1; seen = t.tag .. ' ' .. g.name end)
        watcher:Play('attack')
    )");
    for (int frame = 0; frame < 10; ++frame) {
        player.Step(0.05);
        // Frames count from zero, so frame 7 is the eighth step: 8 × 0.05 = 0.4 s.
        if (frame == 7) {
            EXPECT_EQ(Lua("ends"), "0") << "0.4 s of a 0.5 s clip";
        }
    }
    EXPECT_EQ(Lua("ends"), "1");
    // The callback receives the owner table passed to Initialize and the watcher's game object,
    // hence "me" from the tag and "actor" from the name.
    EXPECT_EQ(Lua("seen"), "me actor");
    // Another 0.5 s passes without a new Play, enough for a second callback if the watcher had not
    // stopped after the first.
    for (int frame = 0; frame < 10; ++frame) {
        player.Step(0.05);
    }
    EXPECT_EQ(Lua("ends"), "1") << "once per Play";
}

TEST_F(ScriptComponentsTest, LuaBehaviourPatchCallsTheFunctionsThatAreSet) {
    auto detached = GameObject::CreateDetached("patched");
    auto* patch = detached->AddComponent<Client::ObjBehaviour::LuaBehaviourPatch>();
    Expose("patch", patch);
    // The functions are set while the object is still detached, otherwise awake would have nothing
    // to call. Lua gives every loop pass its own name variable, so each closure reports its own
    // moment. Updates are counted apart, since they repeat per frame.
    Run(R"(
        moments = ''
        for _, name in ipairs({ 'awake', 'start', 'onEnable', 'onDisable', 'onDestroy' }) do
            patch[name] = function() moments = moments .. name .. ';' end
        end
        updates = 0
        patch.update = function() updates = updates + 1 end
    )");
    GameObject* go = GameObject::Attach(std::move(detached), nullptr);
    player.Step(1.0 / 30);
    player.Step(1.0 / 30);
    platform::scene::Object::Destroy(go);
    player.Step(1.0 / 30);
    EXPECT_EQ(Lua("moments"), "awake;onEnable;start;onDisable;onDestroy;");
    EXPECT_EQ(Lua("updates"), "3") << "the object goes at the end of its last frame";
}

}  // namespace
