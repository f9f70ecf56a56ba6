#pragma once

#include <memory>

#include "platform/lua/LuaState.h"
#include "platform/scene/Behaviour.h"

namespace platform::lua {

// Raises the scripts' per-frame events. Each frame, when the global function exists:
//   FixedUpdate(fixedDeltaTime)            on each fixed step;
//   Update(deltaTime, unscaledDeltaTime)   in the Update pass;
//   then, in the LateUpdate pass, the Lua routines whose wait is over, and
//   LateUpdate()                           after them.
// Its execution order puts it after the framework's own update and the components'
// hooks in each pass. An error in an event is written to the engine log; the frame
// goes on.
class LuaLooper : public scene::Behaviour {
  public:
    void Bind(std::weak_ptr<LuaState> state) { state_ = std::move(state); }

  protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

  private:
    template <class F>
    void Raise(const char* event, F&& pushArgs);

    std::weak_ptr<LuaState> state_;
};

}  // namespace platform::lua
