/*
 * Takes the client from the first scene to a running game. Start sets the process-wide switches
 * and puts up the update panel; OnInitGame later launches StartManager, or hands the action to the
 * no-network panel. StartManager builds the managers, then the Lua component, then runs the
 * scripts, and sets updateEnd before the final action. Frame and focus callbacks can arrive at any
 * point of this, so they test gameMgr before using the managers and updateEnd before calling the
 * scripts.
 */
#include "ProjectRoot.h"

#include "AppConst.h"
#include "CheckNet.h"
#include "LuaRuntime/LuaManager.h"
#include "LuaRuntime/LuaScriptGateway.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/TimerManager.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/manager/ResourceManager.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

using core::gameutil::DebuggerUtil;
using platform::scene::GameObject;

namespace {
constexpr const char* kUpdatePanel = "checkupdate/CheckUpdate";
constexpr const char* kNoNetworkPanel = "checkNet/CheckNet";
}  // namespace

// An object whose Start never ran has set no global state, so it must not reset what another root
// may have set up.
ProjectRoot::~ProjectRoot() {
    if (booted_) {
        Shutdown();
    }
}

void ProjectRoot::Start() {
    // Set before the other steps, so that a start that throws halfway is still undone by the
    // destructor.
    booted_ = true;
    updateEnd = false;
    auto& app = platform::loop::Player::Current().application();
    app.runInBackground = true;
    app.vSyncCount = 0;
    app.targetFrameRate = 30;
    core::gameutil::Util::SetDebugState(false);
    AppConst::ShowFps = false;
    AppConst::LogMode = false;
    AppConst::DebugMode = false;
    // This switch and LuaByteMode are copied from the fields here; changing the fields after Start
    // does not reach AppConst by this route.
    AppConst::useLocalAB = useLocalAB;
    DebuggerUtil::useLog = false;
    AppConst::AppState = AppState::IsPlaying;
    AppConst::LuaByteMode = useLuaByteMode;
    // Must follow the assignments above, which turn both switches off.
    if (developmentMode) {
        AppConst::DebugMode = true;
        AppConst::ShowFps = true;
    }
    // The scheduler's script clock is the player's unscaled time.
    core::gameutil::TimerManager::SetUnscaledTimeSource([] {
        // The player is looked up on each call and nothing is captured, so the clock holds no
        // pointer to this object or to a player that has gone; without a player it reads 0.0.
        const auto* player = platform::loop::Player::CurrentOrNull();
        return player != nullptr ? player->time().unscaledTime : 0.0;
    });
    ConnectUiCanvas();
    LoadUpdatePanel();
}

void ProjectRoot::ConnectUiCanvas() {
    GameObject* go = GameObject::Find("Canvas");
    auto* canvas = go != nullptr ? go->GetComponent<platform::ui::Canvas>() : nullptr;
    // A missing canvas, or one in another render mode, is left untouched.
    if (canvas == nullptr ||
        canvas->renderMode != platform::ui::Canvas::RenderMode::ScreenSpaceCamera) {
        return;
    }
    // A camera already assigned is kept, but the canvas is fitted to the screen in both cases.
    if (!canvas->worldCamera) {
        canvas->worldCamera = core::gameutil::Util::GetUiCamera();
    }
    canvas->FitToScreen();
}

// A null panel comes back as null, so callers can pass on the result of Instantiate directly.
// Without a panelRoot the panel keeps its present parent and still gets its transform reset.
GameObject* ProjectRoot::PlaceUnderPanelRoot(GameObject* panel) {
    GameObject* panelRoot = GameObject::Find("Canvas/panelRoot");
    if (panel == nullptr) {
        return nullptr;
    }
    if (panelRoot != nullptr) {
        panel->transform()->SetParent(panelRoot->transform(), false);
    }
    // The local values are set after the parent, so the position, rotation and scale that remain
    // are relative to panelRoot.
    auto* t = panel->transform();
    t->set_localPosition({0, 0, 0});
    t->set_localRotation(platform::math::Quaternion::identity());
    t->set_localScale({1, 1, 1});
    if (auto* rect = panel->rectTransform()) {
        rect->set_sizeDelta({0, 0});
    }
    return panel;
}

void ProjectRoot::LoadUpdatePanel() {
    const GameObject* panel = platform::assets::BuiltinResources::Load(kUpdatePanel);
    if (panel == nullptr) {
        return;
    }
    PlaceUnderPanelRoot(platform::scene::Instantiate(*panel));
}

// The action goes to one of two places: the start-up routine when a network is reachable, or the
// completion of the CheckNet component on the panel shown otherwise. In the second case nothing is
// started here.
void ProjectRoot::OnInitGame(std::function<void()> action) {
    // StartManager calls the action without testing it, and calling an empty std::function throws,
    // so an empty one is replaced here.
    if (!action) {
        action = [] { DebuggerUtil::Log("OnInitGame.end"); };
    }
    const auto reach = platform::loop::Player::Current().application().internetReachability;
    if (reach != platform::loop::NetworkReachability::NotReachable) {
        StartRoutine(StartManager(std::move(action)));
        return;
    }
    const GameObject* panel = platform::assets::BuiltinResources::Load(kNoNetworkPanel);
    if (panel == nullptr) {
        return;
    }
    GameObject* shown = PlaceUnderPanelRoot(platform::scene::Instantiate(*panel));
    if (auto* checkNet = shown != nullptr ? shown->GetComponent<CheckNet>() : nullptr) {
        checkNet->completion = std::move(action);
    }
}

// The start-up steps, spread over frames. The action is taken by value so that the coroutine owns
// it across its suspensions; a reference could dangle by the time the last line runs.
platform::loop::Routine ProjectRoot::StartManager(std::function<void()> action) {
    // Comes first because it sets gameMgr, which the next line dereferences.
    Initialize();
    gameMgr->resManager()->LoadAllResIdx();
    core::gameutil::TimerManager::Reset();
    // The Lua state is built and started as soon as the component is created; from
    // here on the calls into the scripts reach Lua.
    GameObject::Create("luaManager")->AddComponent<LuaRuntime::LuaManager>();
    // The cast succeeds for the default gateway, so one supplied by an embedder is kept. The swap
    // has to come before InitLua, whose calls all go through scripts.
    if (std::dynamic_pointer_cast<Client::Define::NoScriptRuntime>(scripts) != nullptr) {
        scripts = std::make_shared<LuaRuntime::LuaScriptGateway>();
    }
    InitLua();
    co_await platform::loop::NextFrame();
    PrepareSharedTemplates();
    // Opens the script calls in OnApplicationFocus. It stays behind InitLua, so a focus change
    // cannot call into scripts whose files have not been run.
    updateEnd = true;
    co_await platform::loop::NextFrame();
    // Starts a routine of its own, so the action below does not wait for the web server's answer.
    GetNetTime();
    action();
}

void ProjectRoot::Initialize() {
    platform::scene::World::Current().DontDestroyOnLoad(gameObject());
    gameMgr = &core::manager::GameManager::Instance();
    gameMgr->Init();
    // The object manager is given this object itself, so it must not use either member after the
    // root is gone; Shutdown shuts the managers down from the destructor.
    gameMgr->objManager()->project = this;
    gameMgr->objManager()->projectHost = this;
    DebuggerUtil::Log("ProjectRoot.Initialize.end");
}

// Files and calls are interleaved: files 0 and 1, then ConfigAssetInit, then files 2 and 3, then
// ModelsInit. Keep this order when adding a step, as a call may rely on what the files before it
// defined.
void ProjectRoot::InitLua() {
    using Client::Define::GameScripts;
    scripts->DoFile(GameScripts::StartupFiles[0]);
    scripts->DoFile(GameScripts::StartupFiles[1]);
    scripts->Call(GameScripts::ConfigAssetInit);
    scripts->DoFile(GameScripts::StartupFiles[2]);
    scripts->DoFile(GameScripts::StartupFiles[3]);
    scripts->Call(GameScripts::ModelsInit);
    DebuggerUtil::Log("ProjectRoot.InitLua.end");
}

void ProjectRoot::PrepareSharedTemplates() {
    // The message box of "Canvas/messageBox", the drop display of "Canvas/dropRoot" and
    // the two pop-text pools of "Canvas/hpRoot" prepare their templates here once the
    // pop-up components exist.
}

void ProjectRoot::Update() {
    // Null until Initialize has run, so the frames of the update flow skip the managers.
    if (gameMgr != nullptr) {
        gameMgr->OnUpdate(static_cast<float>(platform::loop::Player::Current().time().deltaTime));
    }
    // Every frame from the first, also while the update flow still runs.
    core::gameutil::TimerManager::Tick();
}

void ProjectRoot::OnApplicationFocus(bool focusStatus) {
    // The managers hear of it whatever the update flow's state: keys held when focus
    // went never send their release.
    if (gameMgr != nullptr) {
        gameMgr->OnApplicationFocus(focusStatus);
    }
    // Before the scripts are started there is nothing for them to save or update, so the script
    // calls below are skipped.
    if (!updateEnd) {
        return;
    }
    using Client::Define::GameScripts;
    if (focusStatus) {
        scripts->Call(GameScripts::CheckAndUpdateAdsTime);
    } else {
        // Losing focus saves at once instead of waiting for the quit, which makes no script call
        // here.
        scripts->Call(GameScripts::SaveAllDatas);
        scripts->Call(GameScripts::SaveOrDelAdsLastTm);
    }
}

// Just marks the state; the teardown itself is left to the destructor.
void ProjectRoot::OnApplicationQuit() {
    AppConst::AppState = AppState::Exiting;
}

void ProjectRoot::OnDestroy() {
    // Start turns LogMode off, so after a start the line is written only if something has turned
    // it on since.
    if (AppConst::LogMode) {
        platform::log::Info("~Main was destroyed");
    }
}

// Start reads both declared fields, so their values have to be in place before it runs.
WL_DECLARE_CLASS(ProjectRoot, "ProjectRoot") {
    c.Base<platform::scene::Behaviour>()
        .Field("useLocalAB", &ProjectRoot::useLocalAB)
        .Field("useLuaByteMode", &ProjectRoot::useLuaByteMode);
}
