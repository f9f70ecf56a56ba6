#pragma once

#include <string>

#include "platform/lua/LuaRef.h"
#include "platform/render/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Client::ObjBehaviour {

// Tells a script when the animation state it started has played to its end.
class CLuaAnimator : public platform::scene::Behaviour {
  public:
    bool canPlay = false;
    platform::lua::LuaTable self;
    platform::lua::LuaFunction onPlayEnd;
    platform::scene::Ref<platform::render::Animator> animator;

    void Initialize(platform::lua::LuaTable t, platform::lua::LuaFunction endCall);
    void Play(const std::string& animName);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Client::ObjBehaviour
