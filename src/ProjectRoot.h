#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Client/Define/GameScripts.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Behaviour.h"

namespace core::manager {
class GameManager;
}

// The engine's entry into the client, on the scene object "ProjectRoot" of the first
// scene: it fixes the run-time switches, shows the update panel and, once the update
// flow hands back, builds the manager registry, starts the scripts and drives the
// managers and timers every frame. When it goes, the game it booted goes with it.
class ProjectRoot : public platform::scene::Behaviour {
  public:
    // The boot it started ends with it, also when the world goes without destroy
    // callbacks, as at the end of a player.
    ~ProjectRoot() override;

    bool useLocalAB = false;
    bool useLuaByteMode = false;
    core::manager::GameManager* gameMgr = nullptr;
    bool updateEnd = false;

    // The desktop runner's --dev only (declared to neither scripts nor templates): the
    // start keeps AppConst.DebugMode and ShowFps on, so the update flow takes its
    // development path and the diagnostics stay.
    bool developmentMode = false;

    // The public web server whose Date header gives the network day (a setting).
    std::string netDayUrl = "http://127.0.0.1/";
    // Where the calls into the game scripts go. The boot replaces the default by the
    // Lua runtime's; an embedder's own gateway stays.
    std::shared_ptr<Client::Define::ScriptGateway> scripts =
        std::make_shared<Client::Define::NoScriptRuntime>();

    // Called by the update flow when the resources are ready; action runs at the end of
    // the start-up steps (none: a default that writes "OnInitGame.end" to the debug log).
    void OnInitGame(std::function<void()> action);
    // Starts the network-day routine; the handle tells when it has finished.
    platform::loop::RoutineHandle GetNetTime();

    // The network day for an HTTP Date header: the date at UTC+8 as yyyMMdd, such as
    // 20240116; none for a header that is not an RFC 1123 date.
    static std::optional<int> NetDayFromDateHeader(std::string_view header);

    // The first scene's canvas draws through the UI camera: a camera canvas on "Canvas"
    // without its camera gets the camera of "UiCamera" and fits the screen at once, so
    // the canvas and the camera agree on the screen's size from the first frame.
    static void ConnectUiCanvas();

    // Places a panel under "Canvas/panelRoot" the way the root places its own panels.
    static platform::scene::GameObject* PlaceUnderPanelRoot(platform::scene::GameObject* panel);

  protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focusStatus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void LoadUpdatePanel();
    platform::loop::Routine StartManager(std::function<void()> action);
    void Initialize();
    void InitLua();
    void PrepareSharedTemplates();
    platform::loop::Routine GetNetTimeData();
    // Lets go of what the boot left in process-wide state (ProjectRoot_Shutdown.cpp).
    void Shutdown() noexcept;

    bool booted_ = false;
};
