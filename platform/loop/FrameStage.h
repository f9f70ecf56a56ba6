#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace platform::loop {

// One frame, in the order the player runs it. This list is the one place the order is
// decided; subsystems plug in with Player::OnStage and run after the stage's own work.
//
//   Input       pointer, key and text events queued on an input source reach their
//               handlers: the event system registers itself here, so input is handed
//               out before any Start or Update.
//   Start       Start of every behaviour enabled since the last frame.
//   FixedUpdate FixedUpdate as many times as the fixed time step fits, by execution
//               order as Update (the Lua looper raises FixedUpdate(fixedDeltaTime) after
//               the components); stage callbacks run after each step.
//   Update      Update of every active, enabled, started behaviour, by execution order
//               (scene/ExecutionOrder.h), ties in tree order: the root canvases fit the
//               screen; the framework's own update (the manager registry, then the
//               timers); the components; the Lua looper raises Update(deltaTime,
//               unscaledDeltaTime); the tweens step.
//   Routines    routines waiting for frames, seconds or a condition resume.
//   LateUpdate  LateUpdate, by execution order as Update: after the components', the
//               Lua looper resumes the Lua routines and then raises LateUpdate().
//   Canvas      canvas layout, then mesh rebuild: for the UI system to plug in.
//   Render      the renderer and the views that show the frame.
//   EndOfFrame  routines waiting for the end of the frame resume.
//   Destroy     deferred destroys are carried out, and those they cause in turn.
//   Quit        after a quit request, OnApplicationQuit once; stage callbacks run then.
//
// A hook or stage callback that throws is logged and the frame goes on.
enum class FrameStage {
    Input,
    Start,
    FixedUpdate,
    Update,
    Routines,
    LateUpdate,
    Canvas,
    Render,
    EndOfFrame,
    Destroy,
    Quit,
};

inline constexpr std::array kFrameStages = {
    FrameStage::Input,      FrameStage::Start,      FrameStage::FixedUpdate, FrameStage::Update,
    FrameStage::Routines,   FrameStage::LateUpdate, FrameStage::Canvas,      FrameStage::Render,
    FrameStage::EndOfFrame, FrameStage::Destroy,    FrameStage::Quit,
};

// The player runs the stages in this order: the enumeration's own.
constexpr bool StagesInOrder() {
    for (std::size_t i = 0; i < kFrameStages.size(); ++i) {
        if (static_cast<std::size_t>(kFrameStages[i]) != i) {
            return false;
        }
    }
    return kFrameStages.back() == FrameStage::Quit;
}
static_assert(StagesInOrder());

constexpr std::string_view StageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Input:
            return "Input";
        case FrameStage::Start:
            return "Start";
        case FrameStage::FixedUpdate:
            return "FixedUpdate";
        case FrameStage::Update:
            return "Update";
        case FrameStage::Routines:
            return "Routines";
        case FrameStage::LateUpdate:
            return "LateUpdate";
        case FrameStage::Canvas:
            return "Canvas";
        case FrameStage::Render:
            return "Render";
        case FrameStage::EndOfFrame:
            return "EndOfFrame";
        case FrameStage::Destroy:
            return "Destroy";
        case FrameStage::Quit:
            return "Quit";
    }
    return "?";
}

}  // namespace platform::loop
