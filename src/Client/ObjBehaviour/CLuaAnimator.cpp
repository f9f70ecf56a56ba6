/*
 * Plays an animator state and calls a Lua function when it reaches its end. A script hands over
 * its table and callback through Initialize, Play sets canPlay, and Update polls the animator's
 * layer 0 until the state has run through.
 */
#include "Client/ObjBehaviour/CLuaAnimator.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

namespace Client::ObjBehaviour {

void CLuaAnimator::Awake() {
    animator = gameObject()->GetComponent<platform::render::Animator>();
}

void CLuaAnimator::Initialize(platform::lua::LuaTable t, platform::lua::LuaFunction endCall) {
    self = std::move(t);
    onPlayEnd = std::move(endCall);
}

void CLuaAnimator::Play(const std::string& animName) {
    if (auto* a = animator.get()) {
        canPlay = true;
        a->Play(animName, 0, 0);
    }
}

void CLuaAnimator::Update() {
    auto* a = animator.get();
    if (a == nullptr || !canPlay) {
        return;
    }
    // normalizedTime counts in lengths of the state, so 1 means one full pass.
    if (a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1) {
        // Cleared before the callback, so a Play made inside it stays armed and the end is
        // reported only once per Play.
        canPlay = false;
        if (onPlayEnd.alive() && onPlayEnd.type() == LUA_TFUNCTION) {
            onPlayEnd.Call(self, gameObject());
        }
    }
}

void CLuaAnimator::OnDestroy() {
    // Empty references replace both, so the component stops holding the script's table and
    // callback.
    self = platform::lua::LuaTable();
    onPlayEnd = platform::lua::LuaFunction();
}

}  // namespace Client::ObjBehaviour

using Client::ObjBehaviour::CLuaAnimator;
WL_DECLARE_CLASS(CLuaAnimator, "Client.ObjBehaviour.CLuaAnimator") {
    c.Base<platform::scene::Behaviour>()
        .Field("canPlay", &CLuaAnimator::canPlay)
        .Method("Initialize", &CLuaAnimator::Initialize, {"t", "endCall"})
        .Method("Play", &CLuaAnimator::Play, {"animName"});
}
